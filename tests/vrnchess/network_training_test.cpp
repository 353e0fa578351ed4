// The trainer: its reading of labelled positions, a run that learns and
// repeats itself from its seed, and a checkpoint it resumes from exactly.
#include "tools/vrntrain/checkpoint.h"
#include "tools/vrntrain/trainer.h"
#include "tools/vrntrain/training_set.h"

#include "vrnchess/board/board.h"
#include "vrnchess/eval/network.h"

#include "known_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vrntrain {
namespace {

// Takes training data from text lines to a trained network: a line is parsed into a position,
// positions gain file mirrors, epochs run over a set, and the state is written out and read back.
// The parsing and mirroring tests work through a board they load. The trainer tests build on one
// small labelled set, one group of settings and a starting network drawn from the settings' seed,
// so two runs can be compared parameter for parameter.
TEST(TrainingSet, ALineGivesThePositionAndItsLabelsFromTheSideToMove)
{
    vrnchess::Board scratch;
    TrainingPosition p;
    std::string error;
    ASSERT_TRUE(parseTrainingLine("4k3/8/8/8/8/8/8/4K2R b K - 0 1 | 350 | 1.0", scratch, p, error)) << error;
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.blackToMove, 1);
    // The line's labels are White's. Black is to move here, so 350 reads as -350 and a result of
    // 1.0 as 0.0.
    EXPECT_EQ(p.score(), -350.0f);
    EXPECT_EQ(p.result(), 0.0f);
    // The black king on e8 seen from White, and from Black as a king of its own on e1.
    const int blackKing = vrnchess::networkInput(vrnchess::White, vrnchess::Black, vrnchess::King, 60);
    // Searched for among the first count inputs, so the check does not depend on the order in
    // which pieces are listed.
    EXPECT_NE(std::find(p.inputs, p.inputs + p.count, blackKing), p.inputs + p.count);
    EXPECT_EQ(blackInputOf(blackKing), vrnchess::networkInput(vrnchess::Black, vrnchess::Black, vrnchess::King, 60));
    // Square 60 is 7 * 8 + 4, e8; with the ranks turned over it is 4, e1. A side's own pieces
    // start at offset 0, which leaves King * 64 + 4.
    EXPECT_EQ(blackInputOf(blackKing), vrnchess::King * 64 + 4);

    struct Case {
        const char* line;
        const char* reason;
    };
    for (const Case& c : {Case{"4k3/8/8/8/8/8/8/4K3 w - - 0 1 | 10", "expected FEN | score | result"},
                          Case{"4k3/8/8/8/8/8/8/4K3 w - - 0 1 | ten | 0.5", "score"},
                          Case{"4k3/8/8/8/8/8/8/4K3 w - - 0 1 | 10 | 2.0", "result"},
                          Case{"4k3/8/8/8/8/8/8/4K3 x - - 0 1 | 10 | 0.5", ""}}) {
        // Cleared so that a message left by the case before cannot pass for this one's. The last
        // case has an empty reason, found in any text, so there only a non-empty message is asked
        // for.
        error.clear();
        EXPECT_FALSE(parseTrainingLine(c.line, scratch, p, error)) << c.line;
        EXPECT_FALSE(error.empty()) << c.line;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
    }
}

// A FEN with every rank read from the other end, and its en-passant
// square with it; the other fields as they are.
std::string fileMirrored(const std::string& fen)
{
    const std::size_t end = fen.find(' ');
    std::string mirrored, rank;
    // The added slash ends the last rank too, so it goes through the same branch as the others.
    for (const char c : fen.substr(0, end) + "/") {
        if (c != '/') {
            // Putting each character in front reverses the rank: 4K2R becomes R2K4. A run of empty
            // squares is a single digit, so it survives the turn.
            rank.insert(rank.begin(), c);
            continue;
        }
        mirrored += (mirrored.empty() ? "" : "/") + rank;
        rank.clear();
    }
    std::string rest = fen.substr(end);
    // " w - c6 0 1": the square is the third field after the placement.
    const std::size_t square = rest.find_first_of("abcdefgh", rest.find(' ', rest.find(' ', 1) + 1));
    // The search starts after the side to move, whose b would otherwise pass for a file. With - as
    // the field nothing is found and the rest stays; c6 becomes f6, as h less 2 is f.
    if (square != std::string::npos)
        rest[square] = static_cast<char>('h' - (rest[square] - 'a'));
    return mirrored + rest;
}

