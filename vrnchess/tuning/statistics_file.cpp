/*
 * Appends to a text file, for each tunable weight, its default and its mean and spread over the
 * population, then the sum of the spreads.
 */
#include "vrnchess/tuning/statistics_file.h"

#include "vrnchess/tuning/test_and_tune.h"

#include <cmath>
#include <fstream>

namespace vrnchess {

void writeStatisticsBlock(std::ostream& out, const Members& population)
{
    const EvaluationParameters defaults;
    double totalSpread = 0.0;
    for (int index = 0; index < TunableCount; ++index) {
        double sum = 0.0;
        for (const EvaluationParameters& member : population.sets)
            sum += member.getTunable(index);
        // The factor is 1/50 and the one for the spread 1/49, the sample deviation's n - 1, so
        // both hold for fifty sets and must change together with the population's size.
        const double mean = sum * 0.02;
        double squares = 0.0;
        for (const EvaluationParameters& member : population.sets) {
            const double deviation = member.getTunable(index) - mean;
            squares += deviation * deviation;
        }
        const double spread = std::sqrt(squares * (1.0 / 49.0));
        totalSpread += spread;
        // The printed numbers start at 1, while getTunable counts from 0.
        out << index + 1 << ": default=" << defaults.getTunable(index) << ", av=" << mean << ", sd=" << spread
            << '\n';
    }
    out << '\n' << "TOTAL DESVIATION=" << totalSpread << '\n' << '\n' << '\n';
}

void TestAndTune::writeStatistics(const Members& population)
{
    std::ofstream file(filePath(StatisticsFile), std::ios::app);
    writeStatisticsBlock(file, population);
}

} // namespace vrnchess
