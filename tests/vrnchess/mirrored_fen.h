#pragma once

#include <string>

namespace vrnchess::testing_support {

// Ranks flipped, colours exchanged, the other side to move; castling rights
// and the en-passant square follow. The move counters are left off.
std::string mirroredFen(const std::string& fen);

} // namespace vrnchess::testing_support
