// Test games played at once: each thread owns its generator and history
// table and seeds its games apart; the records and console lines come out
// whole and in game order, the score counts every game, and the standard
// records name the same moves. Also the "cores" command and a standard file
// that cannot be written.
#include "pgn_reader.h"
#include "run_program.h"
#include "tuning_support.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/standard_notation.h"
#include "vrnchess/search/move_ordering.h"
#include "vrnchess/selfplay/population_file.h"
#include "vrnchess/selfplay/test_and_tune.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vrnchess {
namespace {

using testing_support::CapturedConsole;
using testing_support::makeTemporaryDirectory;
using testing_support::PgnGame;
using testing_support::readFile;
using testing_support::readPgn;

// The worker thread only fills in local variables, and the main thread makes every check after the
// join. Both threads change the same two things, the generator and one cell of the history table,
// each on its own line of play, so anything shared would show up as a changed value on the other
// side.
TEST(GameThreads, EachThreadOwnsItsGeneratorAndHistoryTable)
{
    EXPECT_EQ(testLine().random.gameSeedOffset, 0u) << "the main thread seeds from its seed alone";
    // Seeding twice with 5 makes the expected number the first of that sequence while leaving the
    // generator just before it. The last draw of the test gives that number again only if nothing
    // else has drawn from or reseeded this generator in between.
    testLine().random.seed(5);
    const int expected = testLine().random.next();
    testLine().random.seed(5);
    // The test line outlives this test, so the cell's old value is kept here and put back at the
    // end.
    const std::int32_t saved = testLine().history.scores[White][1][2];
    testLine().history.scores[White][1][2] = 77;

    std::uint32_t firstState = 0;
    // Starts at -1 because the table is expected to hold 0: the check cannot pass unless the
    // thread really stored what it read.
    std::int32_t firstHistory = -1;
    std::uint32_t seeded = 0;
    std::uint32_t clockSeeded = 0;
    std::time_t before = 0, after = 0;
    std::thread player([&] {
        // The line a game thread plays in, as the runner's slots own theirs.
        PlayContext line;
        firstState = line.random.state;
        firstHistory = line.history.scores[White][1][2];
        // Moves the state away from its initial value, so that the seed read after the board's
        // reset must come from the reset itself.
        for (int k = 0; k < 100; ++k)
            line.random.next();
        line.history.scores[White][1][2] = 5;
        line.random.gameSeed = 321;
        line.random.gameSeedOffset = 1000000;
        Board board(line.random); // its reset reseeds the line's generator
        seeded = line.random.state;
        // The console's line seeds from the calendar instead.
        line.random.clock = calendarSeconds;
        // The second may change during the reset, so the clock is read on both sides of it. The
        // seed must then lie between the two readings, each with the offset of 1000000 added.
        before = std::time(nullptr);
        board.resetBoard(line.random);
        after = std::time(nullptr);
        clockSeeded = line.random.state;
    });
    // The thread writes to this function's locals by reference, so it must have finished before
    // they are read or go out of scope.
    player.join();

    EXPECT_EQ(firstState, 1u) << "a new thread starts from the generator's initial state";
    EXPECT_EQ(firstHistory, 0) << "and from an empty history table";
    EXPECT_EQ(seeded, 321u + 1000000u) << "a new game seeds from the line's seed, whatever the second";
    EXPECT_GE(clockSeeded, static_cast<std::uint32_t>(before) + 1000000u);
    EXPECT_LE(clockSeeded, static_cast<std::uint32_t>(after) + 1000000u);
    EXPECT_EQ(testLine().random.next(), expected) << "the main thread's sequence is untouched";
    EXPECT_EQ(testLine().history.scores[White][1][2], 77);
    testLine().history.scores[White][1][2] = saved;
}

// Gives each test its own temporary folder, named after the test, and catches the console text in
// memory, so the records and messages of one test cannot be mistaken for another's.
class GamesAtOnceThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        tools.folder = makeTemporaryDirectory("games-at-once-" + name);
        tools.console = console.stream;
    }

    // Declared before the tools that are handed its stream: members are destroyed in reverse
    // order, so the stream outlasts them.
    CapturedConsole console;
    TestAndTune tools{testLine()};
};

// The coordinate moves of a record replayed, each named in standard notation.
std::vector<std::string> standardNames(const std::vector<std::string>& coordinateMoves)
{
    std::vector<std::string> names;
    Board board;
    for (const std::string& word : coordinateMoves) {
        MoveList legal;
        generateMoves(board, legal);
        int found = -1;
        for (int k = 0; k < legal.count; ++k)
            if (moveToText(legal.moves[k]) == word)
                found = k;
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and the names found so far are returned.
        if (found < 0) {
            ADD_FAILURE() << "illegal move " << word;
            break;
        }
        // The name is made before the move is played, since standard notation depends on the
        // position the move starts from.
        names.push_back(standardMoveText(board, legal.moves[found]));
        board.makeMove(legal.moves[found]);
    }
    return names;
}

