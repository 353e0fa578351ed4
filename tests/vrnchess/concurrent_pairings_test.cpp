// The tuner on several cores: a seeded run leaves the files, console lines
// and population of the same run played one pairing after the other; a
// pairing starts only once every earlier pairing sharing a member is applied;
// and two runs started together draw different numbers.
#include "run_program.h"
#include "tuning_support.h"

#include "vrnchess/board/random.h"
#include "vrnchess/console/console.h"
#include "vrnchess/console/word_reader.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/selfplay/population_file.h"
#include "vrnchess/selfplay/test_and_tune.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace vrnchess {
namespace {

using testing_support::CapturedConsole;
using testing_support::makeTemporaryDirectory;
using testing_support::randomizeMembers;
using testing_support::readFile;

// The clock's part of a text: the records' Date and Time tags and the
// console's game headers carry the moment a game began.
std::string withoutTimes(const std::string& text)
{
    static const std::regex tags(R"(\[(Date|Time) "[^"]*"\])");
    static const std::regex stamps(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)");
    return std::regex_replace(std::regex_replace(text, tags, "[$1 \"?\"]"), stamps, "DATE TIME");
}

struct RunFiles {
    std::string console;
    std::string population;
    std::string statistics;
    std::string record;
    std::string standard;
};

// A seeded run of real games limited by depth, from a saved population.
RunFiles seededRun(const std::string& name, int cores, int startIndex, int generations)
{
    CapturedConsole console;
    TestAndTune tuner{testLine()};
    tuner.folder = makeTemporaryDirectory("pairings-" + name);
    tuner.console = console.stream;
    tuner.progress = nullptr;
    tuner.cores = cores;
    tuner.seed = 20261225;
    // Depth 2, and a time no game comes near: the games do not depend on the machine.
    tuner.evolutionLimits = {600000, 2};
    tuner.moveLimit = 10;
    auto start = std::make_unique<Members>();
    randomizeMembers(*start, 31337);
    writePopulationFile(tuner.filePath(PopulationFile), startIndex, *start);
    tuner.runEvolution(generations);
    EXPECT_EQ(tuner.gameCounter, 2 * (49 - startIndex + 49 * (generations - 1)));
    return {withoutTimes(console.text()), readFile(tuner.filePath(PopulationFile)),
            readFile(tuner.filePath(StatisticsFile)), withoutTimes(readFile(tuner.filePath(EvolutionRecordFile))),
            withoutTimes(readFile(tuner.filePath(EvolutionStandardRecordFile)))};
}

TEST(EvolutionThreads, ASeededRunOnFourCoresLeavesTheFilesOfOnePairingAfterTheOther)
{
    // A generation resumed at position 30, then a whole one.
    const RunFiles sequential = seededRun("one", 1, 30, 2);
    const RunFiles parallel = seededRun("four", 4, 30, 2);
    ASSERT_FALSE(sequential.record.empty());
    EXPECT_EQ(std::count(sequential.record.begin(), sequential.record.end(), '['), 8 * 2 * (19 + 49));
    EXPECT_EQ(parallel.population, sequential.population);
    EXPECT_EQ(parallel.statistics, sequential.statistics);
    EXPECT_EQ(parallel.record, sequential.record);
    EXPECT_EQ(parallel.standard, sequential.standard);
    EXPECT_EQ(parallel.console, sequential.console);
}

// Pairings with given outcomes, watched as they run.
TEST(EvolutionThreads, APairingStartsOnlyAfterEveryEarlierOneSharingAMemberIsApplied)
{
    CapturedConsole console;
    TestAndTune tuner{testLine()};
    tuner.folder = makeTemporaryDirectory("pairings-order");
    tuner.console = console.stream;
    tuner.progress = nullptr;
    tuner.cores = 8;
    tuner.seed = 7;
    auto start = std::make_unique<Members>();
    randomizeMembers(*start, 8);
    writePopulationFile(tuner.filePath(PopulationFile), 0, *start);

    std::mutex lock;
    struct Seen {
        int i, j;
        int appliedWhenStarted;
    };
    std::vector<Seen> seen;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    tuner.pairingPlayer = [&](TestAndTune&, int i, int j, const EvaluationParameters& first,
                              const EvaluationParameters& second) {
        const int now = ++running;
        for (int most = mostAtOnce; now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
        }
        {
            // The file names the first pairing not yet applied.
            Members saved;
            const int index = readPopulationFile(tuner.filePath(PopulationFile), saved);
            const std::lock_guard<std::mutex> hold(lock);
            seen.push_back({i, j, index});
            EXPECT_EQ(first, saved.sets[i]) << "pairing " << i << " plays member " << i << " as applied";
            EXPECT_EQ(second, saved.sets[j]) << "pairing " << i << " plays member " << j << " as applied";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + (i * 7) % 11));
        --running;
        return (i + j) % 5 - 2;
    };
    tuner.runEvolution(1);
    ASSERT_EQ(seen.size(), 49u);
    std::vector<std::pair<int, int>> opponents(49, {-1, -1});
    for (const Seen& s : seen)
        opponents[s.i] = {s.i, s.j};
    for (const Seen& s : seen) {
        // Every earlier pairing with a member of this one was applied before it began.
        for (int m = 0; m < s.i; ++m) {
            const auto [a, b] = opponents[m];
            if (a == s.i || a == s.j || b == s.i || b == s.j) {
                EXPECT_GT(s.appliedWhenStarted, m) << "pairing " << s.i << " began before pairing " << m << " was applied";
            }
        }
    }
    EXPECT_GT(mostAtOnce.load(), 1) << "no two pairings ran at once";
    EXPECT_LE(mostAtOnce.load(), 8);
    EXPECT_EQ(console.text(), "");
}

