#pragma once

#include "vrnchess/selfplay/statistics_reader.h"

#include <ostream>
#include <string>

namespace vrnchess {

// An SVG picture of the tuning's course: one panel per tunable weight, named
// after its field, with the population mean over the blocks (generations) as
// a line, the spread around it as a band and the default value as a dashed
// line; a last panel shows the total spread. The heading names `source` and
// says how many blocks were drawn and how many lines were skipped.
void writeTuningPicture(std::ostream& out, const StatisticsHistory& history, const std::string& source);

} // namespace vrnchess
