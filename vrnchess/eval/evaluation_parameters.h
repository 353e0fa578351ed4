#pragma once

#include <cstdint>
#include <span>

namespace vrnchess {

// The tuner, the population file and the statistics file address the weights
// by these indices, so their order is part of those formats.
constexpr int TunableCount = 35;
constexpr int PopulationSize = 50;

struct TunableRange {
    int low;
    int high;
};

// Allowed values per tunable index; enforced by setTunable and randomize only.
inline constexpr TunableRange tunableRanges[TunableCount] = {
    {-100, 0}, // 0 doubledPawn
    {-100, 0}, // 1 backwardPawn
    {0, 200},  // 2 passedPawnPerRank
    {0, 200},  // 3 passedPawnFreePath
    {0, 100},  // 4 rookHalfOpenFile
    {0, 100},  // 5 rookOpenFile
    {0, 100},  // 6 rookOnSeventh
    {0, 100},  // 7 bishopLineOnHeavyPiece
    {0, 100},  // 8 rookLineOnQueenOrKing
    {0, 100},  // 9 knightNearEnemyOpening
    {0, 100},  // 10 knightNearEnemy
    {0, 100},  // 11 knightOutpost
    {-100, 0}, // 12 knightKingDistance
    {0, 100},  // 13 bishopEndgame
    {0, 100},  // 14 bishopKingZone
    {-100, 0}, // 15 hangingPiece
    {-100, 0}, // 16 hangingPieceEndgame
    {-100, 0}, // 17 pinnedPiece
    {-100, 0}, // 18 pinnedPieceEndgame
    {-100, 0}, // 19 isolatedPawn[0], file a
    {-100, 0}, // 20
    {-100, 0}, // 21
    {-100, 0}, // 22
    {-100, 0}, // 23
    {-100, 0}, // 24
    {-100, 0}, // 25
    {-100, 0}, // 26 isolatedPawn[7], file h
    {-100, 0}, // 27 shieldPawnAdvancedOne
    {-100, 0}, // 28 shieldPawnAdvancedMore
    {-100, 0}, // 29 shieldPawnMissing
    {-100, 0}, // 30 shieldNoEnemyPawn
    {-100, 0}, // 31 shieldEnemyPawnNear
    {-100, 0}, // 32 shieldEnemyPawnFar
    {-100, 0}, // 33 kingOpenFile
    {-100, 0}, // 34 kingAttacker
};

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
    // One generator draw per index, in index order, uniform over the range.
    void randomize();

    // A default set carrying the population's mean of every tunable weight.
    static EvaluationParameters averageOf(Population population);
    // A default set carrying `base`'s weights, each moved by
    // (u - 0.5) * factor * the weight's sample standard deviation over the
    // population, u uniform in 0..1; one generator draw per index. `base` may
    // be a member of the population.
    static EvaluationParameters mutantOf(const EvaluationParameters& base, Population population,
                                         double factor);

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

private:
    // The field of a tunable index; null outside 0..34.
    std::int32_t* tunableField(int index);
    const std::int32_t* tunableField(int index) const;
};

} // namespace vrnchess