TEST(EvolutionThreads, TwoRunsStartedTogetherAreNoClones)
{
    std::string populations[2];
    std::string folders[2];
    for (int r = 0; r < 2; ++r)
        folders[r] = makeTemporaryDirectory("pairings-clone-" + std::to_string(r));
    std::thread runs[2];
    for (int r = 0; r < 2; ++r) {
        runs[r] = std::thread([&populations, &folders, r] {
            CapturedConsole console;
            // The console's line, whose runs are unseeded.
            PlayContext line;
            line.random.clock = calendarSeconds;
            TestAndTune tuner{line};
            tuner.folder = folders[r];
            tuner.console = console.stream;
            tuner.progress = nullptr;
            tuner.cores = 2;
            tuner.pairingPlayer = [](TestAndTune&, int i, int j, const EvaluationParameters&,
                                     const EvaluationParameters&) { return (i * 3 + j) % 5 - 2; };
            // A fresh population, from the run's own seed, and one generation.
            tuner.runEvolution(1);
            populations[r] = readFile(tuner.filePath(PopulationFile));
        });
    }
    for (std::thread& run : runs)
        run.join();
    ASSERT_FALSE(populations[0].empty());
    EXPECT_NE(populations[0], populations[1]);
}

TEST(MoveTimeCommand, TakesMillisecondsForTheSelfPlayToolsAndRefusesTheRest)
{
    const struct {
        const char* input;
        std::string output;
        int moveTime;
    } cases[] = {
        {"movetime 250\n", "vrn> vrn> ", 250},
        {"movetime 250 movetime 1\n", "vrn> vrn> vrn> ", 1},
        {"movetime 86400000\n", "vrn> vrn> ", 86400000},
        {"movetime 0 movetime -5 movetime 86400001\n",
         "vrn> Illegal move.\nvrn> Illegal move.\nvrn> Illegal move.\nvrn> ", 0},
        // Without a number the next word is read as a command of its own.
        {"movetime\n", "vrn> Illegal move.\nvrn> ", 0},
        {"movetime x\n", "vrn> Illegal move.\nvrn> Illegal move.\nvrn> ", 0},
        {"\n", "vrn> ", 0},
    };
    for (const auto& c : cases) {
        std::FILE* input = fmemopen(const_cast<char*>(c.input), std::strlen(c.input), "r");
        ASSERT_NE(input, nullptr);
        WordReader reader(input);
        Engine engine{testLine()};
        std::ostringstream output;
        const ConsoleOutcome outcome = consoleLoop(engine, reader, output);
        std::fclose(input);
        EXPECT_EQ(output.str(), c.output) << c.input;
        EXPECT_EQ(outcome.moveTime, c.moveTime) << c.input;
    }
    // The program's test match then thinks a millisecond a move instead of
    // two seconds: a game is over in moments, not minutes.
    const std::string dir = makeTemporaryDirectory("movetime-command");
    const auto result = testing_support::runProgram(VRNCHESS_PROGRAM, "movetime 1 test 1\n", dir, 60);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output.rfind("vrnchess 1.0\nvrn> vrn> \ngame 1 started ", 0), 0u) << result.output;
    EXPECT_NE(readFile(dir + "/Testing.pgn").find("Draws: "), std::string::npos);
}

} // namespace
} // namespace vrnchess