TEST_F(GamesAtOnceThreads, RecordsInGameOrderScoreOfAllGamesAndTheSameMovesInStandardNotation)
{
    tools.testLimits = {1000, 2};
    // Five games do not divide evenly over three cores, so the order of the records cannot simply
    // follow from one round of threads.
    tools.cores = 3;
    tools.runTest(5);

    std::vector<PgnGame> games;
    std::string error;
    const std::string text = readFile(tools.filePath(TestRecordFile));
    // The score stands after the last game and is no PGN, so it is cut off before parsing and
    // compared on its own below.
    ASSERT_TRUE(readPgn(text.substr(0, text.find("\n\nEngine 1 wins: ")), games, error)) << error;
    ASSERT_EQ(games.size(), 5u);
    std::vector<PgnGame> standard;
    ASSERT_TRUE(readPgn(readFile(tools.filePath(TestStandardRecordFile)), standard, error)) << error;
    ASSERT_EQ(standard.size(), 5u);

    // The console: every game's lines whole, in game order.
    const std::string output = console.text();
    // Walks through the console text as each game's expected pieces are matched. A line that is
    // torn, misplaced or left over either breaks a comparison or leaves this short of the end.
    std::size_t pos = 0;
    int wins[2] = {0, 0};
    for (int g = 1; g <= 5; ++g) {
        SCOPED_TRACE("game " + std::to_string(g));
        const PgnGame& game = games[g - 1];
        // Engine 1 has White in the odd games 1, 3 and 5, and Engine 2 in games 2 and 4.
        const bool engine1White = g % 2 == 1;
        // Tags are taken by position: in PGN's standard order index 3 is the round and index 4 the
        // White player.
        EXPECT_EQ(game.tags[3].second, std::to_string(g));
        EXPECT_EQ(game.tags[4].second, engine1White ? "Engine 1" : "Engine 2");
        // One dot for each full move begun: 7 plies give (7 + 1) / 2 = 4 dots, and 8 plies also
        // give 4.
        const std::string header = "\ngame " + std::to_string(g) + " started " +
                                   std::string((game.moves.size() + 1) / 2, '.');
        ASSERT_EQ(output.compare(pos, header.size(), header), 0) << output.substr(pos);
        pos += header.size();
        // Stays empty when no result line follows the dots. Then nothing is skipped, neither
        // engine gets a win, and the game falls among the draws in the score below.
        std::string line;
        for (const char* candidate : {"\nEngine 1 wins\n", "\nEngine 2 wins\n", "\nDraw\n"})
            if (output.compare(pos, std::string(candidate).size(), candidate) == 0)
                line = candidate;
        pos += line.size();
        wins[0] += line == "\nEngine 1 wins\n";
        wins[1] += line == "\nEngine 2 wins\n";

        const PgnGame& named = standard[g - 1];
        EXPECT_EQ(named.moves, standardNames(game.moves));
        EXPECT_EQ(named.tags[3].second, std::to_string(g));
        EXPECT_EQ(named.tags[4].second, engine1White ? "Population average" : "Default weights");
        // A game without a line ran to the move limit; its last move may have mated.
        const std::string expected = line == "\nEngine 1 wins\n"   ? (engine1White ? "1-0" : "0-1")
                                     : line == "\nEngine 2 wins\n" ? (engine1White ? "0-1" : "1-0")
                                     : line == "\nDraw\n"          ? "1/2-1/2"
                                                                   : named.termination;
        // The result is told from White's side, so a win for Engine 1 in game 2, where it has
        // Black, must read "0-1". For a game without a result line the expected value is the
        // record's own, so nothing is demanded of it.
        EXPECT_EQ(named.termination, expected);
    }
    EXPECT_EQ(pos, output.size()) << output.substr(pos);
    EXPECT_EQ(text.substr(text.find("\n\nEngine 1 wins: ")),
              "\n\nEngine 1 wins: " + std::to_string(wins[0]) + "\nEngine 2 wins: " + std::to_string(wins[1]) +
                  "\nDraws: " + std::to_string(5 - wins[0] - wins[1]) + "\n");
    EXPECT_EQ(tools.engine1Wins, wins[0]);
    EXPECT_EQ(tools.engine2Wins, wins[1]);
}

