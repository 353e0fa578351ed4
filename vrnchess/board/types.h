#pragma once

#include <cstdint>

namespace vrnchess {

// Square: a1 = 0, b1 = 1, ..., h8 = 63.
constexpr int fileOf(int square) { return square & 7; }
constexpr int rankOf(int square) { return square >> 3; }
constexpr int makeSquare(int file, int rank) { return rank * 8 + file; }

constexpr int Pawn = 0;
constexpr int Knight = 1;
constexpr int Bishop = 2;
constexpr int Rook = 3;
constexpr int Queen = 4;
constexpr int King = 5;

constexpr int White = 0;
constexpr int Black = 1;
constexpr int NoColor = 2; // an empty square in colour arrays

// Terminator and filler of every precalculated target row.
constexpr int ListEnd = 65;

constexpr int NoEnPassant = -10;

// Castling rights bits.
constexpr int KingSideRight = 1;
constexpr int QueenSideRight = 2;

} // namespace vrnchess
