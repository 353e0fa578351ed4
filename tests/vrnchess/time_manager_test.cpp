// The clock of a think: the budget of a game clock, the forecast, how the
// soft limit scales by how settled the move is, a fixed time spent to its
// end, the forced move and a ponder's clock from the hit.
#include "vrnchess/engine/time_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

Move moveFrom(int from, int to)
{
    Move m{};
    m.from = static_cast<decltype(m.from)>(from);
    m.to = static_cast<decltype(m.to)>(to);
    return m;
}

struct Iteration {
    char move; // 'a', 'b', ...: the same letter is the same move
    int score;
};

struct StabilityCase {
    const char* what;
    std::vector<Iteration> iterations;
    int percent;
};

TEST(BestMoveStability, KeptMovesSpendLessNewMovesAndFallingScoresMore)
{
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
        BestMoveStability stability;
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
    BestMoveStability settled;
    for (int i = 0; i < 7; ++i)
        settled.record(moveFrom(12, 28), 10);
    BestMoveStability fresh;
    fresh.record(moveFrom(12, 28), 10);
    fresh.record(moveFrom(6, 21), -40);
    struct Case {
        const BestMoveStability& stability;
        std::int64_t planned, hard, soft;
    };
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

// Both searches' budgets over clocks from a spent one to an hour, with and
// without increments and counts: the limits stay within what is left after
// the overhead, and more time, a larger increment or fewer moves to go
// never plan less.
TEST(ClockBudget, LimitsStayWithinTheClockAndGrowWithIt)
{
    const std::int64_t remainings[] = {0, 1, 15, 50, 51, 200, 1000, 1200, 10000, 60000, 3600000};
    const std::int64_t increments[] = {0, 10, 100, 1000, 2000};
    const std::int64_t counts[] = {0, 1, 2, 40, 100};
    for (const SearchRules& rules : {SearchRules::classic(), SearchRules::scaling()})
        for (std::int64_t overhead : {0, 20, 100})
            for (std::size_t r = 0; r < std::size(remainings); ++r)
                for (std::size_t i = 0; i < std::size(increments); ++i)
                    for (std::size_t m = 0; m < std::size(counts); ++m) {
                        const std::int64_t remaining = remainings[r], increment = increments[i],
                                           movesToGo = counts[m];
                        const ClockBudget b = clockBudget(remaining, increment, movesToGo, overhead, rules);
                        SCOPED_TRACE(std::to_string(remaining) + "+" + std::to_string(increment) + " mtg "
                                     + std::to_string(movesToGo) + " overhead " + std::to_string(overhead)
                                     + (rules == SearchRules::scaling() ? " scaling" : " classic"));
                        EXPECT_GE(b.hard, 1);
                        EXPECT_GE(b.soft, 0);
                        EXPECT_LE(b.soft, b.hard);
                        EXPECT_LE(b.hard, std::max<std::int64_t>(remaining - overhead, 1));
                        if (movesToGo != 1) {
                            EXPECT_LE(b.hard, std::max<std::int64_t>((remaining - overhead) / 3, 1));
                        }
                        if (r > 0) {
                            const ClockBudget less = clockBudget(remainings[r - 1], increment, movesToGo, overhead, rules);
                            EXPECT_LE(less.soft, b.soft);
                            EXPECT_LE(less.hard, b.hard);
                        }
                        if (i > 0) {
                            const ClockBudget less = clockBudget(remaining, increments[i - 1], movesToGo, overhead, rules);
                            EXPECT_LE(less.soft, b.soft);
                            EXPECT_LE(less.hard, b.hard);
                        }
                        // From the second count on, a longer one spreads the clock thinner
                        // (a count of 1 alone may spend most of it).
                        if (m > 1 && counts[m - 1] != 0) {
                            const ClockBudget fewer = clockBudget(remaining, increment, counts[m - 1], overhead, rules);
                            EXPECT_GE(fewer.soft, b.soft);
                            EXPECT_GE(fewer.hard, b.hard);
                        }
                    }
}

// The scaling search keeps a cut iteration's move and begins no iteration
// past three fifths of its soft limit, so its soft limit is the move's whole planned
// time: the clock spread over the moves assumed left plus nearly all of the
// increment that comes back, never less than the classic search's.
TEST(ClockBudget, TheScalingSearchPlansTheClockAndIncrementItSpends)
{
    const struct {
        std::int64_t remaining, increment, movesToGo, overhead;
        std::int64_t leastSoft; // the planned time at least
    } cases[] = {
        {60000, 1000, 0, 50, 59950 / 30 + 950 * 8 / 10},  {10000, 100, 0, 50, 9950 / 30 + 50 * 8 / 10},
        {60000, 600, 0, 50, 59950 / 30 + 550 * 8 / 10},   {60000, 0, 0, 50, 59950 / 40},
        {60000, 0, 20, 50, 59950 / 20},                   {300000, 3000, 40, 20, 299980 / 40 + 2980 * 8 / 10},
        {2000, 1000, 0, 50, 1950 / 30 + 950 * 8 / 10},    {1200, 100, 0, 50, 1150 / 30 + 50 * 8 / 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.remaining) + "+" + std::to_string(c.increment) + " mtg "
                     + std::to_string(c.movesToGo));
        const ClockBudget scaling = clockBudget(c.remaining, c.increment, c.movesToGo, c.overhead, SearchRules::scaling());
        const ClockBudget classic = clockBudget(c.remaining, c.increment, c.movesToGo, c.overhead, SearchRules::classic());
        // A third of the clock is the most any move may take.
        const std::int64_t third = (c.remaining - c.overhead) / 3;
        EXPECT_GE(scaling.soft, std::min(c.leastSoft, third));
        EXPECT_GE(scaling.soft, std::min(classic.soft * 3 / 2, third))
            << "the classic search plans three fifths of its target";
        EXPECT_GE(scaling.hard, classic.hard);
        EXPECT_GE(scaling.hard, std::min(2 * scaling.soft, third)) << "room for the iteration begun late";
    }
}

