/*
 * Picks a new game's seed; the unsigned sum of clock and offset wraps modulo 2^32.
 */
#include "vrnchess/board/random.h"

#include <ctime>

namespace vrnchess {

void RandomGenerator::seedForNewGame()
{
    const std::uint32_t clock = pinnedClockSeed ? *pinnedClockSeed : static_cast<std::uint32_t>(std::time(nullptr));
    seed(clock + clockSeedOffset);
}

} // namespace vrnchess
