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
    // The same for any named weight (namedWeight): the tunables' indices,
    // then the extended terms' from TunableCount on; out of 0..NamedWeightCount
    // - 1, 0 and nothing set.
    int getNamedWeight(int index) const;
    void setNamedWeight(int index, double value);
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

    // The weights of the extended terms (EvaluationRules::extended), which
    // the classic evaluation never reads; not tunables of the self-play
    // tools (see extendedTunables). Mobility by the number of squares a
    // piece reaches that no enemy pawn attacks and no own piece stands on.
    std::int32_t knightMobility[9] = {-30, -20, -8, -2, 3, 8, 13, 17, 20};
    std::int32_t bishopMobility[14] = {-20, -14, -8, -4, 0, 3, 6, 9, 12, 14, 16, 18, 19, 20};
    std::int32_t rookMobility[15] = {-14, -12, -10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10, 12, 14};
    std::int32_t queenMobility[28] = {-18, -16, -14, -12, -10, -8, -6, -4, -2, 0,  2,  4,  6,  8,
                                      10,  11,  12,  13,  14,  15,  16, 17, 18, 19, 20, 21, 22, 23};
    std::int32_t bishopPair = 30;
    std::int32_t tempo = 10; // for the side to move
    // The king's danger from the attacks on its zone, in percent of the
    // danger table (which grows with the square of the attack units).
    std::int32_t kingDanger = 100;
    // A passed pawn in the endgame by its rank, the fourth to the seventh,
    // and by the kings' distances to the square in front of it, each rank
    // it has come from the third; all scaled down as the enemy's pieces grow.
    std::int32_t passedEndgameRank[4] = {25, 63, 113, 175};
    std::int32_t passedEnemyKingDistance = 13;
    std::int32_t passedOwnKingDistance = 5;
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
template <auto Table, int Index>
constexpr std::int32_t& element(EvaluationParameters& p) { return (p.*Table)[Index]; }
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

