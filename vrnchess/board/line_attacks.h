#pragma once

#include "vrnchess/board/bitboards.h"

#include <array>
#include <cstdint>

namespace vrnchess {

// Slider attacks a line at a time, for processors without bit extraction:
// the same sets as the ray walks, without their bit scans and second table
// reads, from tables of a few kilobytes. The occupied squares of a
// line are gathered into six bits (the ends of a line never block anything
// beyond them) and the attack pattern of that line is read from a small
// table. On a diagonal every square has its own file, so a multiplication by
// the b-file moves each one, free of carries, to its file's bit of the top
// byte; a file is first turned into a diagonal the same way.
namespace lines {

constexpr Bitboard FileA = 0x0101010101010101ULL;
constexpr Bitboard FileB = FileA << 1;
constexpr Bitboard Rank1 = 0xFFULL;
// c2, d3, ..., h7: turns the a-file into the top byte.
constexpr Bitboard DiagonalC2H7 = 0x0080402010080400ULL;

// Six inner bits of a gathered line, from the top byte of a product.
constexpr int innerIndex(Bitboard gathered) { return static_cast<int>(gathered >> 58); }

struct LineTables {
    Bitboard diagonal[64]{};     // a1-h8 direction through s, s excluded
    Bitboard antiDiagonal[64]{}; // a8-h1 direction through s, s excluded
    // For a slider on a file (rank) of a line of eight and the occupancy of
    // the six inner squares: the files it reaches, repeated on every rank.
    Bitboard byFile[8][64]{};
    // For a slider on a rank of the a-file and the gathered occupancy of the
    // inner squares of the file: the squares of the a-file it reaches.
    Bitboard onFileA[8][64]{};

    constexpr LineTables();
};

constexpr LineTables::LineTables()
{
    const auto& rays = bitboardTables.rays;
    for (int s = 0; s < 64; ++s) {
        diagonal[s] = rays[static_cast<int>(Ray::NorthEast)][s] | rays[static_cast<int>(Ray::SouthWest)][s];
        antiDiagonal[s] = rays[static_cast<int>(Ray::NorthWest)][s] | rays[static_cast<int>(Ray::SouthEast)][s];
    }
    // Every occupancy of the inner squares of the first rank and of the a-file,
    // the reach walked out square by square.
    for (int inner = 0; inner < 64; ++inner) {
        const Bitboard rank = static_cast<Bitboard>(inner) << 1;
        Bitboard file = 0;
        for (int r = 1; r <= 6; ++r)
            if (inner & (1 << (r - 1)))
                file |= squareBit(makeSquare(0, r));
        const int fileIndex = innerIndex(file * DiagonalC2H7);
        for (int from = 0; from < 8; ++from) {
            Bitboard reach = 0;
            for (int step : {-1, 1})
                for (int to = from + step; to >= 0 && to < 8; to += step) {
                    reach |= Bitboard{1} << to;
                    if (rank & (Bitboard{1} << to))
                        break;
                }
            byFile[from][inner] = reach * FileA;
            Bitboard fileReach = 0;
            for (int step : {-1, 1})
                for (int to = from + step; to >= 0 && to < 8; to += step) {
                    fileReach |= squareBit(makeSquare(0, to));
                    if (file & squareBit(makeSquare(0, to)))
                        break;
                }
            onFileA[from][fileIndex] = fileReach;
        }
    }
}

inline constexpr LineTables lineTables{};

inline Bitboard alongDiagonal(Bitboard mask, int square, Bitboard occupied)
{
    return mask & lineTables.byFile[fileOf(square)][innerIndex((occupied & mask) * FileB)];
}

inline Bitboard alongRank(int square, Bitboard occupied)
{
    const int shift = square & 56;
    const int inner = static_cast<int>((occupied >> (shift + 1)) & 63);
    return lineTables.byFile[fileOf(square)][inner] & (Rank1 << shift);
}

inline Bitboard alongFile(int square, Bitboard occupied)
{
    const int file = fileOf(square);
    const Bitboard gathered = ((occupied >> file) & FileA) * DiagonalC2H7;
    return lineTables.onFileA[rankOf(square)][innerIndex(gathered)] << file;
}

} // namespace lines

inline Bitboard bishopLineAttacks(int square, Bitboard occupied)
{
    return lines::alongDiagonal(lines::lineTables.diagonal[square], square, occupied)
           | lines::alongDiagonal(lines::lineTables.antiDiagonal[square], square, occupied);
}

inline Bitboard rookLineAttacks(int square, Bitboard occupied)
{
    return lines::alongRank(square, occupied) | lines::alongFile(square, occupied);
}

} // namespace vrnchess
