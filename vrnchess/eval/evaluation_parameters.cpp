#include "vrnchess/eval/evaluation_parameters.h"

#include "vrnchess/board/random.h"

#include <cmath>

namespace vrnchess {

namespace {

using Field = std::int32_t EvaluationParameters::*;

// Indices 19..26 are the isolatedPawn elements; these are the other 27 in
// index order, split around them.
constexpr int FirstIsolatedIndex = 19;
constexpr int IsolatedCount = 8;

constexpr Field scalarFields[TunableCount - IsolatedCount] = {
    &EvaluationParameters::doubledPawn,
    &EvaluationParameters::backwardPawn,
    &EvaluationParameters::passedPawnPerRank,
    &EvaluationParameters::passedPawnFreePath,
    &EvaluationParameters::rookHalfOpenFile,
    &EvaluationParameters::rookOpenFile,
    &EvaluationParameters::rookOnSeventh,
    &EvaluationParameters::bishopLineOnHeavyPiece,
    &EvaluationParameters::rookLineOnQueenOrKing,
    &EvaluationParameters::knightNearEnemyOpening,
    &EvaluationParameters::knightNearEnemy,
    &EvaluationParameters::knightOutpost,
    &EvaluationParameters::knightKingDistance,
    &EvaluationParameters::bishopEndgame,
    &EvaluationParameters::bishopKingZone,
    &EvaluationParameters::hangingPiece,
    &EvaluationParameters::hangingPieceEndgame,
    &EvaluationParameters::pinnedPiece,
    &EvaluationParameters::pinnedPieceEndgame,
    // isolatedPawn[0..7] stand here.
    &EvaluationParameters::shieldPawnAdvancedOne,
    &EvaluationParameters::shieldPawnAdvancedMore,
    &EvaluationParameters::shieldPawnMissing,
    &EvaluationParameters::shieldNoEnemyPawn,
    &EvaluationParameters::shieldEnemyPawnNear,
    &EvaluationParameters::shieldEnemyPawnFar,
    &EvaluationParameters::kingOpenFile,
    &EvaluationParameters::kingAttacker,
};

// Generator maximum as the mutation's scale: u = draw / 32767 lies in 0..1.
constexpr double DrawScale = 1.0 / RandomGenerator::Max;
constexpr double MeanFactor = 0.02;                          // 1 / PopulationSize
constexpr double VarianceFactor = 1.0 / (PopulationSize - 1); // sample variance

double meanOf(EvaluationParameters::Population population, int index)
{
    double sum = 0.0;
    for (const EvaluationParameters* member : population)
        sum += member->getTunable(index);
    return sum * MeanFactor;
}

} // namespace

std::int32_t* EvaluationParameters::tunableField(int index)
{
    if (index < 0 || index >= TunableCount)
        return nullptr;
    if (index < FirstIsolatedIndex)
        return &(this->*scalarFields[index]);
    if (index < FirstIsolatedIndex + IsolatedCount)
        return &isolatedPawn[index - FirstIsolatedIndex];
    return &(this->*scalarFields[index - IsolatedCount]);
}

const std::int32_t* EvaluationParameters::tunableField(int index) const
{
    return const_cast<EvaluationParameters*>(this)->tunableField(index);
}

int EvaluationParameters::getTunable(int index) const
{
    const std::int32_t* field = tunableField(index);
    return field ? *field : 0;
}

void EvaluationParameters::setTunable(int index, double value)
{
    std::int32_t* field = tunableField(index);
    if (!field)
        return;
    double rounded = std::floor(value);
    if (value - rounded > 0.5)
        rounded = std::ceil(value);
    // Compared as doubles so that huge values (and NaN, which fails both
    // tests and takes the lower bound) never reach an integer conversion.
    const TunableRange range = tunableRanges[index];
    if (rounded > range.high)
        *field = range.high;
    else if (rounded >= range.low)
        *field = static_cast<std::int32_t>(rounded);
    else
        *field = range.low;
}

void EvaluationParameters::randomize()
{
    for (int index = 0; index < TunableCount; ++index) {
        const TunableRange range = tunableRanges[index];
        *tunableField(index) = range.low + nextRandom() % (range.high - range.low + 1);
    }
}

EvaluationParameters EvaluationParameters::averageOf(Population population)
{
    EvaluationParameters average;
    for (int index = 0; index < TunableCount; ++index)
        average.setTunable(index, meanOf(population, index));
    return average;
}

EvaluationParameters EvaluationParameters::mutantOf(const EvaluationParameters& base,
                                                    Population population, double factor)
{
    EvaluationParameters mutant;
    for (int index = 0; index < TunableCount; ++index) {
        const double mean = meanOf(population, index);
        double squares = 0.0;
        for (const EvaluationParameters* member : population) {
            const double deviation = member->getTunable(index) - mean;
            squares += deviation * deviation;
        }
        const double deviation = std::sqrt(squares * VarianceFactor);
        const double u = nextRandom() * DrawScale;
        mutant.setTunable(index, base.getTunable(index) + (u - 0.5) * deviation * factor);
    }
    return mutant;
}

} // namespace vrnchess
