#pragma once

#include "vrnchess/board/types.h"

#include <cstdint>

namespace vrnchess {

// Per square: the squares a slider passes in each direction (nearest first)
// and the king and knight targets, each row padded with ListEnd. The king and
// knight orders are particular to this engine and fix the generation order.
class PrecalculatedMoveGeneration {
public:
    using Rows = std::int32_t[64][8];

    constexpr PrecalculatedMoveGeneration();

    Rows northRay{};
    Rows southRay{};
    Rows eastRay{};
    Rows westRay{};
    Rows northEastRay{};
    Rows southEastRay{};
    Rows southWestRay{};
    Rows northWestRay{};
    Rows kingSteps{};
    Rows knightJumps{};
};

namespace detail {

struct Offset {
    int file;
    int rank;
};

constexpr void fillRay(std::int32_t (&rows)[64][8], Offset step)
{
    for (int s = 0; s < 64; ++s) {
        int n = 0;
        int f = fileOf(s) + step.file;
        int r = rankOf(s) + step.rank;
        while (f >= 0 && f < 8 && r >= 0 && r < 8) {
            rows[s][n++] = makeSquare(f, r);
            f += step.file;
            r += step.rank;
        }
        while (n < 8)
            rows[s][n++] = ListEnd;
    }
}

// Writes the targets of `s` given as square offsets in the listed order.
// The offset lists below only name on-board targets; the guard makes a wrong
// list fail at compile time instead of wrapping around the board.
template <int N>
constexpr void fillRow(std::int32_t (&row)[8], int s, const int (&offsets)[N])
{
    int n = 0;
    for (int offset : offsets) {
        int t = s + offset;
        int df = fileOf(t) - fileOf(s);
        if (t < 0 || t > 63 || df > 2 || df < -2)
            throw "target off the board"; // only reachable during constant evaluation
        row[n++] = t;
    }
    while (n < 8)
        row[n++] = ListEnd;
}

constexpr void fillKing(std::int32_t (&rows)[64][8])
{
    for (int s = 0; s < 64; ++s) {
        int f = fileOf(s), r = rankOf(s);
        bool left = f == 0, right = f == 7, bottom = r == 0, top = r == 7;
        if (left && bottom) fillRow(rows[s], s, {+1, +9, +8});
        else if (right && bottom) fillRow(rows[s], s, {-1, +7, +8});
        else if (left && top) fillRow(rows[s], s, {-8, -7, +1});
        else if (right && top) fillRow(rows[s], s, {-1, -9, -8});
        else if (bottom) fillRow(rows[s], s, {-1, +7, +8, +9, +1});
        else if (top) fillRow(rows[s], s, {-1, -9, -8, -7, +1});
        else if (left) fillRow(rows[s], s, {+8, +9, +1, -7, -8});
        else if (right) fillRow(rows[s], s, {-8, -9, -1, +7, +8});
        else fillRow(rows[s], s, {+8, +9, +1, -7, -8, -9, -1, +7});
    }
}

constexpr void fillKnight(std::int32_t (&rows)[64][8])
{
    for (int s = 0; s < 64; ++s) {
        int f = fileOf(s), r = rankOf(s);
        // Columns: a, b, c..f, g, h.
        int column = f == 0 ? 0 : f == 1 ? 1 : f <= 5 ? 2 : f == 6 ? 3 : 4;
        auto& row = rows[s];
        if (r == 0) {
            switch (column) {
            case 0: fillRow(row, s, {+17, +10}); break;
            case 1: fillRow(row, s, {+15, +17, +10}); break;
            case 2: fillRow(row, s, {+6, +15, +17, +10}); break;
            case 3: fillRow(row, s, {+6, +15, +17}); break;
            default: fillRow(row, s, {+15, +6}); break;
            }
        } else if (r == 1) {
            switch (column) {
            case 0: fillRow(row, s, {+17, +10, -6}); break;
            case 1: fillRow(row, s, {+15, +17, +10, -6}); break;
            case 2: fillRow(row, s, {-10, +6, +15, +17, +10, -6}); break;
            case 3: fillRow(row, s, {+17, +15, +6, -10}); break;
            default: fillRow(row, s, {+15, +6, -10}); break;
            }
        } else if (r <= 5) {
            switch (column) {
            case 0: fillRow(row, s, {-15, -6, +10, +17}); break;
            case 1: fillRow(row, s, {-17, -15, -6, +10, +17, +15}); break;
            case 2: fillRow(row, s, {+17, +10, -6, -15, -17, -10, +6, +15}); break;
            case 3: fillRow(row, s, {-15, -17, -10, +6, +15, +17}); break;
            default: fillRow(row, s, {-17, -10, +6, +15}); break;
            }
        } else if (r == 6) {
            switch (column) {
            case 0: fillRow(row, s, {+10, -6, -15}); break;
            case 1: fillRow(row, s, {+10, -6, -15, -17}); break;
            case 2: fillRow(row, s, {-17, -10, +6, +10, -6, -15}); break;
            case 3: fillRow(row, s, {+6, -10, -17, -15}); break;
            default: fillRow(row, s, {+6, -10, -17}); break;
            }
        } else {
            switch (column) {
            case 0: fillRow(row, s, {-6, -15}); break;
            case 1: fillRow(row, s, {-17, -15, -6}); break;
            case 2: fillRow(row, s, {-17, -10, -6, -15}); break;
            case 3: fillRow(row, s, {-10, -17, -15}); break;
            default: fillRow(row, s, {-10, -17}); break;
            }
        }
    }
}

} // namespace detail

constexpr PrecalculatedMoveGeneration::PrecalculatedMoveGeneration()
{
    detail::fillRay(northRay, {0, +1});
    detail::fillRay(northEastRay, {+1, +1});
    detail::fillRay(eastRay, {+1, 0});
    detail::fillRay(southEastRay, {+1, -1});
    detail::fillRay(southRay, {0, -1});
    detail::fillRay(southWestRay, {-1, -1});
    detail::fillRay(westRay, {-1, 0});
    detail::fillRay(northWestRay, {-1, +1});
    detail::fillKing(kingSteps);
    detail::fillKnight(knightJumps);
}

// Built at compile time; every Board reads this one instance.
inline constexpr PrecalculatedMoveGeneration precalculatedMoves{};

} // namespace vrnchess
