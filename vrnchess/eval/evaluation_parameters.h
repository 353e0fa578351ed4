#pragma once

#include "vrnchess/board/random.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vrnchess {

// The tuner, the population file and the statistics file address the weights
// by these indices, so their order is part of those formats.
constexpr int TunableCount = 35;
constexpr int PopulationSize = 50;

// The weights of the static evaluation, in centipawns. The six piece values
// stay at their defaults everywhere in the program; the tools breed and store
// only the 35 tunable weights, tunable index i being the (i + 7)-th field.
// Constructing and copying store values as they are; only setTunable and
// randomize keep to the ranges.
class EvaluationParameters {
public:
    // The tuner and the test match hold their 50 members as pointers.
    using Population = std::span<const EvaluationParameters* const, PopulationSize>;

    EvaluationParameters() = default;
    EvaluationParameters(const EvaluationParameters&) = default;
    EvaluationParameters& operator=(const EvaluationParameters&) = default;
    bool operator==(const EvaluationParameters&) const = default;

    // 0 for an index outside 0..34.
    int getTunable(int index) const;
    // Rounds (an exact half goes down: 2.5 -> 2, -2.5 -> -3), clamps to the
    // index's range and stores; ignores an index outside 0..34.
    void setTunable(int index, double value);
    // One draw of `random` per index, in index order, uniform over the range.
    void randomize(RandomGenerator& random);

    // The population's mean of a tunable weight and its sample standard
    // deviation (over the 50 members, divided by 49).
    struct Spread {
        double mean;
        double deviation;
    };
    static Spread spreadOf(Population population, int index);

    // A default set carrying the population's mean of every tunable weight.
    static EvaluationParameters averageOf(Population population);
    // A default set carrying `base`'s weights, each moved by
    // (u - 0.5) * factor * the weight's sample standard deviation over the
    // population, u uniform in 0..1; one draw of `random` per index. `base`
    // may be a member of the population.
    static EvaluationParameters mutantOf(const EvaluationParameters& base, Population population,
                                         double factor, RandomGenerator& random);

    std::int32_t pawnValue = 100;
    std::int32_t knightValue = 330;
    std::int32_t bishopValue = 330;
    std::int32_t rookValue = 520;
    std::int32_t queenValue = 980;
    std::int32_t kingValue = 0;

    std::int32_t doubledPawn = -10;
    std::int32_t backwardPawn = -8;
    std::int32_t passedPawnPerRank = 20;
    std::int32_t passedPawnFreePath = 20;
    std::int32_t rookHalfOpenFile = 10;
    std::int32_t rookOpenFile = 15;
    std::int32_t rookOnSeventh = 20;
    std::int32_t bishopLineOnHeavyPiece = 5;
    std::int32_t rookLineOnQueenOrKing = 5;
    std::int32_t knightNearEnemyOpening = 1;
    std::int32_t knightNearEnemy = 2;
    std::int32_t knightOutpost = 5;
    std::int32_t knightKingDistance = -1;
    std::int32_t bishopEndgame = 10;
    std::int32_t bishopKingZone = 5;
    std::int32_t hangingPiece = -5;
    std::int32_t hangingPieceEndgame = -20;
    std::int32_t pinnedPiece = -5;
    std::int32_t pinnedPieceEndgame = -20;
    std::int32_t isolatedPawn[8] = {-12, -14, -16, -20, -20, -16, -14, -12};
    std::int32_t shieldPawnAdvancedOne = -10;
    std::int32_t shieldPawnAdvancedMore = -20;
    std::int32_t shieldPawnMissing = -25;
    std::int32_t shieldNoEnemyPawn = -15;
    std::int32_t shieldEnemyPawnNear = -10;
    std::int32_t shieldEnemyPawnFar = -5;
    std::int32_t kingOpenFile = -10;
    std::int32_t kingAttacker = -50;
};

// One tunable weight: its field's name, where it lives, and the values it may
// take (kept by setTunable and randomize only).
struct Tunable {
    std::string_view name;
    std::int32_t& (*field)(EvaluationParameters&);
    int low;
    int high;
};

namespace tunable_fields {
template <std::int32_t EvaluationParameters::*Field>
constexpr std::int32_t& scalar(EvaluationParameters& p) { return p.*Field; }
template <int File>
constexpr std::int32_t& isolatedPawn(EvaluationParameters& p) { return p.isolatedPawn[File]; }
} // namespace tunable_fields

