// Weight sets: defaults, the tunable index, rounding and clamping, and the
// population operations the tuner and the test match build sets with.
#include "vrnchess/eval/evaluation_parameters.h"

#include "vrnchess/board/random.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace vrnchess {
namespace {

// The fields in declaration order; tunable index i is entry i + 6.
std::vector<std::int32_t*> fieldsInOrder(EvaluationParameters& p)
{
    // Every pointer leads into p itself, so p has to outlive the vector. The first six entries are
    // the piece values; the other 19 here are tunables 0 to 18.
    std::vector<std::int32_t*> fields = {
        &p.pawnValue, &p.knightValue, &p.bishopValue, &p.rookValue, &p.queenValue, &p.kingValue,
        &p.doubledPawn, &p.backwardPawn, &p.passedPawnPerRank, &p.passedPawnFreePath,
        &p.rookHalfOpenFile, &p.rookOpenFile, &p.rookOnSeventh, &p.bishopLineOnHeavyPiece,
        &p.rookLineOnQueenOrKing, &p.knightNearEnemyOpening, &p.knightNearEnemy, &p.knightOutpost,
        &p.knightKingDistance, &p.bishopEndgame, &p.bishopKingZone, &p.hangingPiece,
        &p.hangingPieceEndgame, &p.pinnedPiece, &p.pinnedPieceEndgame};
    // The eight files of isolatedPawn take tunable indices 19 to 26, which leaves 27 to 34 for the
    // shelter and king weights pushed after them.
    for (std::int32_t& element : p.isolatedPawn)
        fields.push_back(&element);
    for (std::int32_t* field : {&p.shieldPawnAdvancedOne, &p.shieldPawnAdvancedMore, &p.shieldPawnMissing,
                                &p.shieldNoEnemyPawn, &p.shieldEnemyPawnNear, &p.shieldEnemyPawnFar,
                                &p.kingOpenFile, &p.kingAttacker})
        fields.push_back(field);
    return fields;
}

// Distance between a tunable index and its entry in fieldsInOrder, because the six piece values
// come first and have no index of their own.
constexpr int PieceValueCount = 6;

TEST(EvaluationParameters, DefaultsInDeclarationOrder)
{
    EvaluationParameters p;
    // Laid out in the same groups as fieldsInOrder: six piece values, 19 single weights, the eight
    // isolated-pawn files, then the eight shelter and king weights.
    const std::int32_t defaults[] = {100, 330, 330, 520, 980, 0,
                                     -10, -8, 20, 20, 10, 15, 20, 5, 5, 1, 2, 5, -1, 10, 5, -5, -20, -5, -20,
                                     -12, -14, -16, -20, -20, -16, -14, -12,
                                     -10, -20, -25, -15, -10, -5, -10, -50};
    const std::vector<std::int32_t*> fields = fieldsInOrder(p);
    // Has to be an ASSERT: with more fields than defaults, the loop below would read past the end
    // of the array.
    ASSERT_EQ(fields.size(), std::size(defaults));
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(*fields[i], defaults[i]) << "field " << i;
}

TEST(EvaluationParameters, TunableIndexAddressesTheFieldSevenOn)
{
    EvaluationParameters p;
    const std::vector<std::int32_t*> fields = fieldsInOrder(p);
    for (int index = 0; index < TunableCount; ++index) {
        // A value inside the range that no other index holds afterwards.
        const Tunable& range = tunables[index];
        // Gives 51 to 85, or -51 to -85 for a penalty, so all magnitudes fit within 100. No
        // tunable default goes beyond 50 in size, so a write that never arrived shows as well.
        const int value = range.low < 0 ? -(index + 51) : index + 51;
        p.setTunable(index, value);
        // Reads the field directly. Going through getTunable alone would not notice two swapped
        // table entries, since the setter and the getter would go wrong together.
        EXPECT_EQ(*fields[index + PieceValueCount], value) << "index " << index;
        EXPECT_EQ(p.getTunable(index), value) << "index " << index;
    }
    // The piece values are not tunable.
    EXPECT_EQ(p.pawnValue, 100);
    EXPECT_EQ(p.kingValue, 0);
}

// Penalties range over -100..0, bonuses over 0..100, the two passed-pawn
// bonuses over 0..200.
TEST(EvaluationParameters, RangesFollowTheSignOfTheDefault)
{
    const EvaluationParameters p;
    for (int index = 0; index < TunableCount; ++index) {
        const Tunable& range = tunables[index];
        // No tunable weight defaults to 0, so the sign alone separates penalties from bonuses;
        // even the -1 of knightKingDistance counts as a penalty.
        const bool penalty = p.getTunable(index) < 0;
        const int high = penalty ? 0 : index == 2 || index == 3 ? 200 : 100;
        EXPECT_EQ(range.low, penalty ? -100 : 0) << "index " << index;
        EXPECT_EQ(range.high, high) << "index " << index;
    }
}

struct RoundingCase {
    int index;
    double value;
    int stored;
};

TEST(EvaluationParameters, SetTunableRoundsHalfDownThenClamps)
{
    // Rounding takes the floor and goes up only when the fraction exceeds one half: -2.5 has floor
    // -3 and fraction 0.5 and stays at -3, while -2.4 has fraction 0.6 and becomes -2. The
    // infinities and 1e300 fit no 32-bit integer, and converting such a double is undefined in
    // C++, so they must be limited while still floating point.
    const RoundingCase cases[] = {
        {2, 250.0, 200},  // above the range
        {12, 3.0, 0},     // above a range ending at 0
        {0, -100.7, -100}, // floor -101, fraction 0.3: -101, clamped
        {0, -250.0, -100},
        {5, 7.5, 7},      // an exact half goes down
        {5, 7.51, 8},
        {5, 7.49, 7},
        {5, 2.6, 3},
        {33, -2.5, -3},   // down, not towards zero
        {33, -2.4, -2},
        {33, -2.6, -3},
        {34, -0.5, -1},
        {34, -0.2, 0},
        {2, 0.5, 0},
        {2, 199.6, 200},
        {2, 200.4, 200},
        {2, -0.4, 0},
        {2, std::numeric_limits<double>::infinity(), 200},
        {2, -std::numeric_limits<double>::infinity(), 0},
        {2, 1e300, 200},
        {2, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const RoundingCase& c : cases) {
        // A fresh set for each case. No expected value equals the default of its index, so a call
        // that stored nothing would fail here.
        EvaluationParameters p;
        p.setTunable(c.index, c.value);
        EXPECT_EQ(p.getTunable(c.index), c.stored) << "setTunable(" << c.index << ", " << c.value << ")";
    }
}

TEST(EvaluationParameters, IndicesOutsideTheTableAreIgnored)
{
    EvaluationParameters p;
    const EvaluationParameters defaults;
    // 35 is the first index past the table. The two integer limits would overflow in careless
    // index arithmetic.
    for (int index : {-1, 35, 40, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        p.setTunable(index, 1.0);
        EXPECT_EQ(p.getTunable(index), 0);
    }
    // Compares whole sets, so a stray write to a neighbouring field shows too: six entries on,
    // index -1 would land on kingValue and turn its 0 into 1.
    EXPECT_EQ(p, defaults);
}

TEST(EvaluationParameters, CopiesAreIndependent)
{
    EvaluationParameters original;
    original.setTunable(7, 42.0);
    EvaluationParameters copy(original);
    EXPECT_EQ(copy, original);
    original.setTunable(7, 1.0);
    EXPECT_EQ(copy.getTunable(7), 42);
    copy = original;
    EXPECT_EQ(copy.getTunable(7), 1);
}

// One generator draw per index in index order, low + draw mod the range's size.
TEST(EvaluationParameters, RandomizeDrawsEachIndexInOrder)
{
    for (std::uint32_t seed : {1u, 7u, 123456789u}) {
        EvaluationParameters p;
        testLine().random.seed(seed);
        p.randomize(testLine().random);
        // The draw that follows randomize marks how far the generator has moved. The replay below
        // takes 35 draws from the same seed, and its next one must match this.
        const int next = testLine().random.next();
        testLine().random.seed(seed);
        for (int index = 0; index < TunableCount; ++index) {
            const Tunable& range = tunables[index];
            // A range of -100..0 holds 101 values, hence the + 1; without it the upper end could
            // never be drawn.
            EXPECT_EQ(p.getTunable(index), range.low + testLine().random.next() % (range.high - range.low + 1));
        }
        EXPECT_EQ(testLine().random.next(), next) << "randomize draws exactly 35 numbers";
        EXPECT_EQ(p.pawnValue, 100);
        EXPECT_EQ(p.queenValue, 980);
    }
}

// The population in the shape the tools keep it: members on the heap.
struct Population {
    // Owns the sets; the pointers in members stay valid only as long as this object lives.
    std::array<std::unique_ptr<EvaluationParameters>, PopulationSize> owned;
    // Non-owning view of the same sets, in the form averageOf and mutantOf take.
    std::array<EvaluationParameters*, PopulationSize> members;

    Population()
    {
        for (int i = 0; i < PopulationSize; ++i) {
            owned[i] = std::make_unique<EvaluationParameters>();
            members[i] = owned[i].get();
        }
    }
};

TEST(EvaluationParameters, AverageOfDefaultSetsIsTheDefault)
{
    Population population;
    EXPECT_EQ(EvaluationParameters::averageOf(population.members), EvaluationParameters());
}

TEST(EvaluationParameters, AverageTakesTheMeanAndRoundsHalfDown)
{
    Population population;
    // With 50 members, 0 to 49 add up to 1225, so the mean is exactly 24.5. This puts both signs
    // on the half that must round down.
    for (int i = 0; i < PopulationSize; ++i) {
        population.members[i]->setTunable(0, -i);      // mean -24.5: -25
        population.members[i]->setTunable(2, i);       // mean 24.5: 24
        population.members[i]->setTunable(5, i < 25 ? 0 : 100); // mean 50
        population.members[i]->setTunable(34, i == 0 ? -100 : 0); // mean -2
        population.members[i]->pawnValue = 1; // never averaged
    }
    const EvaluationParameters average = EvaluationParameters::averageOf(population.members);
    EXPECT_EQ(average.getTunable(0), -25);
    EXPECT_EQ(average.getTunable(2), 24);
    EXPECT_EQ(average.getTunable(5), 50);
    EXPECT_EQ(average.getTunable(34), -2);
    EXPECT_EQ(average.getTunable(1), -8);
    // Every member holds 1 here, so 100 can only come from a default set.
    EXPECT_EQ(average.pawnValue, 100);
}

TEST(EvaluationParameters, MutantOfAnAgreeingPopulationCopiesTheBase)
{
    Population population;
    // The members now agree on every weight, so each deviation is zero and no factor can move the
    // mutant away from its base.
    for (EvaluationParameters* member : population.members)
        member->setTunable(3, 77.0);
    EvaluationParameters base;
    testLine().random.seed(99);
    // A random base differs from the population, which shows that the mutant is centred on the
    // base and not on the members' mean.
    base.randomize(testLine().random);
    base.pawnValue = 5; // piece values come from a default set, not from the base
    for (double factor : {0.0, 1.0, 1000.0}) {
        testLine().random.seed(2024);
        const EvaluationParameters mutant =
            EvaluationParameters::mutantOf(base, population.members, factor, testLine().random);
        // A draw is used for each index even when its deviation is zero, so the generator's later
        // sequence does not depend on how far the members agree.
        const int next = testLine().random.next();
        testLine().random.seed(2024);
        for (int i = 0; i < TunableCount; ++i)
            testLine().random.next();
        EXPECT_EQ(next, testLine().random.next()) << "35 draws consumed";
        for (int index = 0; index < TunableCount; ++index)
            EXPECT_EQ(mutant.getTunable(index), base.getTunable(index)) << "index " << index;
        EXPECT_EQ(mutant.pawnValue, 100);
    }
}

// Half the members at -20 and half at 0 give a sample deviation of
// sqrt(50 * 100 / 49) = 10.1015 for doubledPawn (index 0).
TEST(EvaluationParameters, MutantMovesByTheSampleDeviation)
{
    Population population;
    for (int i = 0; i < PopulationSize; ++i)
        population.members[i]->setTunable(0, i % 2 ? -20.0 : 0.0);
    EvaluationParameters base; // doubledPawn -10
    // Each member lies 10 from the mean of -10. Dividing by 50 instead of 49 would give exactly
    // 10, so this constant pins the sample form.
    const double deviation = 10.101525445522107;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        testLine().random.seed(seed);
        // Index 0 takes the first draw after seeding, so this is the same u that mutantOf uses for
        // doubledPawn.
        const double u = testLine().random.next() / 32767.0;
        testLine().random.seed(seed);
        const EvaluationParameters mutant =
            EvaluationParameters::mutantOf(base, population.members, 4.0, testLine().random);
        EvaluationParameters expected;
        // Goes through setTunable to get the same rounding and clamping. With u = 0 the value is
        // -30.2, stored as -30; with u = 1 it is 10.2, cut to 0.
        expected.setTunable(0, -10 + (u - 0.5) * deviation * 4.0);
        EXPECT_EQ(mutant.getTunable(0), expected.getTunable(0)) << "seed " << seed;
        EXPECT_LE(mutant.getTunable(0), -10 + 21); // at most half of 4 sd either way
        EXPECT_GE(mutant.getTunable(0), -10 - 21);
        // All members hold -8 here, so this weight must stay put while its neighbour moves.
        EXPECT_EQ(mutant.getTunable(1), -8);
    }
}

// A base taken from the population, as the tuner does.
TEST(EvaluationParameters, EveryProducedValueLiesInItsRange)
{
    // Seeded once; the members and all 100 mutants draw from this one sequence, which keeps the
    // run repeatable.
    testLine().random.seed(31337);
    Population population;
    for (EvaluationParameters* member : population.members)
        member->randomize(testLine().random);
    auto inRange = [](const EvaluationParameters& p) {
        for (int index = 0; index < TunableCount; ++index) {
            const int value = p.getTunable(index);
            if (value < tunables[index].low || value > tunables[index].high)
                return false;
        }
        return true;
    };
    for (const EvaluationParameters* member : population.members)
        EXPECT_TRUE(inRange(*member));
    EXPECT_TRUE(inRange(EvaluationParameters::averageOf(population.members)));
    for (int round = 0; round < 100; ++round) {
        // The base is itself a member and is overwritten after each round, so later mutants come
        // from a changing population. Each member is replaced twice, first with factor 1 and then
        // with factor 50, where steps can go far outside the ranges and only clamping holds them
        // in.
        EvaluationParameters* base = population.members[round % PopulationSize];
        const EvaluationParameters mutant =
            EvaluationParameters::mutantOf(*base, population.members, round < 50 ? 1.0 : 50.0, testLine().random);
        EXPECT_TRUE(inRange(mutant)) << "round " << round;
        *base = mutant;
    }
}

} // namespace
} // namespace vrnchess
