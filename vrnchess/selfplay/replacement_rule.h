#pragma once

#include "vrnchess/selfplay/population.h"

namespace vrnchess {

// Which members a pairing's outcome replaces, by mutants of which base.
// Outcome = games won by the first member (position i) minus games won by
// the second (position j); a value beyond +-2 counts as +-2.
//
//   +2  j = mutant(i, 2.0)
//   +1  j = mutant(i, 1.0), then i = mutant(i, 0.2)
//    0  i = mutant(i, 0.5), then j = mutant(j, 0.5)
//   -1  i = mutant(j, 1.0), then j = mutant(j, 0.2)
//   -2  i = mutant(j, 2.0)
//
// Each new set enters the population before the next mutant is computed
// over it; the winner of a +-2 pairing stays as it is.
void applyReplacement(int outcome, int i, int j, Members& population, RandomGenerator& random);

} // namespace vrnchess
