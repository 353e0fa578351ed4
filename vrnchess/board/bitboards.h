#pragma once

#include "vrnchess/board/types.h"

#include <bit>
#include <initializer_list>
#include <cstdint>

namespace vrnchess {

// A set of squares: bit s stands for square s (a1 = bit 0, h8 = bit 63).
using Bitboard = std::uint64_t;

constexpr Bitboard squareBit(int square) { return Bitboard{1} << square; }

// Lowest and highest square of a non-empty set.
inline int lowestSquare(Bitboard b) { return std::countr_zero(b); }
inline int highestSquare(Bitboard b) { return 63 - std::countl_zero(b); }

// The eight ray directions, clockwise from north as the attack test walks them.
// North, north-east, east and north-west run towards higher squares.
enum class Ray : int { North, NorthEast, East, SouthEast, South, SouthWest, West, NorthWest };

constexpr bool runsUpwards(Ray r) { return r == Ray::North || r == Ray::NorthEast || r == Ray::East || r == Ray::NorthWest; }

// Attack sets computed once at compile time.
struct BitboardTables {
    Bitboard rays[8][64]{};          // squares a slider passes from s in a direction, on an empty board
    Bitboard knightAttacks[64]{};
    Bitboard kingAttacks[64]{};
    Bitboard pawnAttacks[2][64]{};   // squares a pawn of the colour on s attacks
    Bitboard rookLines[64]{};        // every square a rook on s could reach on an empty board
    Bitboard bishopLines[64]{};
    Bitboard between[64][64]{};      // squares strictly between two squares on one line, else empty
    Bitboard line[64][64]{};         // the whole board line through two aligned squares, else empty

    constexpr BitboardTables();
};

namespace detail {

constexpr int rayFileStep[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int rayRankStep[8] = {1, 1, 0, -1, -1, -1, 0, 1};

constexpr bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

} // namespace detail

constexpr BitboardTables::BitboardTables()
{
    using namespace detail;
    for (int s = 0; s < 64; ++s) {
        const int f = fileOf(s), r = rankOf(s);
        for (int d = 0; d < 8; ++d) {
            for (int tf = f + rayFileStep[d], tr = r + rayRankStep[d]; onBoard(tf, tr);
                 tf += rayFileStep[d], tr += rayRankStep[d])
                rays[d][s] |= squareBit(makeSquare(tf, tr));
            ((d & 1) ? bishopLines[s] : rookLines[s]) |= rays[d][s];
        }
        constexpr int knightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
        for (const auto& step : knightSteps)
            if (onBoard(f + step[0], r + step[1]))
                knightAttacks[s] |= squareBit(makeSquare(f + step[0], r + step[1]));
        for (int d = 0; d < 8; ++d)
            if (onBoard(f + rayFileStep[d], r + rayRankStep[d]))
                kingAttacks[s] |= squareBit(makeSquare(f + rayFileStep[d], r + rayRankStep[d]));
        for (int df : {-1, 1}) {
            if (onBoard(f + df, r + 1))
                pawnAttacks[White][s] |= squareBit(makeSquare(f + df, r + 1));
            if (onBoard(f + df, r - 1))
                pawnAttacks[Black][s] |= squareBit(makeSquare(f + df, r - 1));
        }
    }
    for (int a = 0; a < 64; ++a)
        for (int d = 0; d < 8; ++d) {
            Bitboard passed = 0;
            for (int tf = fileOf(a) + rayFileStep[d], tr = rankOf(a) + rayRankStep[d]; onBoard(tf, tr);
                 tf += rayFileStep[d], tr += rayRankStep[d]) {
                const int b = makeSquare(tf, tr);
                between[a][b] = passed;
                line[a][b] = rays[d][a] | rays[(d + 4) % 8][a] | squareBit(a);
                passed |= squareBit(b);
            }
        }
}

inline constexpr BitboardTables bitboardTables{};

// Squares a slider on `square` reaches in one direction: the empty squares
// and the first occupied one. The sentinel bit needs no branch: the ray of
// the far corner in that direction is empty.
template <Ray R>
inline Bitboard rayAttacks(int square, Bitboard occupied)
{
    const auto& rays = bitboardTables.rays[static_cast<int>(R)];
    const Bitboard ray = rays[square];
    if constexpr (runsUpwards(R))
        return ray ^ rays[lowestSquare((ray & occupied) | squareBit(63))];
    else
        return ray ^ rays[highestSquare((ray & occupied) | squareBit(0))];
}

// The slider attacks ray by ray: the definition that the faster schemes of
// slider_attacks.h are tested against.
inline Bitboard rookRayAttacks(int square, Bitboard occupied)
{
    return rayAttacks<Ray::North>(square, occupied) | rayAttacks<Ray::South>(square, occupied)
           | rayAttacks<Ray::East>(square, occupied) | rayAttacks<Ray::West>(square, occupied);
}

inline Bitboard bishopRayAttacks(int square, Bitboard occupied)
{
    return rayAttacks<Ray::NorthEast>(square, occupied) | rayAttacks<Ray::SouthEast>(square, occupied)
           | rayAttacks<Ray::SouthWest>(square, occupied) | rayAttacks<Ray::NorthWest>(square, occupied);
}

} // namespace vrnchess
