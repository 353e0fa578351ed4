// The figures that close a test match's standard record.
#include "vrnchess/selfplay/match_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrnchess {
namespace {

TEST(MatchStatistics, FiguresOfScores)
{
    // Infinity is an expected figure: a score of 0 or 1 has no finite Elo difference, and the
    // error bar is infinite without games or once the interval reaches such a score, as for +10 -0
    // =2.
    const double inf = INFINITY;
    // For +5 -3 =8 the score is 9/16 and the Elo difference 400 * log10(0.5625 / 0.4375) = 43.66.
    // Superiority is the normal distribution at (5 - 3) / sqrt(5 + 3), so draws do not move it.
    const struct {
        int wins, losses, draws;
        double score, elo, errorBar, superiority;
    } cases[] = {
        {5, 3, 8, 0.5625, 43.6578, 125.8498, 0.760250},
        {3, 5, 8, 0.4375, -43.6578, 125.8498, 0.239750},
        {4, 4, 0, 0.5, 0.0, 296.5753, 0.5},
        {0, 0, 6, 0.5, 0.0, 0.0, 0.5},
        {10, 0, 2, 11.0 / 12, 416.5571, inf, 0.999217},
        {0, 3, 0, 0.0, -inf, inf, 0.041632},
        {0, 0, 0, 0.5, 0.0, inf, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.wins) + " " + std::to_string(c.losses) + " " + std::to_string(c.draws));
        MatchStatistics s;
        s.wins = c.wins;
        s.losses = c.losses;
        s.draws = c.draws;
        EXPECT_NEAR(s.score(), c.score, 1e-9);
        // Infinities are compared for equality, sign included, since the difference of two equal
        // ones is NaN and fits no tolerance.
        const auto expectFigure = [](double actual, double expected) {
            if (std::isinf(expected)) {
                EXPECT_EQ(actual, expected);
            } else {
                EXPECT_NEAR(actual, expected, 1e-3);
            }
        };
        expectFigure(s.eloDifference(), c.elo);
        expectFigure(s.eloErrorBar(), c.errorBar);
        EXPECT_NEAR(s.likelihoodOfSuperiority(), c.superiority, 1e-5);
    }
}

TEST(MatchStatistics, CommentGivesScoreAndFigures)
{
    MatchStatistics s;
    s.wins = 5;
    s.losses = 3;
    s.draws = 8;
    EXPECT_EQ(matchComment(s, "Population average", "Default weights"),
              "{Population average vs. Default weights: +5 -3 =8 of 16 games, Elo difference +43.7 +/- 125.8 "
              "(95%), likelihood of superiority 76.0%}");
    // Braces in a name become spaces, as a closing one would end the PGN comment early.
    MatchStatistics sweep;
    sweep.wins = 3;
    EXPECT_EQ(matchComment(sweep, "A {x}", "B"),
              "{A  x  vs. B: +3 -0 =0 of 3 games, Elo difference +inf +/- inf (95%), likelihood of superiority "
              "95.8%}");
}

} // namespace
} // namespace vrnchess
