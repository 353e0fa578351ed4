#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vrnchess {

// One game in standard PGN, as chess databases and other programs read it:
// the tags in the order given (values escaped), an empty line, then the
// moves in standard algebraic notation, numbered, each number on its move's
// line, followed by the `closing` words (a comment, the result), wrapped
// below 80 columns, and an empty line.
using PgnTags = std::vector<std::pair<std::string, std::string>>;
void writeStandardPgn(std::ostream& out, const PgnTags& tags, const std::vector<std::string>& moves,
                      const std::vector<std::string>& closing);

} // namespace vrnchess
