#pragma once

#include "vrnchess/board/move.h"

#include <string>

namespace vrnchess {

// Coordinate notation: e2e4, e1g1 for castling, e7e8Q for a promotion.
std::string moveToText(const Move& move);

} // namespace vrnchess
