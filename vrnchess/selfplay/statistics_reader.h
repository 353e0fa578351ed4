#pragma once

#include "vrnchess/eval/evaluation_parameters.h"

#include <array>
#include <istream>
#include <vector>

namespace vrnchess {

// One block of the statistics file: the population's mean and spread of
// every tunable weight after a generation (or of a fresh population).
struct StatisticsBlock {
    struct Weight {
        int defaultValue = 0;
        double mean = 0;
        double spread = 0;

        bool operator==(const Weight&) const = default;
    };

    std::array<Weight, TunableCount> weights{};
    double totalSpread = 0;

    bool operator==(const StatisticsBlock&) const = default;
};

struct StatisticsHistory {
    std::vector<StatisticsBlock> blocks; // in file order, complete ones only
    int skippedLines = 0;                // non-empty lines outside complete blocks
};

// Reads the statistics file as it grows and as people may have left it:
// a block counts when its 35 weight lines come numbered 1 to 35 in order
// and its TOTAL DESVIATION line follows; empty lines anywhere are ignored.
// Every other non-empty line is skipped, and so are the lines of a block
// left unfinished (by a truncated file, an edit, or a line that does not
// read: nan, inf, or a number too large to draw, beyond 1e12), so the
// history holds only what the tuner wrote whole and a picture can show.
StatisticsHistory readStatistics(std::istream& in);

} // namespace vrnchess
