#include "tests/vrnchess/run_program.h"

#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/search/mate_score.h"
#include "vrnchess/tuning/label_generation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vrnchess {
namespace {

using testing_support::makeTemporaryDirectory;
using testing_support::runProgram;
using Result = LabelledPosition::Result;

LabelledPosition labelled(const std::string& fen, int score, Result result, std::uint32_t game)
{
    Board board;
    EXPECT_TRUE(board.loadFen(fen)) << fen;
    std::istringstream counters(fen.substr(fen.find(' ', fen.find(' ', fen.find(' ', fen.find(' ') + 1) + 1) + 1)));
    int plies = 0, moveNumber = 1;
    counters >> plies >> moveNumber;
    return LabelledPosition::of(board, plies, moveNumber, score, result, game);
}

// Every field of the record comes back as written, and the FEN it gives
// back is the one it was made from: castling rights one by one, en passant
// for either side, promoted pieces, a full board and a bare one.
TEST(LabelledPosition, RecordAndFenRoundTrip)
{
    const struct {
        const char* fen;
        int score;
        Result result;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 35, Result::Draw},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w Kq d6 0 3", -12, Result::WhiteWins},
        {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b Qk d3 0 3", 32767, Result::BlackWins},
        {"4k3/8/8/8/8/8/8/4K3 b - - 99 187", -32768, Result::Draw},
        {"NN2k3/8/8/8/8/8/8/4K1bb w - - 7 60", 0, Result::WhiteWins},
    };
    std::stringstream file;
    std::vector<LabelledPosition> written;
    for (const auto& c : cases) {
        const LabelledPosition p = labelled(c.fen, c.score, c.result, 4000000000u + written.size());
        EXPECT_EQ(p.fen(), c.fen);
        EXPECT_EQ(LabelledPosition::fromRecord(p.record()), p) << c.fen;
        writeLabelledPosition(file, p);
        written.push_back(p);
    }
    EXPECT_EQ(file.str().size(), written.size() * LabelledPosition::RecordBytes);
    for (const LabelledPosition& p : written) {
        const std::optional<LabelledPosition> read = readLabelledPosition(file);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, p);
    }
    EXPECT_FALSE(readLabelledPosition(file));
}

