// The fit by gradient over a trace of the evaluation.
#include "tests/vrnchess/known_positions.h"

#include "vrnchess/board/random.h"
#include "vrnchess/eval/evaluation.h"
#include "vrnchess/eval/fitted_weights.h"
#include "vrnchess/tuning/label_generation.h"
#include "vrnchess/tuning/trace_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vrnchess {
namespace {

// Positions of a short game of the default players, with their labels.
const std::vector<LabelledPosition>& gamePositions()
{
    static const std::vector<LabelledPosition> positions = [] {
        LabelSettings settings;
        // Positions of the games the weights fitted here play.
        settings.configuration.network = nullptr;
        settings.limits.nodes = 400;
        settings.plyLimit = 160;
        std::vector<LabelledPosition> all;
        for (std::uint32_t game : {3u, 4u}) {
            const std::vector<LabelledPosition> some = labelledGame(settings, game);
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    }();
    return positions;
}

int whiteScore(Evaluation& evaluation, const LabelledPosition& position, Board& board)
{
    board.loadFen(position.fen());
    board.historyCount = 2 * (position.moveNumber - 1) + (board.sideToMove == Black ? 1 : 0);
    const int score = evaluation.evaluate(board);
    return board.sideToMove == White ? score : -score;
}

// At weights drawn anywhere in their ranges the trace scores each position
// as the evaluation does, to within the evaluation's rounding of the terms
// it scales, for both sets of terms and every weight of each, traced on one thread or several; at
// the reference weights exactly.
TEST(TraceFit, ScoresAsTheEvaluationAtAnyWeights)
{
    std::vector<LabelledPosition> positions = gamePositions();
    for (const char* fen : testing_support::perftFens) {
        Board board;
        ASSERT_TRUE(board.loadFen(fen));
        if (!board.inCheck())
            positions.push_back(LabelledPosition::of(board, 0, 3, 0, LabelledPosition::Result::Draw, 0));
    }
    ASSERT_GT(positions.size(), 100u);
    RandomGenerator random;
    random.seed(5);
    for (const EvaluationRules rules : {EvaluationRules::classic(), EvaluationRules::extended()}) {
        const EvaluationParameters reference = extendedFittedWeights();
        const int count = rules == EvaluationRules::extended() ? NamedWeightCount : TunableCount;
        // The scaled sums (the king's shelter, and with the extended terms
        // the passed pawns' and the king's danger) are each rounded once
        // over the weights they hold.
        const double tolerance = rules == EvaluationRules::extended() ? 4.0 : 2.0;
        const TraceFit trace(positions, 0.0, reference, rules, count, 1);
        const TraceFit onThreads(positions, 0.0, reference, rules, count, 3);
        ASSERT_EQ(trace.size(), positions.size());
        auto board = std::make_unique<Board>();
        for (int draw = 0; draw < 8; ++draw) {
            EvaluationParameters weights = reference;
            if (draw > 0)
                for (int i = 0; i < count; ++i)
                    weights.setNamedWeight(i, namedWeight(i).low +
                                                  random.next() % (namedWeight(i).high - namedWeight(i).low + 1));
            auto evaluation = std::make_unique<Evaluation>(weights);
            evaluation->rules = rules;
            const WeightVector vector = weightVectorOf(weights, count);
            for (std::size_t p = 0; p < positions.size(); ++p) {
                const int exact = whiteScore(*evaluation, positions[p], *board);
                if (draw == 0) {
                    EXPECT_EQ(trace.score(p, vector), exact) << positions[p].fen();
                }
                EXPECT_NEAR(trace.score(p, vector), exact, tolerance) << positions[p].fen() << " draw " << draw;
                EXPECT_EQ(onThreads.score(p, vector), trace.score(p, vector));
            }
        }
    }
}

// The error is the mean squared difference between the predicted points and
// the blend of the search score's predicted points (weight lambda) and the
// result.
TEST(TraceFit, ErrorIsTheDifferenceFromTheBlendedTarget)
{
    const std::vector<LabelledPosition> positions(gamePositions().begin(), gamePositions().begin() + 30);
    const EvaluationParameters reference;
    const double k = 1.2, lambda = 0.25;
    const TraceFit fit(positions, lambda, reference, EvaluationRules::classic(), TunableCount, 2);
    auto evaluation = std::make_unique<Evaluation>(reference);
    auto board = std::make_unique<Board>();
    const auto points = [k](double score) { return 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0)); };
    double sum = 0.0;
    for (const LabelledPosition& p : positions) {
        const double result = p.result == LabelledPosition::Result::WhiteWins   ? 1.0
                              : p.result == LabelledPosition::Result::BlackWins ? 0.0
                                                                                : 0.5;
        const double difference =
            points(whiteScore(*evaluation, p, *board)) - (lambda * points(p.score) + (1 - lambda) * result);
        sum += difference * difference;
    }
    EXPECT_NEAR(fit.error(fit.reference(), k), sum / static_cast<double>(positions.size()), 1e-9);
}

// Targets made from a known weight set (its static scores, lambda 1): the
// descent lowers the error nearly to nothing, keeps every
// weight in its range, and moves the weights the defaults have wrong to the
// values the targets came from.
TEST(TraceFit, DescentFindsTheWeightsTheTargetsCameFrom)
{
    EvaluationParameters truth;
    truth.doubledPawn = -60;
    truth.rookOpenFile = 70;
    truth.pinnedPiece = -40;
    auto evaluation = std::make_unique<Evaluation>(truth);
    auto board = std::make_unique<Board>();
    std::vector<LabelledPosition> positions = gamePositions();
    for (LabelledPosition& p : positions)
        p.score = static_cast<std::int16_t>(whiteScore(*evaluation, p, *board));
    const TraceFit fit(positions, 1.0, EvaluationParameters{}, EvaluationRules::classic(), TunableCount, 1);
    const double k = 1.0;
    const double start = fit.error(fit.reference(), k);
    const WeightVector fitted = fit.descend(fit.reference(), k, 1000, [](int, double) {});
    EXPECT_LT(fit.error(fitted, k), start / 100);
    for (int i = 0; i < TunableCount; ++i) {
        EXPECT_GE(fitted[static_cast<std::size_t>(i)], tunables[i].low);
        EXPECT_LE(fitted[static_cast<std::size_t>(i)], tunables[i].high);
    }
    const EvaluationParameters found = weightsOf(fitted, EvaluationParameters{});
    EXPECT_NEAR(found.doubledPawn, -60, 3);
    EXPECT_NEAR(found.rookOpenFile, 70, 3);
    EXPECT_NEAR(found.pinnedPiece, -40, 3);
}

} // namespace
} // namespace vrnchess
