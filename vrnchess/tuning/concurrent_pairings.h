#pragma once

#include "vrnchess/tuning/evolution_progress.h"
#include "vrnchess/tuning/evolution_saves.h"
#include "vrnchess/tuning/population.h"
#include "vrnchess/tuning/standard_file.h"
#include "vrnchess/tuning/test_and_tune.h"

#include <cstdint>

namespace vrnchess {

// The tuner's generations with up to tuner.cores pairings played at once,
// each on a thread of its own, to the files a run of one pairing after the
// other gives.
//
// A pairing of positions i and j reads members i and j, and what it leaves
// (its mutants) reads the spreads of the whole population. So the
// opponents of a generation's pairings are drawn at its start, in pairing
// order; a pairing starts only when every earlier pairing that shares one of
// its members has been applied; and the pairings are applied strictly in
// order (a finished one waits for all before it), each mutant drawn from
// the tuner's generator then. Every mutant therefore sees the population a
// run of one pairing at a time would show it. A pairing's console lines and
// records are passed on whole when it is applied, and the population file,
// saved after each, names the first pairing not yet applied, so an
// interrupted run resumes as any run does.
//
// The games draw from generators of their own, seeded from the clock (or
// tuner.seed) plus a number drawn for the run and the pairing's place in it,
// so they do not disturb the tuner's numbers or each other's; each pairing is
// a line of play of its own (see PlayContext), its move-ordering history
// starting empty. With
// tuner.cores = 1 the same pairings are played one after the other.
//
// `resumeIndex` is where the first generation starts and 0 afterwards;
// `runSeed` is what the tuner's generator was seeded with.
void playGenerationsAtOnce(TestAndTune& tuner, Members& population, int& resumeIndex, int generations,
                           std::uint32_t runSeed, EvolutionSaves& saves, StandardFile& standard,
                           EvolutionProgress& progress);

// A position from i + 1 to 49; i + 1 is twice as likely as each other one.
int drawOpponent(int i, RandomGenerator& random);

} // namespace vrnchess