std::vector<std::uint16_t> sortedInputs(const TrainingPosition& p)
{
    // Sorted because a mirrored position and one loaded from the mirrored FEN may list the same
    // pieces in a different order.
    std::vector<std::uint16_t> inputs(p.inputs, p.inputs + p.count);
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

TEST(TrainingSet, MirrorsAcrossTheMiddleFileAreAddedWhereNoSideMayCastle)
{
    vrnchess::Board board;
    std::vector<TrainingPosition> positions;
    std::vector<std::string> mirrorable;
    for (const char* fen : vrnchess::testing_support::perftFens) {
        ASSERT_TRUE(board.loadFen(fen));
        positions.push_back(trainingPositionOf(board, 40, 1.0f));
        if (positions.back().castling == 0)
            mirrorable.push_back(fileMirrored(fen));
    }
    const std::size_t originals = positions.size();
    // The known positions must hold both kinds, or the test would not show that those with
    // castling rights are passed over.
    ASSERT_GT(mirrorable.size(), 3u);
    ASSERT_LT(mirrorable.size(), originals);
    // Mirrors are expected behind the originals and in their order, which is what lets originals +
    // i pair with mirrorable[i] below.
    addFileMirrors(positions);
    ASSERT_EQ(positions.size(), originals + mirrorable.size());
    for (std::size_t i = 0; i < mirrorable.size(); ++i) {
        ASSERT_TRUE(board.loadFen(mirrorable[i])) << mirrorable[i];
        const TrainingPosition& added = positions[originals + i];
        EXPECT_EQ(sortedInputs(added), sortedInputs(trainingPositionOf(board, 40, 1.0f))) << mirrorable[i];
        // The score stays as White's whoever is to move, since swapping files changes neither
        // side's material nor the turn.
        EXPECT_EQ(added.whiteScore, 40);
        EXPECT_EQ(added.blackToMove, board.sideToMove == vrnchess::Black);
    }
}

// The perft positions with labels that follow their material, so that there
// is something to learn.
std::vector<TrainingPosition> tinySet()
{
    std::vector<TrainingPosition> set;
    vrnchess::Board board;
    for (const char* fen : vrnchess::testing_support::perftFens) {
        EXPECT_TRUE(board.loadFen(fen));
        int material = 0;
        // Kings are left out. Type 0 counts 100 and the other types 300, so a lone extra white
        // piece of another type gives 300 and the result 1.0.
        for (int s = 0; s < 64; ++s)
            if (board.pieceColor[s] != vrnchess::NoColor && board.pieceType[s] != vrnchess::King)
                material += (board.pieceColor[s] == vrnchess::White ? 1 : -1) * (board.pieceType[s] == 0 ? 100 : 300);
        set.push_back(trainingPositionOf(board, material, material > 0 ? 1.0f : material < 0 ? 0.0f : 0.5f));
    }
    return set;
}

TrainingSettings tinySettings()
{
    TrainingSettings settings;
    settings.epochs = 40;
    settings.batchSize = 4;
    settings.learningRate = 0.01;
    settings.threads = 2;
    settings.seed = 3;
    return settings;
}

TrainingState freshState(const TrainingSettings& settings)
{
    TrainingState state;
    // Seeded afresh on each call, so two states made from equal settings start with identical
    // networks.
    std::mt19937_64 random(settings.seed);
    state.network.initialise(random);
    return state;
}

TEST(Trainer, ARunLowersTheLossAndRepeatsFromItsSeed)
{
    const std::vector<TrainingPosition> set = tinySet();
    const TrainingSettings settings = tinySettings();
    TrainingState first = freshState(settings), second = freshState(settings);
    // Measured before the first epoch, because training changes the network in place.
    const double before = meanLoss(first.network, set, settings);
    for (int epoch = 0; epoch < settings.epochs; ++epoch) {
        trainEpoch(first, set, settings);
        trainEpoch(second, set, settings);
    }
    EXPECT_LT(meanLoss(first.network, set, settings), before / 4);
    // Exact equality, with two threads at work: a sum that depended on which thread finished first
    // could fail here.
    EXPECT_EQ(first.network.parameters, second.network.parameters);
    EXPECT_EQ(first.steps, second.steps);
}

TEST(Trainer, ARunResumedFromItsCheckpointEndsAsOneThatWasNotCut)
{
    const std::vector<TrainingPosition> set = tinySet();
    TrainingSettings settings = tinySettings();
    settings.epochs = 6;
    TrainingState whole = freshState(settings), cut = freshState(settings);
    for (int epoch = 0; epoch < settings.epochs; ++epoch)
        trainEpoch(whole, set, settings);
    for (int epoch = 0; epoch < 3; ++epoch)
        trainEpoch(cut, set, settings);
    const std::string path = ::testing::TempDir() + "vrntrain_resume.checkpoint";
    // An empty string means the checkpoint was written; otherwise the string holds the error.
    ASSERT_EQ(writeCheckpoint(path, cut), "");
    TrainingState resumed;
    std::string error;
    ASSERT_TRUE(readCheckpoint(path, resumed, error)) << error;
    EXPECT_EQ(resumed.epochsDone, 3);
    // Counts on from the epochsDone read from the file, so epochs 3 to 5 are run and the total is
    // 6, as for the uncut run.
    while (resumed.epochsDone < settings.epochs)
        trainEpoch(resumed, set, settings);
    EXPECT_EQ(resumed.network.parameters, whole.network.parameters);

    // A cut file is refused, the state kept.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 4);
    // Read into the state that already holds the trained network, so the comparison below would
    // show parameters overwritten before the missing four bytes were noticed.
    EXPECT_FALSE(readCheckpoint(path, resumed, error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    EXPECT_EQ(resumed.network.parameters, whole.network.parameters);
    std::remove(path.c_str());
}

} // namespace
} // namespace vrntrain
