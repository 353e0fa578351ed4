/*
 * Replaces members of the population after a pairing, by looking up the outcome in a table of one
 * or two mutation steps and running them in order.
 */
#include "vrnchess/selfplay/replacement_rule.h"

#include <algorithm>

namespace vrnchess {

namespace {

// The values index `positions`, so First stands for i and Second for j.
enum Side : int { First, Second };

struct Replacement {
    Side target;
    Side base;
    double factor;
};

struct ReplacementRow {
    int count;
    Replacement steps[2];
};

// Indexed by outcome + 2.
constexpr ReplacementRow replacementRows[5] = {
    {1, {{First, Second, 2.0}, {}}},                   // -2
    {2, {{First, Second, 1.0}, {Second, Second, 0.2}}}, // -1
    {2, {{First, First, 0.5}, {Second, Second, 0.5}}},  //  0
    {2, {{Second, First, 1.0}, {First, First, 0.2}}},   // +1
    {1, {{Second, First, 2.0}, {}}},                   // +2
};

} // namespace

void applyReplacement(int outcome, int i, int j, Members& population, RandomGenerator& random)
{
    // Outcome +1 picks row 3: j becomes a mutant of i, then i one of itself. Clamping keeps the
    // index within 0..4.
    const ReplacementRow& row = replacementRows[std::clamp(outcome, -2, 2) + 2];
    const int positions[2] = {i, j};
    for (int step = 0; step < row.count; ++step) {
        const Replacement& r = row.steps[step];
        population.sets[positions[r.target]] =
            EvaluationParameters::mutantOf(population.sets[positions[r.base]], population.view(), r.factor, random);
    }
}

} // namespace vrnchess