// A whole game on each budget: every move runs on past the last time an
// iteration may begin for as long again (an iteration takes about as long as
// all before it), at most to the hard limit; or, where the increment is more
// than the pipes lose, to the hard limit every move. Plus what the pipes and
// the stop lose. From bullet to long games the clock lasts 150 moves. On a busy machine the pipes lose as
// much as a bullet increment every move; the Move Overhead default covers that.
// The latest time into a think at which it begins another iteration.
std::int64_t lastBegin(const ClockBudget& budget, const SearchRules& rules)
{
    std::int64_t fits = 0, late = budget.soft; // the think begins none from the soft limit on
    while (late - fits > 1) {
        const std::int64_t middle = (fits + late) / 2;
        (iterationFits(rules, middle, budget.soft, budget.hard) ? fits : late) = middle;
    }
    return fits;
}

TEST(ClockBudget, WholeGamesNeverRunOutOfTime)
{
    const struct {
        std::int64_t base, increment, movesToGo, overhead, lost;
    } controls[] = {{1000, 10, 0, 20, 5},    {10000, 100, 0, 20, 5}, {60000, 0, 0, 20, 5},
                    {180000, 2000, 0, 20, 5}, {60000, 0, 40, 20, 5},  {5000, 0, 10, 20, 5},
                    {1000, 10, 0, 50, 10},   {1000, 10, 0, 20, 10},  {10000, 100, 0, 50, 50},
                    {60000, 1000, 0, 50, 50}, {10000, 100, 0, 50, 20}, {2000, 1000, 0, 50, 50}};
    for (const SearchRules& rules : {SearchRules::classic(), SearchRules::scaling()})
        for (const bool toTheHardLimit : {false, true})
            for (const auto& c : controls) {
                // Without that, every move at the hard limit is bound to spend
                // the clock: no rule can prevent it.
                if (toTheHardLimit && (c.increment <= c.lost || c.movesToGo != 0))
                    continue;
                std::int64_t clock = c.base;
                std::int64_t least = clock;
                for (int move = 0; move < 150; ++move) {
                    const std::int64_t toGo = c.movesToGo ? c.movesToGo - move % c.movesToGo : 0;
                    const ClockBudget b = clockBudget(clock, c.increment, toGo, c.overhead, rules);
                    clock -= (toTheHardLimit ? b.hard : std::min(lastBegin(b, rules) * 2, b.hard)) + c.lost;
                    least = std::min(least, clock);
                    clock += c.increment;
                    if (toGo == 1)
                        clock += c.base;
                }
                EXPECT_GT(least, 0)
                    << c.base << "+" << c.increment << " mtg " << c.movesToGo << " overhead " << c.overhead << " lost "
                    << c.lost << (rules == SearchRules::scaling() ? " scaling" : " classic")
                    << (toTheHardLimit ? " to the hard limit" : "");
            }
}


