#pragma once

#include <array>

namespace vrnchess {

// The results of game pairs (one opening, each engine White once), as
// fishtest and OpenBench count them: by engine 1's points in the pair, 0,
// 0.5, 1, 1.5 or 2. The two games of a pair are not independent (the
// opening favours one colour), so the spread is taken over pairs; counted
// game by game (trinomially) it would come out larger and the test slower.
struct PairStatistics {
    std::array<long, 5> pairs{}; // by engine 1's half points in the pair
    long wins = 0, draws = 0, losses = 0; // engine 1's, game by game

    void addPair(int firstGamePoints2, int secondGamePoints2); // each 0, 1 or 2 half points
    long pairCount() const;
    // Engine 1's points per game, 0..1; 0.5 without pairs.
    double score() const;
    // The rating difference of the score under the logistic model.
    double elo() const;
    // Half the width of the 95% interval of the difference, from the spread
    // of the pairs' points; infinite while a bound of the score reaches 0 or 1.
    double eloError() const;
    // The log-likelihood ratio of "engine 1 is elo1 stronger" against "elo0
    // stronger" (logistic Elo), as the generalised SPRT approximates it from
    // the pairs' mean and variance: 0 while the pairs show no spread.
    double logLikelihoodRatio(double elo0, double elo1) const;

    bool operator==(const PairStatistics&) const = default;
};

// A sequential probability ratio test with error rates alpha (accepting
// elo1 when elo0 holds) and beta (the other way).
struct Sprt {
    double elo0 = 0.0;
    double elo1 = 10.0;
    double alpha = 0.05;
    double beta = 0.05;

    double lowerBound() const; // log(beta / (1 - alpha)): elo0 accepted at or below
    double upperBound() const; // log((1 - beta) / alpha): elo1 accepted at or above
    enum class Verdict { Undecided, AcceptElo0, AcceptElo1 };
    Verdict verdict(const PairStatistics& statistics) const;
};

} // namespace vrnchess
