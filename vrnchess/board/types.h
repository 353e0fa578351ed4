#pragma once

#include <cstdint>

namespace vrnchess {

// Square: a1 = 0, b1 = 1, ..., h8 = 63.
constexpr int fileOf(int square) { return square & 7; }
constexpr int rankOf(int square) { return square >> 3; }
constexpr int makeSquare(int file, int rank) { return rank * 8 + file; }

// The numbers index every table and are what the boards store in bytes.
enum PieceType : std::int8_t { Pawn = 0, Knight = 1, Bishop = 2, Rook = 3, Queen = 4, King = 5 };

enum Color : std::int8_t {
    White = 0,
    Black = 1,
    NoColor = 2, // an empty square in colour arrays
};

// Terminator and filler of every precalculated target row.
constexpr int ListEnd = 65;

constexpr int NoEnPassant = -10;

// Row of the en-passant keys for a file (0..7) or for NoEnPassant (8): the
// one mapping every key update must share, or keys stop matching.
constexpr int enPassantKeyIndex(int file) { return file == NoEnPassant ? 8 : file; }

// Castling rights bits.
constexpr int KingSideRight = 1;
constexpr int QueenSideRight = 2;

} // namespace vrnchess
