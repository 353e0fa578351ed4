// How a think on a game clock scales its soft limit by how settled its move is.
#include "vrnchess/engine/best_move_stability.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

Move moveFrom(int from, int to)
{
    // The braces leave no field indeterminate, so two moves built from the same squares differ
    // only where a test changes them.
    Move m{};
    m.from = static_cast<decltype(m.from)>(from);
    m.to = static_cast<decltype(m.to)>(to);
    return m;
}

struct Iteration {
    char move; // 'a', 'b', ...: the same letter is the same move
    int score;
};

// The percentage expected once every iteration has been recorded in order, where 100 leaves the
// planned time as it is.
struct StabilityCase {
    const char* what;
    std::vector<Iteration> iterations;
    int percent;
};

TEST(BestMoveStability, KeptMovesSpendLessNewMovesAndFallingScoresMore)
{
    // The factors combine by multiplication. Four keeps give 80, and a fall of 45 from the
    // previous score makes that 80 * 1.5 = 120. A new move with a fall of 60 would reach 150 * 1.5
    // = 225, so the cap of 200 applies. Falls of 29 and 30 pin the threshold from both sides.
    const StabilityCase cases[] = {
        {"before any iteration the plan stands", {}, 100},
        {"a first move is new", {{'a', 20}}, 150},
        {"kept once", {{'a', 20}, {'a', 25}}, 125},
        {"kept twice", {{'a', 20}, {'a', 25}, {'a', 18}}, 100},
        {"kept three times", {{'a', 20}, {'a', 25}, {'a', 18}, {'a', 22}}, 90},
        {"kept six times", {{'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}}, 60},
        {"kept ten times", std::vector<Iteration>(11, {'a', 5}), 60},
        {"a change starts the count again",
         {{'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'b', 0}}, 150},
        {"a move that comes back is new again", {{'a', 0}, {'b', 0}, {'b', 0}, {'a', 0}}, 150},
        {"a small fall changes nothing", {{'a', 40}, {'a', 40}, {'a', 11}}, 100},
        {"a fall of 30 gives half as much again", {{'a', 40}, {'a', 40}, {'a', 10}}, 150},
        {"a rise is no fall", {{'a', -100}, {'a', -100}, {'a', 100}}, 100},
        {"only the last iteration's fall counts", {{'a', 100}, {'a', 50}, {'a', 50}}, 100},
        {"a settled move that falls", std::vector<Iteration>{{'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', -45}}, 120},
        {"a new move with a falling score, at most twice the plan", {{'a', 0}, {'b', -60}}, 200},
        {"a lost mate", {{'a', 31990}, {'a', 31990}, {'b', 300}}, 200},
    };
    for (const StabilityCase& c : cases) {
        // A fresh object for each case, since the keep count and last score carry over between
        // records.
        BestMoveStability stability;
        // Letters become target squares from a fixed origin: 'a' is 12 to 20, 'b' is 12 to 21.
        for (const Iteration& i : c.iterations)
            stability.record(moveFrom(12, 20 + (i.move - 'a')), i.score);
        EXPECT_EQ(stability.scalePercent(), c.percent) << c.what;
    }
}

TEST(BestMoveStability, OnlyTheSquaresAndThePromotionNameAMove)
{
    BestMoveStability stability;
    Move first = moveFrom(52, 60);
    first.value = 30;
    stability.record(first, 0);
    Move again = moveFrom(52, 60);
    again.value = -200;
    stability.record(again, 0);
    EXPECT_EQ(stability.scalePercent(), 125);
    stability.record(moveFrom(52, 61), 0);
    EXPECT_EQ(stability.scalePercent(), 150);

    Move queen = moveFrom(52, 60);
    queen.isPromotion = 1;
    queen.promotionType = 4;
    // Differs from the queen move only in the promotion piece. If that were ignored, the knight
    // would count as kept and give 125 instead of 150.
    Move knight = queen;
    knight.promotionType = 1;
    stability.record(queen, 0);
    stability.record(knight, 0);
    EXPECT_EQ(stability.scalePercent(), 150);
    stability.record(knight, 0);
    EXPECT_EQ(stability.scalePercent(), 125);
}

TEST(BestMoveStability, TheSoftLimitScalesAndStaysUnderTheHardLimit)
{
    // Seven records are one new move and six keeps, which gives 60 percent.
    BestMoveStability settled;
    for (int i = 0; i < 7; ++i)
        settled.record(moveFrom(12, 28), 10);
    // A new move whose score drops by 50 reaches the cap of 200 percent.
    BestMoveStability fresh;
    fresh.record(moveFrom(12, 28), 10);
    fresh.record(moveFrom(6, 21), -40);
    struct Case {
        // A reference, so the named objects must outlive the array; the temporary in the list
        // lives as long as the array does.
        const BestMoveStability& stability;
        std::int64_t planned, hard, soft;
    };
    // Fractions are dropped: 333 * 60 / 100 is 199. The hard limit cuts 2000 to 1500. For the huge
    // limit, the expected value divides before multiplying, because INT64_MAX / 4 * 60 would
    // overflow.
    const Case cases[] = {
        {settled, 1000, 4000, 600},
        {settled, 333, 1332, 199},
        {settled, 0, 1, 0},
        {fresh, 1000, 4000, 2000},
        {fresh, 1000, 1500, 1500},
        {fresh, 333, 1332, 666},
        {BestMoveStability{}, 777, 3000, 777},
        // A limit too far out to be a clock scales without overflow.
        {settled, INT64_MAX / 4, INT64_MAX / 4, INT64_MAX / 4 / 100 * 60 + INT64_MAX / 4 % 100 * 60 / 100},
        {fresh, INT64_MAX / 4, INT64_MAX / 4, INT64_MAX / 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stability.softLimit(c.planned, c.hard), c.soft) << c.planned << " " << c.hard;
}

} // namespace
} // namespace vrnchess
