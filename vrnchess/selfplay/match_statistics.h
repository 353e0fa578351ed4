#pragma once

#include <string>

namespace vrnchess {

// What a match score says about the strength of engine 1 against engine 2,
// a draw counting half a point, under the logistic rating model.
struct MatchStatistics {
    int wins = 0;   // engine 1's
    int losses = 0; // engine 2's wins
    int draws = 0;

    int games() const { return wins + losses + draws; }
    // Engine 1's points per game, 0..1.
    double score() const;
    // Rating difference that the score stands for; infinite for a score of
    // 0 or 1, 0 without games.
    double eloDifference() const;
    // Half the width of the 95% confidence interval of the difference, from
    // the spread of the per-game points; infinite when a bound of the score
    // reaches 0 or 1.
    double eloErrorBar() const;
    // Probability that engine 1 is the stronger, from wins and losses alone
    // (draws say nothing about it): 0.5 when there are neither.
    double likelihoodOfSuperiority() const;

    bool operator==(const MatchStatistics&) const = default;
};

// The PGN comment that closes a test match's standard record: the score and
// the three figures, for example "{Population average vs. Default weights:
// +5 -3 =8 of 16 games, Elo difference +43.7 +/- 125.8 (95%), likelihood of
// superiority 76.0%}".
std::string matchComment(const MatchStatistics& statistics, const std::string& engine1Name,
                         const std::string& engine2Name);

} // namespace vrnchess
