/*
 * Works out the population's mean and spread for each tunable weight and prints them, summing the
 * spreads as it goes.
 */
#include "vrnchess/selfplay/statistics_file.h"

namespace vrnchess {

void writeStatisticsBlock(std::ostream& out, const Members& population)
{
    const EvaluationParameters defaults;
    double totalSpread = 0.0;
    for (int index = 0; index < TunableCount; ++index) {
        const auto [mean, spread] = EvaluationParameters::spreadOf(population.view(), index);
        totalSpread += spread;
        // Indices start at 0 in the code but at 1 in the file, the numbering readStatistics
        // expects.
        out << index + 1 << ": default=" << defaults.getTunable(index) << ", av=" << mean << ", sd=" << spread
            << '\n';
    }
    out << '\n' << "TOTAL DESVIATION=" << totalSpread << '\n' << '\n' << '\n';
}

} // namespace vrnchess
