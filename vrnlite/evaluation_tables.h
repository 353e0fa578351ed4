/*
 * Holds positional bonuses for pawns, knights, bishops and kings as constants with no mutable
 * state, so nothing has to be set up before they are read. Pawns and kings have a second table
 * each, whose preferences differ sharply from the first. Every table goes through fromDiagram, so
 * edits follow the printed layout while readers index by square.
 */
#pragma once

// Piece-square tables of the evaluation. Each is written as the board is seen
// from White (rank 8 on the first line) and turned at compile time into an
// array indexed by the square of a white piece; a black piece reads the
// mirrored square (square ^ 56).
#include <array>
#include <cstdint>

namespace vrnlite {

using SquareTable = std::array<std::int32_t, 64>;

// XOR with 56 flips the rank and keeps the file. For e2, s is 12 and 12 ^ 56 is 52, the seventh
// printed line and fifth column, so t[12] in pawnSquareBonus is -10.
constexpr SquareTable fromDiagram(const SquareTable& diagram) {
    SquareTable t{};
    for (int s = 0; s < 64; ++s) t[s] = diagram[s ^ 56];
    return t;
}

// clang-format off
inline constexpr SquareTable pawnSquareBonus = fromDiagram({
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   3,   8,   8,   3,   0,   0,
      0,   1,   5,  10,  10,   5,   1,   0,
      0,   3,   4,   8,   8,   4,   3,   0,
      1,   2,   3,   4,   4,   3,   2,   1,
      0,   0,   0, -10, -10,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
});

// Values climb with each step up to the sixth rank: on the e-file -10, 8, 16, 24, 32 from e2 to
// e6.
inline constexpr SquareTable pawnSquareBonusEndgame = fromDiagram({
     15,  25,  30,   0,   0,  30,  25,  15,
     15,  25,  30,  32,  32,  30,  25,  15,
     12,  20,  24,  32,  32,  24,  20,  12,
      9,  15,  18,  24,  24,  18,  15,   9,
      6,  10,  12,  16,  16,  12,  10,   6,
      3,   5,   6,   8,   8,   6,   5,   3,
      0,   0,   0, -10, -10,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
});

// Symmetric top to bottom, so mirroring leaves it unchanged; corners give 0 and the four centre
// squares 30.
inline constexpr SquareTable knightSquareBonus = fromDiagram({
      0,   5,   7,   7,   7,   7,   5,   0,
      5,   7,  10,  10,  10,  10,   7,   5,
      7,  10,  20,  20,  20,  20,  10,   7,
      7,  10,  20,  30,  30,  20,  10,   7,
      7,  10,  20,  30,  30,  20,  10,   7,
      7,  10,  20,  20,  20,  20,  10,   7,
      5,   7,  10,  10,  10,  10,   7,   5,
      0,   5,   7,   7,   7,   7,   5,   0,
});

inline constexpr SquareTable bishopSquareBonus = fromDiagram({
     14,  15,  16,  17,  17,  16,  15,  14,
     15,  16,  17,  18,  18,  17,  16,  15,
     16,  17,  19,  20,  20,  19,  17,  16,
     17,  18,  20,  22,  22,  20,  18,  17,
     17,  18,  20,  22,  22,  20,  18,  17,
     16,  17,  19,  20,  20,  19,  17,  16,
     15,  16,  17,  18,  18,  17,  16,  15,
     14,  15,  16,  17,  17,  16,  15,  14,
});

// Castling from e1 (0) to g1 or c1 gains 20, while stepping to e2 loses 20.
inline constexpr SquareTable kingSquareBonus = fromDiagram({
    -30, -30, -30, -30, -30, -30, -30, -30,
    -30, -30, -30, -30, -30, -30, -30, -30,
    -30, -30, -30, -30, -30, -30, -30, -30,
    -15, -20, -22, -24, -24, -22, -20, -15,
    -15, -20, -22, -24, -24, -22, -20, -15,
    -10, -10, -15, -22, -22, -15, -10, -10,
    -10,  -5,  -5, -20, -20, -20,  -5,  -5,
     -5,  -2,  20,   0,   0,   0,  20,  -2,
});

// The centre is now the best place: e4 gives 36 here against -24 in kingSquareBonus.
inline constexpr SquareTable kingSquareBonusEndgame = fromDiagram({
      0,   5,   6,   7,   7,   6,   5,   4,
      5,   7,   9,  10,  10,   9,   7,   5,
      6,   9,  15,  20,  20,  15,   9,   6,
      7,  10,  20,  36,  36,  20,  10,   7,
      7,  10,  20,  36,  36,  20,  10,   7,
      6,   9,  15,  20,  20,  15,   9,   6,
      5,   7,   9,  10,  10,   9,   7,   5,
      0,   5,   6,   7,   7,   6,   5,   0,
});
// clang-format on

}  // namespace vrnlite
