/*
 * Times a run from its construction and, as each pairing is applied, prints its place and projects
 * the time left from the average pace so far.
 */
#include "vrnchess/selfplay/evolution_progress.h"

#include "vrnchess/selfplay/population.h"

namespace vrnchess {

// Only the first generation is shortened by a resume: starting at 40 with 3 generations leaves 9 +
// 2 * 49 = 107 pairings.
EvolutionProgress::EvolutionProgress(std::FILE* out, int runGenerations, int firstIndex)
    : output(out), generations(runGenerations),
      pairingsInRun(runGenerations < 1 ? 0
                                       : PairingsPerGeneration - firstIndex + (runGenerations - 1) * PairingsPerGeneration),
      start(std::chrono::steady_clock::now())
{
}

std::string EvolutionProgress::clockText(double seconds)
{
    // Rounds to the nearest second, so 59.6 prints as 0:01:00; a negative time counts as 0.
    const long long whole = seconds < 0 ? 0 : static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

void EvolutionProgress::pairingDone(int index, int generation)
{
    ++pairingsDone;
    if (output == nullptr)
        return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int left = pairingsInRun > pairingsDone ? pairingsInRun - pairingsDone : 0;
    // The count was raised above, so the divisor is at least 1: 10 pairings in 300 s with 39 left
    // give 1170 s.
    const double estimate = elapsed / pairingsDone * left;
    std::fprintf(output, "pairing %d of %d, generation %d of %d: %s elapsed, about %s left\n", index + 1,
                 PairingsPerGeneration, generation, generations, clockText(elapsed).c_str(),
                 clockText(estimate).c_str());
    std::fflush(output);
}

} // namespace vrnchess
