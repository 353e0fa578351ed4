// The network evaluation: accumulators kept move by move against those
// computed afresh, the vector sum against the portable one, colour
// symmetry, the engine's integers against the trainer's floats, and the
// file's refusals.
#include "vrnchess/eval/accumulator.h"
#include "vrnchess/eval/embedded_network.h"
#include "vrnchess/eval/network_evaluation.h"
#include "vrnchess/eval/network_file.h"

#include "tools/vrntrain/float_network.h"
#include "tools/vrntrain/training_set.h"
#include "vrnchess/board/board.h"
#include "vrnchess/movegen/move_generator.h"

#include "known_positions.h"
#include "mirrored_fen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

using testing_support::mirroredFen;
using testing_support::perftFens;

// Weights of the sizes a trained network has, drawn from `seed`.
std::shared_ptr<Network> randomNetwork(std::uint32_t seed)
{
    std::mt19937 random(seed);
    auto network = std::make_shared<Network>();
    std::uniform_int_distribution<int> first(-60, 60), bias(-40, 200), output(-NetworkOutputWeightLimit,
                                                                           NetworkOutputWeightLimit);
    for (auto& row : network->inputWeights)
        for (std::int16_t& w : row)
            w = static_cast<std::int16_t>(first(random));
    for (std::int16_t& b : network->inputBias)
        b = static_cast<std::int16_t>(bias(random));
    for (auto& side : network->outputWeights)
        for (std::int16_t& w : side)
            w = static_cast<std::int16_t>(output(random));
    network->outputBias = 12345;
    return network;
}

std::unique_ptr<Board> boardFrom(const std::string& fen)
{
    auto board = std::make_unique<Board>();
    std::string error;
    EXPECT_TRUE(board->loadFen(fen, &error)) << fen << ": " << error;
    return board;
}

std::vector<Move> legalMoves(Board& board)
{
    MoveList list;
    generateMoves(board, list);
    std::vector<Move> legal;
    for (int i = 0; i < list.count; ++i) {
        board.makeMove(list.moves[i]);
        if (!board.opponentInCheck())
            legal.push_back(list.moves[i]);
        board.unmakeMove();
    }
    return legal;
}

Accumulator freshAccumulator(const Network& network, const Board& board)
{
    Accumulator fresh;
    refreshAccumulator(network, board, fresh);
    return fresh;
}

// Every legal move of positions with castling, en passant, promotions and
// captures by promotion: the columns it changes give what a count afresh
// gives after it.
TEST(NetworkAccumulator, EachMoveChangesTheColumnsARefreshFinds)
{
    const auto network = randomNetwork(1);
    int castles = 0, enPassant = 0, promotions = 0, promotionCaptures = 0;
    for (const char* fen : perftFens) {
        auto board = boardFrom(fen);
        const Accumulator before = freshAccumulator(*network, *board);
        for (const Move& m : legalMoves(*board)) {
            Accumulator after;
            applyMove(*network, before, m, after);
            board->makeMove(m);
            EXPECT_EQ(after, freshAccumulator(*network, *board)) << fen << " " << int(m.from) << "-" << int(m.to);
            board->unmakeMove();
            castles += m.castling != 0;
            enPassant += m.pieceType == Pawn && m.isCapture && m.targetColor == NoColor;
            promotions += m.isPromotion && !m.isCapture;
            promotionCaptures += m.isPromotion && m.isCapture;
        }
    }
    EXPECT_GT(castles, 0);
    EXPECT_GT(enPassant, 0);
    EXPECT_GT(promotions, 0);
    EXPECT_GT(promotionCaptures, 0);
}

