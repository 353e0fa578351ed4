#pragma once

#include "vrnchess/board/board.h"

#include <span>
#include <string>
#include <string_view>

namespace vrnchess {

// Sets `board` from the words after `position`: `startpos` or `fen` and its
// four to six fields, then optionally `moves` and moves in long algebraic
// notation. On any fault returns false with the reason (naming the move or
// field) in `error`; `board` may then hold anything, so callers work on a copy.
bool setUpPosition(Board& board, RandomGenerator& random, std::span<const std::string_view> words,
                   std::string& error);

} // namespace vrnchess
