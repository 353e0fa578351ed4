#pragma once

// Codes shared by every part of vrnlite. Squares, piece types and colours are
// plain 32-bit integers because they index the Engine's tables directly.
#include <cstdint>

namespace vrnlite {

// a1 = 0, b1 = 1, ..., h1 = 7, a2 = 8, ..., h8 = 63.
using Square = std::int32_t;

inline constexpr std::int32_t Pawn = 0;
inline constexpr std::int32_t Knight = 1;
inline constexpr std::int32_t Bishop = 2;
inline constexpr std::int32_t Rook = 3;
inline constexpr std::int32_t Queen = 4;
inline constexpr std::int32_t King = 5;

inline constexpr std::int32_t White = 0;
inline constexpr std::int32_t Black = 1;
// Colour of an empty square.
inline constexpr std::int32_t Empty = 2;

// Ends every geometry list (rays, king and knight targets) and fills the rest of it.
inline constexpr std::int32_t ListEnd = 65;

// Values of Move::castlingKind.
inline constexpr std::int32_t NoCastling = -1;
inline constexpr std::int32_t WhiteKingSide = 0;
inline constexpr std::int32_t BlackKingSide = 1;
inline constexpr std::int32_t WhiteQueenSide = 2;
inline constexpr std::int32_t BlackQueenSide = 3;

inline constexpr Square squareAt(int file, int rank) { return file + 8 * rank; }

}  // namespace vrnlite
