#pragma once

#include "vrnchess/selfplay/population.h"

#include <ostream>

namespace vrnchess {

// One block of the statistics file: per tunable index "t: default=d, av=m,
// sd=s" (numbered from 1, mean and sample standard deviation over the 50
// members in the stream's default double format), an empty line, the sum of
// the spreads as "TOTAL DESVIATION=", and two empty lines.
void writeStatisticsBlock(std::ostream& out, const Members& population);

} // namespace vrnchess
