#pragma once

// Board geometry worked out at compile time; the Engine copies it into its own
// tables when it is constructed. Every list stops at ListEnd and is filled
// with it, so walks never need a separate length.
#include <array>

#include "vrnlite/types.h"

namespace vrnlite {

using TargetList = std::array<Square, 8>;

// Direction indices of Engine::rays. The order matters: the
// bishop, rook and queen scratch copies pick rays by these numbers.
inline constexpr int North = 0;
inline constexpr int South = 1;
inline constexpr int East = 2;
inline constexpr int West = 3;
inline constexpr int NorthEast = 4;
inline constexpr int SouthEast = 5;
inline constexpr int SouthWest = 6;
inline constexpr int NorthWest = 7;

inline constexpr std::array<int, 8> directionFileStep = {0, 0, 1, -1, 1, 1, -1, -1};
inline constexpr std::array<int, 8> directionRankStep = {1, -1, 0, 0, 1, -1, -1, 1};

struct Geometry {
    std::array<std::array<TargetList, 64>, 8> rays{};
    std::array<TargetList, 64> kingTargets{};
    std::array<TargetList, 64> knightTargets{};
};

constexpr bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// King steps are listed in a fixed order per region of the board: clockwise
// from north inside, and on the edges the orders below (they decide the order
// of king moves, hence which of equal moves the search tries first).
constexpr std::array<int, 8> kingDirectionOrder(int file, int rank, int& count) {
    std::array<int, 8> order{};
    auto set = [&](std::initializer_list<int> dirs) {
        count = 0;
        for (int d : dirs) order[count++] = d;
    };
    const bool fileA = file == 0, fileH = file == 7, rank1 = rank == 0, rank8 = rank == 7;
    if (fileA && rank1) set({East, NorthEast, North});
    else if (fileH && rank1) set({West, NorthWest, North});
    else if (fileA && rank8) set({South, SouthEast, East});
    else if (fileH && rank8) set({West, SouthWest, South});
    else if (rank1) set({West, NorthWest, North, NorthEast, East});
    else if (rank8) set({West, SouthWest, South, SouthEast, East});
    else if (fileA) set({North, NorthEast, East, SouthEast, South});
    else if (fileH) set({South, SouthWest, West, NorthWest, North});
    else set({North, NorthEast, East, SouthEast, South, SouthWest, West, NorthWest});
    return order;
}

constexpr Geometry buildGeometry() {
    Geometry g{};
    // Knight jumps clockwise from two up and one right: +17, +10, -6, -15, -17, -10, +6, +15.
    constexpr std::array<int, 8> knightFile = {1, 2, 2, 1, -1, -2, -2, -1};
    constexpr std::array<int, 8> knightRank = {2, 1, -1, -2, -2, -1, 1, 2};
    for (int s = 0; s < 64; ++s) {
        const int file = s % 8, rank = s / 8;
        for (int d = 0; d < 8; ++d) {
            TargetList& ray = g.rays[d][s];
            ray.fill(ListEnd);
            int f = file + directionFileStep[d], r = rank + directionRankStep[d], n = 0;
            while (onBoard(f, r)) {
                ray[n++] = squareAt(f, r);
                f += directionFileStep[d];
                r += directionRankStep[d];
            }
        }
        TargetList& king = g.kingTargets[s];
        king.fill(ListEnd);
        int count = 0;
        const std::array<int, 8> order = kingDirectionOrder(file, rank, count);
        for (int i = 0; i < count; ++i)
            king[i] = squareAt(file + directionFileStep[order[i]], rank + directionRankStep[order[i]]);
        TargetList& knight = g.knightTargets[s];
        knight.fill(ListEnd);
        int n = 0;
        for (int i = 0; i < 8; ++i) {
            const int f = file + knightFile[i], r = rank + knightRank[i];
            if (onBoard(f, r)) knight[n++] = squareAt(f, r);
        }
    }
    return g;
}

inline constexpr Geometry geometry = buildGeometry();

}  // namespace vrnlite