// Random walks of makes, unmakes and null moves from each position, as a
// search goes down and back up: the evaluation's stack gives the
// accumulator of every position it reaches exactly, whether brought up to
// date over several moves or computed afresh.
TEST(NetworkAccumulator, RandomWalksOfMakesAndUnmakesMatchARefresh)
{
    const auto network = randomNetwork(2);
    std::mt19937 random(7);
    NetworkEvaluation evaluation(network);
    int checked = 0;
    for (const char* fen : perftFens) {
        auto board = boardFrom(fen);
        for (int step = 0; step < 300; ++step) {
            const std::vector<Move> moves = legalMoves(*board);
            const int roll = static_cast<int>(random() % 10);
            if ((roll < 3 || moves.empty()) && board->historyCount > 0) {
                board->unmakeMove();
            } else if (roll == 3 && !board->inCheck()) {
                board->makeNullMove();
            } else if (!moves.empty()) {
                board->makeMove(moves[random() % moves.size()]);
            }
            // Not every position is scored, as in a search: the stack must
            // catch up over the moves between.
            if (random() % 3 == 0) {
                ASSERT_EQ(evaluation.accumulatorOf(*board), freshAccumulator(*network, *board)) << fen << " step " << step;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// The vector code sums in 32-bit lanes: at the extremes of every unit and
// weight the lanes must not wrap, or builds with other instructions would
// score otherwise.
TEST(NetworkAccumulator, TheVectorSumEqualsThePortableOneEvenAtTheExtremes)
{
    auto network = randomNetwork(3);
    std::mt19937 random(11);
    Accumulator accumulator;
    for (int round = 0; round < 200; ++round) {
        const bool extreme = round < 4;
        for (int side = 0; side < 2; ++side)
            for (int j = 0; j < NetworkHidden; ++j) {
                accumulator.values[side][j] = extreme ? std::int16_t{32767}
                                                      : static_cast<std::int16_t>(static_cast<int>(random() % 700) - 200);
                if (extreme)
                    network->outputWeights[side][j]
                        = static_cast<std::int16_t>(round % 2 ? NetworkOutputWeightLimit : -NetworkOutputWeightLimit);
            }
        EXPECT_EQ(activationSum(*network, accumulator.values[0], accumulator.values[1]),
                  portableActivationSum(*network, accumulator.values[0], accumulator.values[1]));
    }
    for (int side = 0; side < 2; ++side)
        for (int j = 0; j < NetworkHidden; ++j) {
            accumulator.values[side][j] = NetworkActivationScale;
            network->outputWeights[side][j] = NetworkOutputWeightLimit;
        }
    const std::int64_t most = std::int64_t{2} * NetworkHidden * NetworkActivationScale * NetworkActivationScale
                              * NetworkOutputWeightLimit;
    EXPECT_EQ(activationSum(*network, accumulator.values[0], accumulator.values[1]), most);
}

// A position and its colour mirror with the other side to move are the
// same position for the side to move: the inputs see it alike.
TEST(NetworkEvaluation, MirroredPositionsScoreAlike)
{
    const auto network = randomNetwork(4);
    NetworkEvaluation evaluation(network);
    NetworkEvaluation mirrorEvaluation(network);
    std::vector<int> scores;
    for (const char* fen : perftFens) {
        const auto board = boardFrom(fen);
        const auto mirrored = boardFrom(mirroredFen(fen));
        const int score = evaluation.evaluate(*board);
        EXPECT_EQ(score, mirrorEvaluation.evaluate(*mirrored)) << fen;
        scores.push_back(score);
    }
    // Not one score for all: the symmetry would then hold for nothing.
    EXPECT_NE(*std::min_element(scores.begin(), scores.end()), *std::max_element(scores.begin(), scores.end()));
}

// The engine's integer score against the trainer's float forward pass:
// on the floats the integers stand for it is the same but for the last
// divisions' truncation, and on the floats the trainer quantised it is off
// by no more than the rounding of each weight to its scale can make it.
TEST(NetworkEvaluation, TheIntegerScoreIsTheTrainersWithinTheScalesRounding)
{
    using vrntrain::FloatNetwork;
    std::mt19937_64 random(5);
    FloatNetwork floats;
    floats.initialise(random);
    // Biases that put the units in the activation's range, and output
    // weights of a trained network's size, so that the scores mean something.
    std::uniform_real_distribution<float> bias(0.0f, 0.8f), output(-0.6f, 0.6f);
    for (std::size_t i = FloatNetwork::InputBias; i < FloatNetwork::OutputWeights; ++i)
        floats.parameters[i] = bias(random);
    for (std::size_t i = FloatNetwork::OutputWeights; i < FloatNetwork::OutputBias; ++i)
        floats.parameters[i] = output(random);
    floats.parameters[FloatNetwork::OutputBias] = 0.1f;
    const auto network = std::make_shared<Network>(vrntrain::quantise(floats));
    const FloatNetwork stoodFor = vrntrain::dequantise(*network);
    NetworkEvaluation evaluation(network);
    double largest = 0.0;
    for (const char* fen : perftFens) {
        const auto board = boardFrom(fen);
        const vrntrain::TrainingPosition position = vrntrain::trainingPositionOf(*board, 0, 0.5f);
        const int engine = evaluation.evaluate(*board);
        EXPECT_NEAR(engine, vrntrain::forwardCentipawns(stoodFor, position), 1.5) << fen;

        // A unit's sum is off by half a step for each of its columns and
        // its bias; its square by twice that times the unit, and more; each
        // output weight by half a step.
        float sums[2][NetworkHidden];
        vrntrain::accumulate(floats, position, sums[0], sums[1]);
        const float sumError = (position.count + 1) * 0.5f / NetworkActivationScale;
        double bound = 0.5 / (double{NetworkActivationScale} * NetworkOutputScale);
        for (int side = 0; side < 2; ++side)
            for (int j = 0; j < NetworkHidden; ++j) {
                const float* perspective = sums[side == 0 ? position.blackToMove : position.blackToMove ^ 1];
                const float a = std::clamp(perspective[j], 0.0f, 1.0f);
                const float w = floats.parameters[FloatNetwork::OutputWeights + side * NetworkHidden + j];
                bound += std::abs(w) * std::min(1.0f, (2 * a + sumError) * sumError)
                         + (a + sumError) * (a + sumError) * 0.5 / NetworkOutputScale;
            }
        const float trainer = vrntrain::forwardCentipawns(floats, position);
        EXPECT_NEAR(engine, trainer, bound * NetworkScoreScale + 1) << fen;
        largest = std::max(largest, std::abs(double{trainer}));
    }
    EXPECT_GT(largest, 100.0);
}

// ---------------------------------------------------------------------------
// The file.

TEST(NetworkFile, ANetworkReadsBackAsItWasWritten)
{
    const auto network = randomNetwork(6);
    const NetworkRead read = parseNetwork(networkBytes(*network));
    ASSERT_TRUE(read.network) << read.error;
    EXPECT_EQ(*read.network, *network);

    std::string error;
    EXPECT_TRUE(embeddedNetwork(&error)) << error;
}

void putWord(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The checksum made right again after a change, so that only the change is refused.
void sealed(std::vector<unsigned char>& bytes)
{
    const std::uint64_t sum = networkChecksum({bytes.data(), bytes.size() - 8});
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + i] = static_cast<unsigned char>(sum >> (8 * i));
}

TEST(NetworkFile, AFileThatDoesNotFitIsRefusedWithItsReason)
{
    const std::vector<unsigned char> good = networkBytes(*randomNetwork(7));
    constexpr std::size_t OutputWeightsAt = 32 + (NetworkInputs * NetworkHidden + NetworkHidden) * 2;
    struct Case {
        const char* what;
        void (*spoil)(std::vector<unsigned char>&);
        const char* reason;
    };
    const Case cases[] = {
        {"empty", [](std::vector<unsigned char>& b) { b.clear(); }, "not a vrnchess network"},
        {"another magic", [](std::vector<unsigned char>& b) { b[0] = 'X'; }, "not a vrnchess network"},
        {"header cut", [](std::vector<unsigned char>& b) { b.resize(20); }, "truncated"},
        {"version", [](std::vector<unsigned char>& b) { putWord(b, 4, 2); }, "version 2, where this program plays 1"},
        {"shape", [](std::vector<unsigned char>& b) { putWord(b, 12, 512); }, "hidden units 512"},
        {"scale", [](std::vector<unsigned char>& b) { putWord(b, 20, 127); }, "first-layer scale 127"},
        {"truncated", [](std::vector<unsigned char>& b) { b.pop_back(); }, "truncated"},
        {"too long", [](std::vector<unsigned char>& b) { b.push_back(0); }, "too long"},
        {"a changed weight", [](std::vector<unsigned char>& b) { b[1000] ^= 1; }, "bad checksum"},
        {"an output weight beyond a byte",
         [](std::vector<unsigned char>& b) {
             b[OutputWeightsAt] = 200;
             b[OutputWeightsAt + 1] = 0;
             sealed(b);
         },
         "an output weight of 200"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        c.spoil(bytes);
        const NetworkRead read = parseNetwork(bytes);
        EXPECT_FALSE(read.network) << c.what;
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.what << ": " << read.error;
    }
}

} // namespace
} // namespace vrnchess
