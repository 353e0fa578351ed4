/*
 * Turns a match's wins, losses and draws into a rating difference, its error bar and a likelihood
 * of superiority, and formats them as a PGN comment. The score feeds both rating figures through
 * the logistic curve, while the likelihood uses decisive games alone. Each figure handles a match
 * without games before it divides by a count.
 */
#include "vrnchess/selfplay/match_statistics.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace vrnchess {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
// The two-sided 95% quantile of the normal distribution.
constexpr double Quantile95 = 1.959963984540054;

double eloOfScore(double score)
{
    if (score <= 0.0)
        return -Infinity;
    if (score >= 1.0)
        return Infinity;
    // A score of 0.75 gives 1 / 0.75 - 1 = 1/3, whose log10 of -0.477 becomes about +191.
    return -400.0 * std::log10(1.0 / score - 1.0);
}

std::string signedFigure(double value)
{
    if (std::isinf(value))
        return value > 0 ? "+inf" : "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f", value);
    return text;
}

} // namespace

double MatchStatistics::score() const
{
    if (games() == 0)
        return 0.5;
    return (wins + 0.5 * draws) / games();
}

double MatchStatistics::eloDifference() const { return eloOfScore(score()); }

double MatchStatistics::eloErrorBar() const
{
    const int n = games();
    if (n == 0)
        return Infinity;
    const double mean = score();
    const double variance = (wins * (1.0 - mean) * (1.0 - mean) + losses * mean * mean +
                             draws * (0.5 - mean) * (0.5 - mean)) /
                            n;
    // For +5 -3 =8 the mean is 0.5625 and the variance 0.1211, so the margin is 1.96 * sqrt(0.1211
    // / 16), about 0.171.
    const double margin = Quantile95 * std::sqrt(variance / n);
    const double high = eloOfScore(mean + margin);
    const double low = eloOfScore(mean - margin);
    if (std::isinf(high) || std::isinf(low))
        return Infinity;
    // The same match has bounds of about +175.4 and -76.3, which lie unevenly around +43.7; half
    // their distance is 125.8.
    return (high - low) / 2.0;
}

double MatchStatistics::likelihoodOfSuperiority() const
{
    if (wins + losses == 0)
        return 0.5;
    // +5 -3 gives erf(2 / sqrt(16)) = 0.52, hence 0.76.
    return 0.5 * (1.0 + std::erf((wins - losses) / std::sqrt(2.0 * (wins + losses))));
}

std::string matchComment(const MatchStatistics& statistics, const std::string& engine1Name,
                         const std::string& engine2Name)
{
    char figures[160];
    // The bar is never negative, so its text starts with a plus sign, which is cut off.
    const std::string error = std::isinf(statistics.eloErrorBar()) ? "inf" : signedFigure(statistics.eloErrorBar()).substr(1);
    std::snprintf(figures, sizeof figures, ": +%d -%d =%d of %d games, Elo difference %s +/- %s (95%%), likelihood of superiority %.1f%%}",
                  statistics.wins, statistics.losses, statistics.draws, statistics.games(),
                  signedFigure(statistics.eloDifference()).c_str(), error.c_str(),
                  100.0 * statistics.likelihoodOfSuperiority());
    // A brace would end the comment early.
    std::string names = engine1Name + " vs. " + engine2Name;
    for (char& c : names)
        if (c == '{' || c == '}')
            c = ' ';
    return "{" + names + figures;
}

} // namespace vrnchess
