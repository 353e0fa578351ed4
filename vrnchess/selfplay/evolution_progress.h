#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace vrnchess {

// The tuner's progress line after every pairing, for a person watching a run
// of hours: which pairing of which generation is done, the time since the
// run began and what is left at the pace so far, as
//   "pairing 12 of 49, generation 1 of 3: 0:04:10 elapsed, about 0:52:30 left"
class EvolutionProgress {
public:
    // A run of `generations` whose first generation starts at position
    // `firstIndex` (a resumed one plays only its remaining pairings).
    EvolutionProgress(std::FILE* output, int generations, int firstIndex);

    // Pairing `index` (a position, 0..48) of generation `generation` (from
    // 1) is applied.
    void pairingDone(int index, int generation);

    // "h:mm:ss".
    static std::string clockText(double seconds);

private:
    std::FILE* output;
    int generations;
    int pairingsInRun;
    int pairingsDone = 0;
    std::chrono::steady_clock::time_point start;
};

} // namespace vrnchess