// The layout the header documents, byte by byte, for readers in other
// languages.
TEST(LabelledPosition, RecordLayout)
{
    const LabelledPosition p =
        labelled("r3k3/8/8/8/8/8/8/4K2R b Kq - 5 40", -300, Result::BlackWins, 0x01020304u);
    const LabelledPosition::Record bytes = p.record();
    const LabelledPosition::Record expected = {
        0x90, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, // e1, h1, a8, e8
        0x35, 0xdb, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // K R, r k
        1 | 2 | 16, 8, 5, 0, 0xd4, 0xfe, 40, 0, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(p.textLine(), "r3k3/8/8/8/8/8/8/4K2R b Kq - 5 40 | -300 | 0.0");
    EXPECT_EQ(labelled("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 7, Result::WhiteWins, 0).textLine(),
              "4k3/8/8/8/8/8/8/4K3 w - - 0 1 | 7 | 1.0");
    EXPECT_EQ(labelled("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, Result::Draw, 0).textLine(),
              "4k3/8/8/8/8/8/8/4K3 w - - 0 1 | 0 | 0.5");
}

// A resumed run keeps the records before the last game found (a kill may
// have cut it) and plays that game again; a partial record is not counted.
TEST(LabelGeneration, FileStateGoesOnFromTheLastGame)
{
    const struct {
        std::vector<std::uint32_t> games;
        std::size_t extraBytes;
        LabelFileState expected;
    } cases[] = {
        {{}, 0, {0, 0, 0}},
        {{}, 17, {0, 0, 0}},
        {{0, 0, 0}, 0, {3, 0, 0}},
        {{0, 0, 2, 2, 2}, 35, {5, 2, 2}},
        {{3, 5, 5, 9}, 1, {4, 3, 9}},
    };
    for (const auto& c : cases) {
        std::stringstream file;
        for (const std::uint32_t game : c.games)
            writeLabelledPosition(file, labelled("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, Result::Draw, game));
        file << std::string(c.extraBytes, 'x');
        const LabelFileState state = labelFileState(file);
        EXPECT_EQ(state.wholeRecords, c.expected.wholeRecords);
        EXPECT_EQ(state.keptRecords, c.expected.keptRecords);
        EXPECT_EQ(state.nextGame, c.expected.nextGame);
    }
}

// The filters: a quiet move from a position not in check with a score
// short of mate is kept; a check, a capture, a promotion or a mate is not.
TEST(LabelGeneration, KeepsQuietPositionsOnly)
{
    const struct {
        const char* fen;
        const char* move;
        int score;
        bool kept;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", 30, true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", MateFound - 1, true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", MateFound, false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", -MateScore + 3, false},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", 40, false},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 900, false},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "e1d2", 900, true},
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1f1", -500, false},
    };
    for (const auto& c : cases) {
        Board board;
        ASSERT_TRUE(board.loadFen(c.fen));
        Move move = moveFromText(board, c.move);
        ASSERT_FALSE(move.isNone()) << c.move;
        move.value = static_cast<std::int16_t>(c.score);
        EXPECT_EQ(keepsLabel(board, move), c.kept) << c.fen << " " << c.move << " " << c.score;
    }
}

// A game is decided once the score stays beyond the bound for one side over
// the plies asked for, a swing back starts the count again, and a draw is
// called only late in the game.
TEST(LabelGeneration, AdjudicatesBySustainedScores)
{
    LabelSettings settings;
    settings.decidedScore = 500;
    settings.decidedPlies = 3;
    settings.drawScore = 5;
    settings.drawPlies = 2;
    settings.drawFromPly = 100;
    const struct {
        std::vector<int> scores;
        int firstPly;
        std::optional<GameResult> result;
        std::size_t decidingScore; // index of the score that decides it
    } cases[] = {
        {{500, 600, 700}, 20, GameResult::WhiteWins, 2},
        {{-500, -900, -1200}, 20, GameResult::BlackWins, 2},
        {{600, 600, -600, 600, 600, 600}, 20, GameResult::WhiteWins, 5},
        {{600, 499, 600, 600}, 20, std::nullopt, 0},
        {{0, 0, 0, 0, 0}, 90, std::nullopt, 0},
        {{0, 3, -5}, 99, GameResult::Draw, 2},
        {{0, 6, 0, 0}, 100, GameResult::Draw, 3},
    };
    for (const auto& c : cases) {
        LabelAdjudicator adjudicator(settings);
        std::optional<GameResult> result;
        std::size_t i = 0;
        for (; i < c.scores.size() && !result; ++i)
            result = adjudicator.after(c.scores[i], c.firstPly + static_cast<int>(i));
        EXPECT_EQ(result, c.result);
        if (c.result) {
            EXPECT_EQ(i - 1, c.decidingScore);
        }
    }
}

// One short game by the default players: every kept position is legal and
// quiet, carries the game's number and one result, and its score is short
// of mate; the same game again gives the same positions, another game
// others.
TEST(LabelGeneration, GameKeepsLabelledQuietPositions)
{
    LabelSettings settings;
    // The weighted evaluation's players, whose game from this seed lasts
    // long enough to keep many quiet positions (the network's is decided
    // sooner).
    settings.configuration.network = nullptr;
    settings.limits.nodes = 400;
    settings.plyLimit = 120;
    const std::vector<LabelledPosition> positions = labelledGame(settings, 7);
    ASSERT_GT(positions.size(), 20u);
    for (const LabelledPosition& p : positions) {
        Board board;
        ASSERT_TRUE(board.loadFen(p.fen())) << p.fen();
        EXPECT_FALSE(board.inCheck()) << p.fen();
        EXPECT_LT(std::abs(p.score), MateFound);
        EXPECT_EQ(p.game, 7u);
        EXPECT_EQ(p.result, positions.front().result);
    }
    EXPECT_EQ(labelledGame(settings, 7), positions);
    EXPECT_NE(labelledGame(settings, 8), positions);
}

std::string label(const std::string& directory, const std::string& arguments)
{
    return runProgram("/bin/sh", "cd '" + directory + "' && exec '" VRNBENCH_PROGRAM "' " + arguments + " 2>&1\n",
                      directory, 120)
        .output;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file is the same on one thread or several and however often the run
// was cut (here in the middle of a record, as a kill may leave it), and a
// seed of its own gives other positions.
TEST(VrnbenchThreads, LabelResumesAndIsTheSameOnAnyThreadCount)
{
    const std::string directory = makeTemporaryDirectory("vrn_label_mode");
    const std::string words = " 600 --nodes 300 --max-plies 160 --openings '" VRNCHESS_SOURCE_DIR
                              "/tools/openings/balanced-8ply.txt'";
    const std::string whole = label(directory, "label whole.bin" + words + " --threads 1");
    EXPECT_NE(whole.find("label 600 positions"), std::string::npos) << whole;
    const std::string reference = fileBytes(directory + "/whole.bin");
    ASSERT_EQ(reference.size(), 600 * LabelledPosition::RecordBytes);

    label(directory, "label cut.bin" + words + " --threads 3");
    std::filesystem::resize_file(directory + "/cut.bin", 250 * LabelledPosition::RecordBytes + 11);
    const std::string resumed = label(directory, "label cut.bin" + words + " --threads 4");
    EXPECT_NE(resumed.find("from game"), std::string::npos) << resumed;
    EXPECT_EQ(fileBytes(directory + "/cut.bin"), reference);
    EXPECT_NE(label(directory, "label cut.bin" + words).find("already holds 600 positions"), std::string::npos);

    label(directory, "label other.bin" + words + " --threads 2 --seed 2");
    EXPECT_NE(fileBytes(directory + "/other.bin"), reference);

    const std::string text = label(directory, "labeltext whole.bin");
    std::istringstream lines(text);
    std::string first;
    std::getline(lines, first);
    std::istringstream records(reference);
    EXPECT_EQ(first, readLabelledPosition(records)->textLine());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 600);
}

} // namespace
} // namespace vrnchess
