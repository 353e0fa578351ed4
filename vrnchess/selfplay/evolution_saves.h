#pragma once

#include "vrnchess/selfplay/population.h"

#include <cstdio>
#include <string>

namespace vrnchess {

class TestAndTune;

// The tuner's population and statistics files, saved so that a disk that is
// full or read-only is told on the console at once, with what to do, and
// nothing that can still be saved is lost: the population stays in memory and
// every later save tries again; a statistics block that could not be written
// is kept and written ahead of the next one; and the run does not end while
// either is unsaved (see finish). With files that can be written, nothing is
// printed and the files are those of the plain saves.
class EvolutionSaves {
public:
    explicit EvolutionSaves(TestAndTune& tuner);

    // The population file naming `resumeIndex`; false when it could not be saved.
    bool savePopulation(int resumeIndex, const Members& population);
    // One statistics block, after any kept ones.
    bool writeStatistics(const Members& population);
    // Tries the unsaved files again, every tuner.saveRetrySeconds, until
    // both are written or tuner.saveRetries tries are spent (a negative
    // count: until they are written).
    void finish(int resumeIndex, const Members& population);

    bool populationUnsaved() const { return !populationSaved; }
    bool statisticsUnsaved() const { return !keptBlocks.empty(); }

private:
    void reportPopulationFault(const std::string& reason);

    TestAndTune& tuner;
    bool populationSaved = true;
    int lastSavedIndex = -1;
    std::string keptBlocks;
    int keptBlockCount = 0;
};

} // namespace vrnchess
