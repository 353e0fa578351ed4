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

// Castling rights bits. A castling move's kind (Move::castling) is the bit
// of its right.
constexpr int KingSideRight = 1;
constexpr int QueenSideRight = 2;

// Where castling puts the king and the rook, in chess as in Chess960: the g
// and f files king side, the c and d files queen side, on the mover's back rank.
constexpr int castlingKingTarget(int color, int kind) { return (color == White ? 0 : 56) + (kind == KingSideRight ? 6 : 2); }
constexpr int castlingRookTarget(int color, int kind) { return (color == White ? 0 : 56) + (kind == KingSideRight ? 5 : 3); }

} // namespace vrnchess