// The 35 tunables in index order, the (i + 7)-th fields of the weight set.
inline constexpr Tunable tunables[TunableCount] = {
    {"doubledPawn", tunable_fields::scalar<&EvaluationParameters::doubledPawn>, -100, 0},
    {"backwardPawn", tunable_fields::scalar<&EvaluationParameters::backwardPawn>, -100, 0},
    {"passedPawnPerRank", tunable_fields::scalar<&EvaluationParameters::passedPawnPerRank>, 0, 200},
    {"passedPawnFreePath", tunable_fields::scalar<&EvaluationParameters::passedPawnFreePath>, 0, 200},
    {"rookHalfOpenFile", tunable_fields::scalar<&EvaluationParameters::rookHalfOpenFile>, 0, 100},
    {"rookOpenFile", tunable_fields::scalar<&EvaluationParameters::rookOpenFile>, 0, 100},
    {"rookOnSeventh", tunable_fields::scalar<&EvaluationParameters::rookOnSeventh>, 0, 100},
    {"bishopLineOnHeavyPiece", tunable_fields::scalar<&EvaluationParameters::bishopLineOnHeavyPiece>, 0, 100},
    {"rookLineOnQueenOrKing", tunable_fields::scalar<&EvaluationParameters::rookLineOnQueenOrKing>, 0, 100},
    {"knightNearEnemyOpening", tunable_fields::scalar<&EvaluationParameters::knightNearEnemyOpening>, 0, 100},
    {"knightNearEnemy", tunable_fields::scalar<&EvaluationParameters::knightNearEnemy>, 0, 100},
    {"knightOutpost", tunable_fields::scalar<&EvaluationParameters::knightOutpost>, 0, 100},
    {"knightKingDistance", tunable_fields::scalar<&EvaluationParameters::knightKingDistance>, -100, 0},
    {"bishopEndgame", tunable_fields::scalar<&EvaluationParameters::bishopEndgame>, 0, 100},
    {"bishopKingZone", tunable_fields::scalar<&EvaluationParameters::bishopKingZone>, 0, 100},
    {"hangingPiece", tunable_fields::scalar<&EvaluationParameters::hangingPiece>, -100, 0},
    {"hangingPieceEndgame", tunable_fields::scalar<&EvaluationParameters::hangingPieceEndgame>, -100, 0},
    {"pinnedPiece", tunable_fields::scalar<&EvaluationParameters::pinnedPiece>, -100, 0},
    {"pinnedPieceEndgame", tunable_fields::scalar<&EvaluationParameters::pinnedPieceEndgame>, -100, 0},
    {"isolatedPawn[0]", tunable_fields::isolatedPawn<0>, -100, 0},
    {"isolatedPawn[1]", tunable_fields::isolatedPawn<1>, -100, 0},
    {"isolatedPawn[2]", tunable_fields::isolatedPawn<2>, -100, 0},
    {"isolatedPawn[3]", tunable_fields::isolatedPawn<3>, -100, 0},
    {"isolatedPawn[4]", tunable_fields::isolatedPawn<4>, -100, 0},
    {"isolatedPawn[5]", tunable_fields::isolatedPawn<5>, -100, 0},
    {"isolatedPawn[6]", tunable_fields::isolatedPawn<6>, -100, 0},
    {"isolatedPawn[7]", tunable_fields::isolatedPawn<7>, -100, 0},
    {"shieldPawnAdvancedOne", tunable_fields::scalar<&EvaluationParameters::shieldPawnAdvancedOne>, -100, 0},
    {"shieldPawnAdvancedMore", tunable_fields::scalar<&EvaluationParameters::shieldPawnAdvancedMore>, -100, 0},
    {"shieldPawnMissing", tunable_fields::scalar<&EvaluationParameters::shieldPawnMissing>, -100, 0},
    {"shieldNoEnemyPawn", tunable_fields::scalar<&EvaluationParameters::shieldNoEnemyPawn>, -100, 0},
    {"shieldEnemyPawnNear", tunable_fields::scalar<&EvaluationParameters::shieldEnemyPawnNear>, -100, 0},
    {"shieldEnemyPawnFar", tunable_fields::scalar<&EvaluationParameters::shieldEnemyPawnFar>, -100, 0},
    {"kingOpenFile", tunable_fields::scalar<&EvaluationParameters::kingOpenFile>, -100, 0},
    {"kingAttacker", tunable_fields::scalar<&EvaluationParameters::kingAttacker>, -100, 0},
};

} // namespace vrnchess
