/*
 * Checks the move tables, in which each square has a row of eight entries and unused places hold
 * ListEnd. Selected rows are first compared entry by entry, which fixes their order. Then the
 * targets of all 64 squares are worked out again from file and rank steps: king and knight rows
 * are compared as sets with a count, ray rows in exact order from the square outwards.
 */
#include "vrnchess/movegen/precalculated_move_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace vrnchess {
namespace {

// Taking the row by reference to an array keeps its length of 8 in the type, which std::begin and
// std::end need; a plain pointer would not compile here.
std::vector<int> row(const std::int32_t (&r)[8]) { return {std::begin(r), std::end(r)}; }

constexpr int E = ListEnd;
const PrecalculatedMoveGeneration& t = precalculatedMoves;

TEST(PrecalculatedMoves, RowsOfTheEdgeCases)
{
    // From the top rank nothing lies further north, so the row consists of end marks alone.
    for (int s = 56; s < 64; ++s)
        EXPECT_EQ(row(t.northRay[s]), std::vector<int>(8, E));
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(row(t.southRay[s]), std::vector<int>(8, E));
    EXPECT_EQ(row(t.eastRay[0]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, E}));
    EXPECT_EQ(row(t.northEastRay[0]), (std::vector<int>{9, 18, 27, 36, 45, 54, 63, E}));
    EXPECT_EQ(row(t.southWestRay[63]), (std::vector<int>{54, 45, 36, 27, 18, 9, 0, E}));
    // A full row has no end mark, so code that walks king or knight rows must also stop after
    // eight entries.
    EXPECT_EQ(row(t.kingSteps[28]), (std::vector<int>{36, 37, 29, 21, 20, 19, 27, 35}));
    EXPECT_EQ(row(t.kingSteps[0]), (std::vector<int>{1, 9, 8, E, E, E, E, E}));
    // The order depends on the square: this row begins with the western neighbour 3 and goes round
    // to 5, whereas square 28 begins with its northern neighbour 36.
    EXPECT_EQ(row(t.kingSteps[4]), (std::vector<int>{3, 11, 12, 13, 5, E, E, E}));
    EXPECT_EQ(row(t.kingSteps[60]), (std::vector<int>{59, 51, 52, 53, 61, E, E, E}));
    EXPECT_EQ(row(t.knightJumps[8]), (std::vector<int>{25, 18, 2, E, E, E, E, E}));
    EXPECT_EQ(row(t.knightJumps[27]), (std::vector<int>{44, 37, 21, 12, 10, 17, 33, 42}));
    EXPECT_EQ(row(t.knightJumps[6]), (std::vector<int>{12, 21, 23, E, E, E, E, E}));
}

// Every king and knight row lists exactly the legal targets; every ray row
// walks one direction to the edge. Only the order is particular.
TEST(PrecalculatedMoves, RowsHoldExactlyTheLegalTargets)
{
    auto targets = [](int s, std::initializer_list<std::pair<int, int>> steps) {
        std::set<int> result;
        for (auto [df, dr] : steps) {
            int f = fileOf(s) + df, r = rankOf(s) + dr;
            // File and rank are tested separately, because a square number alone would wrap: one
            // step east of square 7 is 8, on the next rank, although it leaves the board.
            if (f >= 0 && f < 8 && r >= 0 && r < 8)
                result.insert(makeSquare(f, r));
        }
        return result;
    };
    auto asSet = [](const std::int32_t (&r)[8]) {
        std::set<int> result;
        for (int i = 0; i < 8 && r[i] != ListEnd; ++i)
            result.insert(r[i]);
        return result;
    };
    // Counts the entries before the first end mark. A full row has none, and std::find then
    // returns the end of the row, giving 8.
    auto countBeforeEnd = [](const std::int32_t (&r)[8]) {
        return static_cast<int>(std::find(std::begin(r), std::end(r), ListEnd) - std::begin(r));
    };
    for (int s = 0; s < 64; ++s) {
        const auto king = targets(s, {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}});
        const auto knight = targets(s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}});
        EXPECT_EQ(asSet(t.kingSteps[s]), king) << s;
        // A set drops duplicates, so a target listed twice would pass the comparison above; the
        // count reveals it.
        EXPECT_EQ(countBeforeEnd(t.kingSteps[s]), static_cast<int>(king.size())) << s;
        EXPECT_EQ(asSet(t.knightJumps[s]), knight) << s;
        EXPECT_EQ(countBeforeEnd(t.knightJumps[s]), static_cast<int>(knight.size())) << s;

        // Each table is paired with its step as (file, rank), so north is {0, 1} and west is {-1,
        // 0}. A pair that did not match would fail on most squares.
        const std::pair<const std::int32_t(*)[8], std::pair<int, int>> rays[] = {
            {t.northRay, {0, 1}}, {t.southRay, {0, -1}}, {t.eastRay, {1, 0}}, {t.westRay, {-1, 0}},
            {t.northEastRay, {1, 1}}, {t.southEastRay, {1, -1}}, {t.southWestRay, {-1, -1}},
            {t.northWestRay, {-1, 1}}};
        for (auto [table, step] : rays) {
            std::vector<int> expected;
            for (int f = fileOf(s) + step.first, r = rankOf(s) + step.second; f >= 0 && f < 8 && r >= 0 && r < 8;
                 f += step.first, r += step.second)
                expected.push_back(makeSquare(f, r));
            // A ray has at most seven squares, so padding to eight leaves at least one end mark,
            // and a walk along the row can rely on meeting it.
            expected.resize(8, ListEnd);
            EXPECT_EQ(row(table[s]), expected) << s;
        }
    }
}

} // namespace
} // namespace vrnchess
