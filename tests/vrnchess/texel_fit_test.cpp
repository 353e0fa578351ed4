// The fit of the weights to game results and the positions it reads.
#include "tests/vrnchess/known_positions.h"

#include "vrnchess/board/random.h"
#include "vrnchess/eval/evaluation.h"
#include "vrnchess/tuning/game_generation.h"
#include "vrnchess/tuning/pgn_reader.h"
#include "vrnchess/tuning/texel_fit.h"
#include "vrnchess/tuning/tuning_positions.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace vrnchess {
namespace {

// A packed position evaluates exactly as the board it came from, the
// opening's terms included (they hang on the plies played).
TEST(TuningPositions, PackedPositionsEvaluateAsTheirBoards)
{
    EvaluationParameters weights;
    weights.knightNearEnemyOpening = 40; // makes the opening visible in the score
    auto evaluation = std::make_unique<Evaluation>(weights);
    auto board = std::make_unique<Board>();
    auto unpacked = std::make_unique<Board>();
    for (const char* fen : testing_support::perftFens) {
        for (const int plies : {0, 19, 20, 300}) {
            ASSERT_TRUE(board->loadFen(fen));
            board->historyCount = plies > 255 ? 255 : plies;
            const TuningPosition packed = packPosition(*board, plies, GameResult::Draw);
            unpackPosition(packed, *unpacked);
            EXPECT_EQ(evaluation->evaluate(*unpacked), evaluation->evaluate(*board)) << fen << " plies " << plies;
            EXPECT_EQ(packPosition(*unpacked, plies, GameResult::Draw), packed);
        }
    }
}

std::vector<ReadGame> someGames(int count)
{
    GenerationSettings settings;
    settings.limits.nodes = 400;
    settings.plyLimit = 120;
    settings.threads = 2;
    std::ostringstream out;
    generateGames(
        settings, 0, count,
        [&](const std::string& game) {
            out << game;
            return true;
        },
        [](const GenerationProgress&) {});
    std::istringstream in(out.str());
    PgnReader reader(in);
    std::vector<ReadGame> games;
    for (ReadGame game; reader.next(game);)
        games.push_back(game);
    return games;
}

// Only quiet positions past the opening's plies, never one in check, each
// with its game's result; the same games always give the same positions.
TEST(TuningPositions, ExtractsQuietPositionsWithTheirResults)
{
    const std::vector<ReadGame> games = someGames(6);
    ASSERT_EQ(games.size(), 6u);
    auto search = std::make_unique<Search>(testLine(), EvaluationParameters{});
    auto board = std::make_unique<Board>();
    auto check = std::make_unique<Board>();
    PositionFilter filter;
    filter.skipPlies = 12;
    std::vector<TuningPosition> first, second;
    for (const ReadGame& game : games) {
        const std::size_t before = first.size();
        extractPositions(game, filter, *search, *board, first);
        ASSERT_GT(first.size(), before);
        EXPECT_LT(first.size() - before, game.moves.size());
        for (std::size_t i = before; i < first.size(); ++i) {
            EXPECT_GE(first[i].plies, 12);
            EXPECT_EQ(first[i].result, game.result == GameResult::WhiteWins ? 2 : game.result == GameResult::Draw ? 1 : 0);
            unpackPosition(first[i], *check);
            EXPECT_FALSE(check->inCheck());
        }
    }
    testLine().random.seed(777);
    auto other = std::make_unique<Search>(testLine(), EvaluationParameters{});
    for (const ReadGame& game : games)
        extractPositions(game, filter, *other, *board, second);
    EXPECT_EQ(first, second);
}

// The error is the mean squared difference between results and the
// logistic of the scores, computed here position by position from boards,
// by the evaluation the fit was given: the extended terms, when chosen,
// score in every position.
TEST(TexelFit, ErrorIsTheMeanSquaredDifferenceOnAnyNumberOfThreads)
{
    for (const EvaluationRules& rules : {EvaluationRules::classic(), EvaluationRules::extended()}) {
        std::vector<TuningPosition> positions;
        auto board = std::make_unique<Board>();
        auto evaluation = std::make_unique<Evaluation>(EvaluationParameters{});
        evaluation->rules = rules;
        double expected = 0.0;
        int n = 0;
        for (const char* fen : testing_support::perftFens) {
            ASSERT_TRUE(board->loadFen(fen));
            if (board->inCheck())
                continue;
            board->historyCount = 40;
            const GameResult result = static_cast<GameResult>(n % 3);
            positions.push_back(packPosition(*board, 40, result));
            const int score = evaluation->evaluate(*board);
            const double white = board->sideToMove == White ? score : -score;
            const double points = result == GameResult::WhiteWins ? 1.0 : result == GameResult::Draw ? 0.5 : 0.0;
            const double predicted = 1.0 / (1.0 + std::pow(10.0, -1.3 * white / 400.0));
            expected += (points - predicted) * (points - predicted);
            ++n;
        }
        expected /= n;
        const char* name = rules.extendedTerms ? "extended" : "classic";
        for (const int threads : {1, 3, 64})
            EXPECT_NEAR(TexelFit(positions, threads, rules).error(EvaluationParameters{}, 1.3), expected, 1e-12)
                << name << ", " << threads << " threads";
        EXPECT_EQ(TexelFit({}, 2, rules).error(EvaluationParameters{}, 1.0), 0.0) << name;
    }
    // Not the same error for both, or the test above could not tell them apart.
    std::vector<TuningPosition> positions;
    auto board = std::make_unique<Board>();
    for (const char* fen : testing_support::perftFens) {
        ASSERT_TRUE(board->loadFen(fen));
        positions.push_back(packPosition(*board, 40, GameResult::Draw));
    }
    EXPECT_NE(TexelFit(positions, 1).error(EvaluationParameters{}, 1.3),
              TexelFit(positions, 1, EvaluationRules::extended()).error(EvaluationParameters{}, 1.3));
}

// Results drawn from a known weight set: the fit of k finds the scale the
// results were drawn with, and the search moves a weight that the defaults
// have wrong towards the value the results came from, lowering the error at
// every pass and keeping every weight in its range.
TEST(TexelFit, RecoversTheWeightTheResultsCameFrom)
{
    const std::vector<ReadGame> games = someGames(16);
    auto search = std::make_unique<Search>(testLine(), EvaluationParameters{});
    auto board = std::make_unique<Board>();
    std::vector<TuningPosition> positions;
    PositionFilter filter;
    filter.skipPlies = 8;
    for (const ReadGame& game : games)
        extractPositions(game, filter, *search, *board, positions);
    ASSERT_GT(positions.size(), 500u);

    EvaluationParameters truth;
    truth.doubledPawn = -60;
    truth.rookOpenFile = 70;
    auto evaluation = std::make_unique<Evaluation>(truth);
    const double k = 1.5;
    // Each position eight times, each a win or a loss drawn with the
    // truth's prediction as the chance of a win.
    std::vector<TuningPosition> labelled;
    std::uint32_t state = 99;
    for (const TuningPosition& position : positions) {
        unpackPosition(position, *board);
        const int score = evaluation->evaluate(*board);
        const double white = position.sideToMove == White ? score : -score;
        const double p = 1.0 / (1.0 + std::pow(10.0, -k * white / 400.0));
        for (int copy = 0; copy < 8; ++copy) {
            state = state * 1103515245u + 12345u;
            const double u = ((state >> 8) & 0xFFFF) / 65536.0;
            TuningPosition drawn = position;
            drawn.result = u < p ? 2 : 0;
            labelled.push_back(drawn);
        }
    }
    const TexelFit fit(labelled, 4);
    const double fittedK = fit.fitScale(truth);
    EXPECT_NEAR(fittedK, k, 0.3);

    TexelState state0;
    state0.k = fittedK;
    state0.step = 8;
    double last = fit.error(state0.weights, state0.k);
    texelSearch(fit, state0, 12, [&](const TexelState& now, int) {
        EXPECT_LE(now.error, last);
        last = now.error;
        for (int i = 0; i < TunableCount; ++i) {
            EXPECT_GE(now.weights.getTunable(i), tunables[i].low);
            EXPECT_LE(now.weights.getTunable(i), tunables[i].high);
        }
    });
    EXPECT_LT(last, fit.error(EvaluationParameters{}, fittedK));
    EXPECT_LT(state0.weights.doubledPawn, -30) << "from -10 towards -60";
    EXPECT_GT(state0.weights.rookOpenFile, 25) << "from 15 towards 70";
}

} // namespace
} // namespace vrnchess