TEST_F(GamesAtOnceThreads, UnwritableStandardFileIsReportedOnceAndTheGamesGoOn)
{
    tools.testLimits = {1000, 1};
    tools.evolutionLimits = {1000, 1};
    tools.moveLimit = 8;
    // A directory standing under the record's name cannot be opened as a file for writing, which
    // makes the failure certain.
    for (const char* name : {TestStandardRecordFile, EvolutionStandardRecordFile})
        std::filesystem::create_directory(tools.filePath(name));
    const std::string testMessage =
        "\nCannot write " + tools.filePath(TestStandardRecordFile) + "; the games go on without it.\n";
    for (int cores : {1, 2}) {
        SCOPED_TRACE("cores " + std::to_string(cores));
        tools.cores = cores;
        // The captured text grows over all runs, so only what follows this mark belongs to the
        // current one.
        const std::size_t before = console.text().size();
        tools.runTest(3);
        const std::string output = console.text().substr(before);
        // Position 0 means the message comes before any game's output. The next search starts at 1
        // to step over it and look for a second one.
        EXPECT_EQ(output.find(testMessage), 0u) << output;
        EXPECT_EQ(output.find(testMessage, 1), std::string::npos) << "told once";
        std::vector<PgnGame> games;
        std::string error;
        const std::string text = readFile(tools.filePath(TestRecordFile));
        ASSERT_TRUE(readPgn(text.substr(0, text.find("\n\nEngine 1 wins: ")), games, error)) << error;
        // The second run also expects three games, not six, so each run must start the record file
        // afresh.
        EXPECT_EQ(games.size(), 3u);
    }

    // The tuner from position 46: three pairings, one message.
    auto population = std::make_unique<Members>();
    testing_support::randomizeMembers(*population, 99);
    writePopulationFile(tools.filePath(PopulationFile), 46, *population);
    const std::size_t before = console.text().size();
    tools.runEvolution(1);
    const std::string output = console.text().substr(before);
    const std::string evolutionMessage =
        "\nCannot write " + tools.filePath(EvolutionStandardRecordFile) + "; the games go on without it.\n";
    EXPECT_EQ(output.find(evolutionMessage), 0u) << output;
    EXPECT_EQ(output.find(evolutionMessage, 1), std::string::npos) << "told once";
    std::vector<PgnGame> games;
    std::string error;
    ASSERT_TRUE(readPgn(readFile(tools.filePath(EvolutionRecordFile)), games, error)) << error;
    // Three pairings give six records, two games for each pairing.
    EXPECT_EQ(games.size(), 6u);
}

// Runs the real program on each input and compares its whole output, so a missing or extra prompt
// fails as well.
TEST(CoresCommand, TakesACountFromOneToSixtyFourAndRefusesTheRest)
{
    const std::string dir = makeTemporaryDirectory("cores-command");
    const std::string banner = "vrnchess 1.0\nvrn> ";
    const std::string refused = "Illegal move.\nvrn> ";
    // The output is what follows the banner and first prompt. An accepted count answers with just
    // a prompt, and "test 0" adds none after it. A number out of range, such as 65, is refused
    // once; 99999999999 does not fit an int, so it is refused twice, once for the missing number
    // and once as a command.
    const struct {
        const char* input;
        std::string output;
        bool testRan;
    } cases[] = {
        {"cores 8\ntest 0\n", "vrn> ", true},
        {"cores 64 cores 1 test 0\n", "vrn> vrn> ", true},
        {"cores 0\ncores -2\ncores 65\n", refused + refused + refused, false},
        // Without a number the next word is read as a command of its own.
        {"cores\n", refused, false},
        {"cores x\n", refused + refused, false},
        {"cores 99999999999\n", refused + refused, false},
        {"cores quit\n", refused + "Program quit\n", false},
    };
    for (const auto& c : cases) {
        // The cases share one folder, so a record left by an earlier case would look like a test
        // run by this one. Removing a file that is not there is no error.
        std::filesystem::remove(dir + "/Testing.pgn");
        const auto result = testing_support::runProgram(VRNCHESS_PROGRAM, c.input, dir);
        EXPECT_EQ(result.exitStatus, 0) << c.input;
        EXPECT_EQ(result.output, banner + c.output) << c.input;
        EXPECT_EQ(testing_support::fileExists(dir + "/Testing.pgn"), c.testRan) << c.input;
        if (c.testRan) {
            // With no games played the file holds the score alone, starting with the two line
            // breaks that otherwise set it apart from the last game.
            EXPECT_EQ(readFile(dir + "/Testing.pgn"), "\n\nEngine 1 wins: 0\nEngine 2 wins: 0\nDraws: 0\n");
        }
    }
}

} // namespace
} // namespace vrnchess
