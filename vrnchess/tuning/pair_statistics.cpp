/*
 * Tallies game pairs and derives the score, rating difference, error and test verdict from them.
 * addPair feeds both the five pair counters and the game counts; the figures are worked out from
 * the pair counters alone, afresh on each call. Sprt keeps no running state and compares the
 * current log-likelihood ratio with two bounds.
 */
#include "vrnchess/tuning/pair_statistics.h"

#include <cmath>
#include <limits>

namespace vrnchess {

namespace {

// The two-sided 95% quantile of the normal distribution.
constexpr double Normal95 = 1.959963984540054;

// The ends are caught first: 0 would divide by zero and 1 would take the logarithm of 0. A score
// of 0.75 gives 1/0.75 - 1 = 0.333, so about +191.
double eloOfScore(double score)
{
    if (score <= 0.0)
        return -std::numeric_limits<double>::infinity();
    if (score >= 1.0)
        return std::numeric_limits<double>::infinity();
    return -400.0 * std::log10(1.0 / score - 1.0);
}

double scoreOfElo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

struct Moments {
    double mean;     // a pair's points per game
    double variance; // of that, over the pairs
};

// `count` must not be 0; the callers test that. One pair at index 2 and one at index 4 give the
// mean 0.75 and the variance 0.625 - 0.5625 = 0.0625.
Moments pairMoments(const std::array<long, 5>& pairs, long count)
{
    double sum = 0.0;
    double squares = 0.0;
    for (int k = 0; k < 5; ++k) {
        const double x = k / 4.0;
        sum += x * static_cast<double>(pairs[static_cast<std::size_t>(k)]);
        squares += x * x * static_cast<double>(pairs[static_cast<std::size_t>(k)]);
    }
    const double n = static_cast<double>(count);
    const double mean = sum / n;
    return {mean, squares / n - mean * mean};
}

} // namespace

void PairStatistics::addPair(int firstGamePoints2, int secondGamePoints2)
{
    for (const int points : {firstGamePoints2, secondGamePoints2}) {
        if (points == 2)
            ++wins;
        else if (points == 1)
            ++draws;
        else
            ++losses;
    }
    // The sum must lie in 0..4: a win and a draw, 2 + 1, go to pairs[3].
    ++pairs[static_cast<std::size_t>(firstGamePoints2 + secondGamePoints2)];
}

long PairStatistics::pairCount() const
{
    long count = 0;
    for (const long n : pairs)
        count += n;
    return count;
}

double PairStatistics::score() const
{
    const long count = pairCount();
    return count == 0 ? 0.5 : pairMoments(pairs, count).mean;
}

double PairStatistics::elo() const { return eloOfScore(score()); }

double PairStatistics::eloError() const
{
    const long count = pairCount();
    if (count == 0)
        return std::numeric_limits<double>::infinity();
    const Moments m = pairMoments(pairs, count);
    // Rounding can leave the variance just below zero, hence the clamp before the root.
    const double spread = Normal95 * std::sqrt(std::max(m.variance, 0.0) / static_cast<double>(count));
    const double low = m.mean - spread;
    const double high = m.mean + spread;
    if (low <= 0.0 || high >= 1.0)
        return std::numeric_limits<double>::infinity();
    // Elo is not linear in the score, so the interval's two sides differ in length; this is their
    // mean.
    return (eloOfScore(high) - eloOfScore(low)) / 2.0;
}

double PairStatistics::logLikelihoodRatio(double elo0, double elo1) const
{
    const long count = pairCount();
    if (count == 0)
        return 0.0;
    const Moments m = pairMoments(pairs, count);
    if (m.variance <= 0.0)
        return 0.0;
    const double s0 = scoreOfElo(elo0);
    const double s1 = scoreOfElo(elo1);
    // Positive when the mean lies above the midpoint of s0 and s1.
    return static_cast<double>(count) * (s1 - s0) * (2.0 * m.mean - s0 - s1) / (2.0 * m.variance);
}

double Sprt::lowerBound() const { return std::log(beta / (1.0 - alpha)); }

// With both rates at 0.05 the bounds are about -2.94 and +2.94.
double Sprt::upperBound() const { return std::log((1.0 - beta) / alpha); }

Sprt::Verdict Sprt::verdict(const PairStatistics& statistics) const
{
    const double llr = statistics.logLikelihoodRatio(elo0, elo1);
    if (llr >= upperBound())
        return Verdict::AcceptElo1;
    if (llr <= lowerBound())
        return Verdict::AcceptElo0;
    return Verdict::Undecided;
}

} // namespace vrnchess
