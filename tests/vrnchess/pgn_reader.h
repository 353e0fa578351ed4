#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vrnchess::testing_support {

// A plain PGN reader written for the tests, independent of the program's
// writer: tag pairs, then movetext of move numbers ("12." or "12..."),
// moves, comments in braces and an optional game termination. Moves are
// kept as written; the caller checks them against a board.
struct PgnGame {
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<std::string> moves;
    std::string termination; // "1-0", "0-1", "1/2-1/2", "*" or empty
};

// Every game of `text`; false with a reason in `error` at the first token
// that is not PGN or a move number out of sequence.
bool readPgn(const std::string& text, std::vector<PgnGame>& games, std::string& error);

} // namespace vrnchess::testing_support
