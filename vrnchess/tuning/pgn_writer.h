#pragma once

#include "vrnchess/tuning/quick_game.h"

#include <ostream>
#include <string_view>

namespace vrnchess {

// A quick game as standard PGN (standard algebraic notation, the result
// after the moves, the end's reason as a comment), readable by PgnReader and
// by other programs. Ends with an empty line.
void writeQuickGame(std::ostream& out, const QuickGame& game, long round, std::string_view event,
                    std::string_view white, std::string_view black);

} // namespace vrnchess
