#pragma once

#include "vrnchess/eval/population_text.h"
#include "vrnchess/selfplay/population.h"

#include <string>

namespace vrnchess {

// The population file: the resume index, an empty line, then for each member
// its 35 tunable weights one per line followed by an empty line (1802 lines).

// Reads the file into `population` through setTunable (so values are rounded
// and clamped). Returns the resume index, 0 when the saved one lies outside
// 0..49; -1 when the file cannot be opened or ends before the last weight of
// the last member, the weights read up to there keeping their new values.
// Lines are read as atoi reads them; `details`, when given, receives what
// the reading found, a line that is not a whole number included, so that the
// tuner can refuse a file that is not a population.
int readPopulationFile(const std::string& path, Members& population, PopulationText* details = nullptr);

// Writes the file next to the old one and renames it over it, so whatever
// stops the process, the file on disk is a complete population: the old one
// or the new one. A file that cannot be written leaves the old one in place
// and gives false, with the system's reason in `reason` when given.
bool writePopulationFile(const std::string& path, int resumeIndex, const Members& population,
                         std::string* reason = nullptr);

} // namespace vrnchess
