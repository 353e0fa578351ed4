/*
 * Reads, writes, averages and mutates evaluation weights by index, reaching each field through the
 * accessor and range in its table entry. Single writes from averageOf and mutantOf go through
 * setTunable to setNamedWeight, which rounds and clamps, while randomize stores its draws
 * directly. Both builders start from a default set and take their statistics from spreadOf, one
 * weight at a time.
 */
#include "vrnchess/eval/evaluation_parameters.h"

#include "vrnchess/board/random.h"

#include <cmath>

namespace vrnchess {

namespace {

// Generator maximum as the mutation's scale: u = draw / 32767 lies in 0..1.
constexpr double DrawScale = 1.0 / RandomGenerator::Max;
// Written out by hand, so it must change together with PopulationSize; VarianceFactor follows by
// itself.
constexpr double MeanFactor = 0.02;                          // 1 / PopulationSize
constexpr double VarianceFactor = 1.0 / (PopulationSize - 1); // sample variance

} // namespace

EvaluationParameters::Spread EvaluationParameters::spreadOf(Population population, int index)
{
    double sum = 0.0;
    for (const EvaluationParameters* member : population)
        sum += member->getTunable(index);
    const double mean = sum * MeanFactor;
    double squares = 0.0;
    for (const EvaluationParameters* member : population) {
        const double deviation = member->getTunable(index) - mean;
        squares += deviation * deviation;
    }
    return {mean, std::sqrt(squares * VarianceFactor)};
}

int EvaluationParameters::getTunable(int index) const
{
    if (index < 0 || index >= TunableCount)
        return 0;
    // The accessor takes a mutable reference, hence the cast; the field is only read here.
    return tunables[index].field(const_cast<EvaluationParameters&>(*this));
}

void EvaluationParameters::setTunable(int index, double value)
{
    // The tighter bound matters: setNamedWeight would accept 35 and up and write an extended
    // weight.
    if (index >= 0 && index < TunableCount)
        setNamedWeight(index, value);
}

int EvaluationParameters::getNamedWeight(int index) const
{
    if (index < 0 || index >= NamedWeightCount)
        return 0;
    return namedWeight(index).field(const_cast<EvaluationParameters&>(*this));
}

void EvaluationParameters::setNamedWeight(int index, double value)
{
    if (index < 0 || index >= NamedWeightCount)
        return;
    const Tunable& tunable = namedWeight(index);
    // For -7.3 the floor is -8 and the difference 0.7, so the ceiling, -7, is taken.
    double rounded = std::floor(value);
    if (value - rounded > 0.5)
        rounded = std::ceil(value);
    // Compared as doubles so that huge values (and NaN, which fails both
    // tests and takes the lower bound) never reach an integer conversion.
    std::int32_t& field = tunable.field(*this);
    if (rounded > tunable.high)
        field = tunable.high;
    else if (rounded >= tunable.low)
        field = static_cast<std::int32_t>(rounded);
    else
        field = tunable.low;
}

void EvaluationParameters::randomize(RandomGenerator& random)
{
    for (const Tunable& tunable : tunables)
        tunable.field(*this) = tunable.low + random.next() % (tunable.high - tunable.low + 1);
}

EvaluationParameters EvaluationParameters::averageOf(Population population)
{
    EvaluationParameters average;
    for (int index = 0; index < TunableCount; ++index)
        average.setTunable(index, spreadOf(population, index).mean);
    return average;
}

EvaluationParameters EvaluationParameters::mutantOf(const EvaluationParameters& base,
                                                    Population population, double factor,
                                                    RandomGenerator& random)
{
    EvaluationParameters mutant;
    for (int index = 0; index < TunableCount; ++index) {
        const double deviation = spreadOf(population, index).deviation;
        // Drawn even when the deviation is zero, so the generator always advances by TunableCount
        // draws. With base -10, deviation 6, factor 2 and u = 0.75, the weight becomes -10 + 0.25
        // * 6 * 2 = -7.
        const double u = random.next() * DrawScale;
        mutant.setTunable(index, base.getTunable(index) + (u - 0.5) * deviation * factor);
    }
    return mutant;
}

} // namespace vrnchess