// When a think begins another depth, by the kind of limit it has, a given
// time into it (the manager started at 1000). A fixed time is spent to its
// end; a game clock plans its time; a ponder runs free until the hit.
TEST(TimeManager, WhenAThinkBeginsAnotherDepth)
{
    ThinkLimits fixed;
    fixed.moveMilliseconds = 250;
    ThinkLimits clock; // 60 s, no increment: a plan of 59950 / 40 = 1498 ms, hard limit 4 times that
    clock.clock = GameClock{60000, 0, 0, 50};
    clock.planByClock = true;
    ThinkLimits clockAndDepth = clock;
    clockAndDepth.planByClock = false;
    clockAndDepth.depth = 12;
    ThinkLimits pondering = clock;
    pondering.ponder = true;
    const struct {
        const char* what;
        const ThinkLimits& limits;
        SearchRules rules;
        int rootMoves;
        std::int64_t elapsed;
        bool another;
    } cases[] = {
        {"a fixed time, early", fixed, SearchRules::scaling(), 20, 10, true},
        {"a fixed time past half of it", fixed, SearchRules::scaling(), 20, 130, true},
        {"a fixed time near its end", fixed, SearchRules::scaling(), 20, 249, true},
        {"a fixed time by the classic rules, however late", fixed, SearchRules::classic(), 20, 400, true},
        {"a fixed time with one legal move", fixed, SearchRules::scaling(), 1, 100, true},
        {"a clock within three fifths of its plan", clock, SearchRules::scaling(), 20, 897, true},
        {"a clock past three fifths of its plan", clock, SearchRules::scaling(), 20, 900, false},
        {"a clock by the classic rules, three fifths of its target", clock, SearchRules::classic(), 20, 897, true},
        {"a clock by the classic rules, past its soft limit", clock, SearchRules::classic(), 20, 898, false},
        {"a clock with one legal move", clock, SearchRules::scaling(), 1, 0, false},
        {"a clock and a depth with one legal move", clockAndDepth, SearchRules::scaling(), 1, 0, true},
        {"a ponder long past its clock", pondering, SearchRules::scaling(), 20, 100000, true},
        {"a ponder with one legal move", pondering, SearchRules::scaling(), 1, 0, true},
    };
    for (const auto& c : cases) {
        TimeManager manager;
        manager.start(c.limits, c.rules, 1000, c.rootMoves);
        EXPECT_EQ(manager.beginAnother(1000 + c.elapsed), c.another) << c.what;
    }
    TimeManager manager;
    manager.start(fixed, SearchRules::scaling(), 1000, 20);
    EXPECT_EQ(manager.deadline(), 1250);
    manager.start(ThinkLimits{}, SearchRules::scaling(), 1000, 20);
    EXPECT_GE(manager.deadline(), 1000 + NoTimeLimit);
    manager.start(clock, SearchRules::scaling(), 1000, 20);
    EXPECT_EQ(manager.deadline(), 1000 + 4 * 1498);
}

// After a ponderhit the think is on the clock of its `go`, counted from the
// start, under every rule of a game clock: the plan, the forecast, the
// stability of its move and the forced move.
TEST(TimeManager, AHitPonderIsOnTheWholeClock)
{
    ThinkLimits pondering;
    pondering.clock = GameClock{60000, 0, 0, 50};
    pondering.planByClock = true;
    pondering.ponder = true;
    const Move a = moveFrom(12, 28), b = moveFrom(11, 27);
    const struct {
        const char* what;
        int rootMoves;
        std::vector<Move> completed;
        std::int64_t hitAt;
        bool goesOn;
    } cases[] = {
        {"early, the clock ahead", 20, {a}, 100, true},
        {"past the forecast of a new move's plan", 20, {a}, 1400, false},
        // A move kept through six depths is planned 60 per cent: 898 ms, of
        // which three fifths is 538.
        {"a settled move past the forecast of its shorter plan", 20, {a, a, a, a, a, a, a}, 600, false},
        {"a move just changed, within its longer plan", 20, {a, a, a, a, a, a, b}, 600, true},
        {"one legal move", 1, {a}, 10, false},
        {"after the clock ran out", 20, {a}, 10000, false},
    };
    for (const auto& c : cases) {
        TimeManager manager;
        manager.start(pondering, SearchRules::scaling(), 1000, c.rootMoves);
        for (const Move& m : c.completed)
            manager.record(m, 0);
        EXPECT_TRUE(manager.beginAnother(1000 + c.hitAt)) << c.what << ": pondering";
        EXPECT_EQ(manager.ponderHit(1000 + c.hitAt), c.goesOn) << c.what;
        EXPECT_EQ(manager.beginAnother(1000 + c.hitAt), c.goesOn) << c.what;
    }
}

} // namespace
} // namespace vrnchess
