#pragma once

#include "vrnchess/eval/evaluation_parameters.h"

#include <array>

namespace vrnchess {

// A generation of the tuner starts a pairing at every position but the
// last, which has nobody further down.
constexpr int PairingsPerGeneration = PopulationSize - 1;

// The 50 weight sets of the tuner and the test match, held by value so that
// replacing a member is an assignment and reversing the order swaps values.
// The pointer view that the population operations take is built once and
// stays valid, because the sets never move; hence no copying.
struct Members {
    Members()
    {
        for (int k = 0; k < PopulationSize; ++k)
            pointers[k] = &sets[k];
    }
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;
    EvaluationParameters::Population view() const { return EvaluationParameters::Population(pointers); }

    std::array<EvaluationParameters, PopulationSize> sets;
    std::array<const EvaluationParameters*, PopulationSize> pointers;
};

} // namespace vrnchess