// The weights of the extended terms by name, after the 35 tunables in
// weights files and fits (never in the self-play tools' files, whose
// formats hold the 35 alone).
constexpr int ExtendedTunableCount = 75;
inline constexpr Tunable extendedTunables[ExtendedTunableCount] = {
    {"knightMobility[0]", tunable_fields::element<&EvaluationParameters::knightMobility, 0>, -100, 100},
    {"knightMobility[1]", tunable_fields::element<&EvaluationParameters::knightMobility, 1>, -100, 100},
    {"knightMobility[2]", tunable_fields::element<&EvaluationParameters::knightMobility, 2>, -100, 100},
    {"knightMobility[3]", tunable_fields::element<&EvaluationParameters::knightMobility, 3>, -100, 100},
    {"knightMobility[4]", tunable_fields::element<&EvaluationParameters::knightMobility, 4>, -100, 100},
    {"knightMobility[5]", tunable_fields::element<&EvaluationParameters::knightMobility, 5>, -100, 100},
    {"knightMobility[6]", tunable_fields::element<&EvaluationParameters::knightMobility, 6>, -100, 100},
    {"knightMobility[7]", tunable_fields::element<&EvaluationParameters::knightMobility, 7>, -100, 100},
    {"knightMobility[8]", tunable_fields::element<&EvaluationParameters::knightMobility, 8>, -100, 100},
    {"bishopMobility[0]", tunable_fields::element<&EvaluationParameters::bishopMobility, 0>, -100, 100},
    {"bishopMobility[1]", tunable_fields::element<&EvaluationParameters::bishopMobility, 1>, -100, 100},
    {"bishopMobility[2]", tunable_fields::element<&EvaluationParameters::bishopMobility, 2>, -100, 100},
    {"bishopMobility[3]", tunable_fields::element<&EvaluationParameters::bishopMobility, 3>, -100, 100},
    {"bishopMobility[4]", tunable_fields::element<&EvaluationParameters::bishopMobility, 4>, -100, 100},
    {"bishopMobility[5]", tunable_fields::element<&EvaluationParameters::bishopMobility, 5>, -100, 100},
    {"bishopMobility[6]", tunable_fields::element<&EvaluationParameters::bishopMobility, 6>, -100, 100},
    {"bishopMobility[7]", tunable_fields::element<&EvaluationParameters::bishopMobility, 7>, -100, 100},
    {"bishopMobility[8]", tunable_fields::element<&EvaluationParameters::bishopMobility, 8>, -100, 100},
    {"bishopMobility[9]", tunable_fields::element<&EvaluationParameters::bishopMobility, 9>, -100, 100},
    {"bishopMobility[10]", tunable_fields::element<&EvaluationParameters::bishopMobility, 10>, -100, 100},
    {"bishopMobility[11]", tunable_fields::element<&EvaluationParameters::bishopMobility, 11>, -100, 100},
    {"bishopMobility[12]", tunable_fields::element<&EvaluationParameters::bishopMobility, 12>, -100, 100},
    {"bishopMobility[13]", tunable_fields::element<&EvaluationParameters::bishopMobility, 13>, -100, 100},
    {"rookMobility[0]", tunable_fields::element<&EvaluationParameters::rookMobility, 0>, -100, 100},
    {"rookMobility[1]", tunable_fields::element<&EvaluationParameters::rookMobility, 1>, -100, 100},
    {"rookMobility[2]", tunable_fields::element<&EvaluationParameters::rookMobility, 2>, -100, 100},
    {"rookMobility[3]", tunable_fields::element<&EvaluationParameters::rookMobility, 3>, -100, 100},
    {"rookMobility[4]", tunable_fields::element<&EvaluationParameters::rookMobility, 4>, -100, 100},
    {"rookMobility[5]", tunable_fields::element<&EvaluationParameters::rookMobility, 5>, -100, 100},
    {"rookMobility[6]", tunable_fields::element<&EvaluationParameters::rookMobility, 6>, -100, 100},
    {"rookMobility[7]", tunable_fields::element<&EvaluationParameters::rookMobility, 7>, -100, 100},
    {"rookMobility[8]", tunable_fields::element<&EvaluationParameters::rookMobility, 8>, -100, 100},
    {"rookMobility[9]", tunable_fields::element<&EvaluationParameters::rookMobility, 9>, -100, 100},
    {"rookMobility[10]", tunable_fields::element<&EvaluationParameters::rookMobility, 10>, -100, 100},
    {"rookMobility[11]", tunable_fields::element<&EvaluationParameters::rookMobility, 11>, -100, 100},
    {"rookMobility[12]", tunable_fields::element<&EvaluationParameters::rookMobility, 12>, -100, 100},
    {"rookMobility[13]", tunable_fields::element<&EvaluationParameters::rookMobility, 13>, -100, 100},
    {"rookMobility[14]", tunable_fields::element<&EvaluationParameters::rookMobility, 14>, -100, 100},
    {"queenMobility[0]", tunable_fields::element<&EvaluationParameters::queenMobility, 0>, -100, 100},
    {"queenMobility[1]", tunable_fields::element<&EvaluationParameters::queenMobility, 1>, -100, 100},
    {"queenMobility[2]", tunable_fields::element<&EvaluationParameters::queenMobility, 2>, -100, 100},
    {"queenMobility[3]", tunable_fields::element<&EvaluationParameters::queenMobility, 3>, -100, 100},
    {"queenMobility[4]", tunable_fields::element<&EvaluationParameters::queenMobility, 4>, -100, 100},
    {"queenMobility[5]", tunable_fields::element<&EvaluationParameters::queenMobility, 5>, -100, 100},
    {"queenMobility[6]", tunable_fields::element<&EvaluationParameters::queenMobility, 6>, -100, 100},
    {"queenMobility[7]", tunable_fields::element<&EvaluationParameters::queenMobility, 7>, -100, 100},
    {"queenMobility[8]", tunable_fields::element<&EvaluationParameters::queenMobility, 8>, -100, 100},
    {"queenMobility[9]", tunable_fields::element<&EvaluationParameters::queenMobility, 9>, -100, 100},
    {"queenMobility[10]", tunable_fields::element<&EvaluationParameters::queenMobility, 10>, -100, 100},
    {"queenMobility[11]", tunable_fields::element<&EvaluationParameters::queenMobility, 11>, -100, 100},
    {"queenMobility[12]", tunable_fields::element<&EvaluationParameters::queenMobility, 12>, -100, 100},
    {"queenMobility[13]", tunable_fields::element<&EvaluationParameters::queenMobility, 13>, -100, 100},
    {"queenMobility[14]", tunable_fields::element<&EvaluationParameters::queenMobility, 14>, -100, 100},
    {"queenMobility[15]", tunable_fields::element<&EvaluationParameters::queenMobility, 15>, -100, 100},
    {"queenMobility[16]", tunable_fields::element<&EvaluationParameters::queenMobility, 16>, -100, 100},
    {"queenMobility[17]", tunable_fields::element<&EvaluationParameters::queenMobility, 17>, -100, 100},
    {"queenMobility[18]", tunable_fields::element<&EvaluationParameters::queenMobility, 18>, -100, 100},
    {"queenMobility[19]", tunable_fields::element<&EvaluationParameters::queenMobility, 19>, -100, 100},
    {"queenMobility[20]", tunable_fields::element<&EvaluationParameters::queenMobility, 20>, -100, 100},
    {"queenMobility[21]", tunable_fields::element<&EvaluationParameters::queenMobility, 21>, -100, 100},
    {"queenMobility[22]", tunable_fields::element<&EvaluationParameters::queenMobility, 22>, -100, 100},
    {"queenMobility[23]", tunable_fields::element<&EvaluationParameters::queenMobility, 23>, -100, 100},
    {"queenMobility[24]", tunable_fields::element<&EvaluationParameters::queenMobility, 24>, -100, 100},
    {"queenMobility[25]", tunable_fields::element<&EvaluationParameters::queenMobility, 25>, -100, 100},
    {"queenMobility[26]", tunable_fields::element<&EvaluationParameters::queenMobility, 26>, -100, 100},
    {"queenMobility[27]", tunable_fields::element<&EvaluationParameters::queenMobility, 27>, -100, 100},
    {"bishopPair", tunable_fields::scalar<&EvaluationParameters::bishopPair>, 0, 200},
    {"tempo", tunable_fields::scalar<&EvaluationParameters::tempo>, 0, 100},
    {"kingDanger", tunable_fields::scalar<&EvaluationParameters::kingDanger>, 0, 400},
    {"passedEndgameRank[0]", tunable_fields::element<&EvaluationParameters::passedEndgameRank, 0>, 0, 400},
    {"passedEndgameRank[1]", tunable_fields::element<&EvaluationParameters::passedEndgameRank, 1>, 0, 400},
    {"passedEndgameRank[2]", tunable_fields::element<&EvaluationParameters::passedEndgameRank, 2>, 0, 400},
    {"passedEndgameRank[3]", tunable_fields::element<&EvaluationParameters::passedEndgameRank, 3>, 0, 400},
    {"passedEnemyKingDistance", tunable_fields::scalar<&EvaluationParameters::passedEnemyKingDistance>, 0, 100},
    {"passedOwnKingDistance", tunable_fields::scalar<&EvaluationParameters::passedOwnKingDistance>, 0, 100},
};

// Every named weight: the 35 tunables, then the extended terms' weights.
constexpr int NamedWeightCount = TunableCount + ExtendedTunableCount;
constexpr const Tunable& namedWeight(int index)
{
    return index < TunableCount ? tunables[index] : extendedTunables[index - TunableCount];
}

} // namespace vrnchess
