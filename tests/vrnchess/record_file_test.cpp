// Records that grow by whole games: a record cut anywhere is told from a
// whole one, an append that fails part of the way leaves the old file, and
// the tools that resume a record file (vrnbench games, the tuner) drop a
// trailing part of a game and say at once when a write fails.
#include "run_program.h"
#include "tuning_support.h"

#include "vrnchess/selfplay/population_file.h"
#include "vrnchess/selfplay/record_file.h"
#include "vrnchess/selfplay/test_and_tune.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace vrnchess {
namespace {

using testing_support::CapturedConsole;
using testing_support::makeTemporaryDirectory;
using testing_support::readFile;

// Files of this process and of the programs it starts cannot grow past
// `bytes` while the object lives, and a write past it fails instead of
// ending the process, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit old{};
    void (*previous)(int) = nullptr;
};

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

const std::string StandardGame = "[Event \"e\"]\n[Round \"1\"]\n\n1. e4 e5 2. Nf3 Nc6 1/2-1/2\n\n";
// A self-play record: no result, a space after every move, the next
// record's two line ends closing it.
const std::string SelfPlayGame = "[Event \"VRNC Test\"]\n[Round \"1\"]\n\n1. e2e4 e7e5 \n\n";
// White resigned at once: tags, the empty line, no moves.
const std::string NoMoves = "[Event \"VRNC Test\"]\n[Round \"2\"]\n\n\n\n";

TEST(WholeRecords, ATrailingPartOfAGameOrOfABlockIsNotWhole)
{
    const std::string two = StandardGame + StandardGame;
    const struct {
        std::string text;
        int perBlock;
        long games;
        std::size_t length;
    } cases[] = {
        {"", 1, 0, 0},
        {two, 1, 2, two.size()},
        {two, 2, 2, two.size()},
        {SelfPlayGame + NoMoves, 2, 2, SelfPlayGame.size() + NoMoves.size()},
        // Cut in the move text, after the tags, in the tags, in the closing line ends.
        {two + StandardGame.substr(0, 40), 1, 2, two.size()},
        {two + StandardGame.substr(0, StandardGame.find("\n\n") + 2), 1, 2, two.size()},
        {two + "[Event \"e\"]\n[Ro", 1, 2, two.size()},
        {two.substr(0, two.size() - 1), 1, 1, StandardGame.size()},
        {NoMoves.substr(0, NoMoves.size() - 1), 1, 0, 0},
        // A pairing's first game whole and its second missing or cut.
        {two + StandardGame, 2, 2, two.size()},
        {SelfPlayGame + SelfPlayGame + SelfPlayGame + "[Event", 2, 2, 2 * SelfPlayGame.size()},
    };
    const std::string dir = makeTemporaryDirectory("whole-records");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(dir + "/r.pgn", c.text);
        const WholeRecords records = readWholeRecords(dir + "/r.pgn", c.perBlock);
        EXPECT_EQ(records.games, c.games);
        EXPECT_EQ(records.length, c.length);
        EXPECT_EQ(records.dropped, c.text.size() - c.length);
        WholeRecords cut;
        EXPECT_EQ(cutToWholeRecords(dir + "/r.pgn", c.perBlock, cut), "");
        EXPECT_EQ(readFile(dir + "/r.pgn"), c.text.substr(0, c.length));
    }
    EXPECT_EQ(readWholeRecords(dir + "/missing.pgn", 1).games, 0);
    // A device is not read to an end it does not have, nor cut.
    std::filesystem::create_symlink("/dev/zero", dir + "/device.pgn");
    WholeRecords device;
    EXPECT_EQ(cutToWholeRecords(dir + "/device.pgn", 2, device), "");
    EXPECT_EQ(device.games, 0);
    EXPECT_EQ(device.dropped, 0u);
}

TEST(WholeRecords, AnAppendThatFailsPartOfTheWayLeavesTheOldFile)
{
    const std::string path = makeTemporaryDirectory("append-whole") + "/r.pgn";
    writeFile(path, StandardGame);
    const FileSizeLimit limit(StandardGame.size() + 10);
    EXPECT_EQ(appendWhole(path, StandardGame), "File too large");
    EXPECT_EQ(readFile(path), StandardGame);
    EXPECT_EQ(appendWhole(path, "0123456789"), "");
    EXPECT_EQ(readFile(path), StandardGame + "0123456789");
}

TEST(WholeRecords, GamesForTheFitSayAtOnceThatAWriteFailedAndGoOnAfterTheWholeGames)
{
    const std::string dir = makeTemporaryDirectory("games-full-disk");
    const std::string path = dir + "/g.pgn";
    const std::vector<std::string> words{"games", "g.pgn", "30", "--nodes", "200", "--threads", "2"};
    testing_support::ProgramResult full;
    {
        const FileSizeLimit limit(6000);
        full = testing_support::runProgram(VRNBENCH_PROGRAM, "", dir, 120, words);
    }
    EXPECT_EQ(full.exitStatus, 1) << full.output;
    EXPECT_EQ(full.output.find("games 30 of 30"), std::string::npos) << "it stops at the first failed write";
    const WholeRecords written = readWholeRecords(path, 1);
    EXPECT_GT(written.games, 0);
    EXPECT_LT(written.games, 30);
    EXPECT_EQ(written.dropped, 0u);
    const std::string before = readFile(path);

    // As an older run left it: half a game at the end.
    std::ofstream(path, std::ios::app) << "[Event \"vrnchess self-play\"]\n[Site \"?\"]\n\n1. e4 e5 2. Nf3";
    const auto resumed = testing_support::runProgram(VRNBENCH_PROGRAM, "", dir, 120, words);
    EXPECT_EQ(resumed.exitStatus, 0) << resumed.output;
    EXPECT_NE(resumed.output.find("ended in a partial game: the 56 bytes after its " +
                                  std::to_string(written.games) + " whole games are dropped"),
              std::string::npos)
        << resumed.output;
    const std::string after = readFile(path);
    EXPECT_EQ(after.compare(0, before.size(), before), 0);
    EXPECT_EQ(readWholeRecords(path, 1).games, 30);
    EXPECT_EQ(readWholeRecords(path, 1).dropped, 0u);
    EXPECT_NE(after.find("[Round \"" + std::to_string(written.games + 1) + "\"]\n", before.size()), std::string::npos);
}

TEST(WholeRecords, TheTunerKeepsWholePairingsWhenItsRecordsCannotGrowAndDropsAPartOneOnResuming)
{
    CapturedConsole console;
    TestAndTune tuner{testLine()};
    tuner.folder = makeTemporaryDirectory("tuner-full-disk");
    tuner.console = console.stream;
    tuner.progress = nullptr;
    tuner.seed = 11;
    tuner.evolutionLimits = {600000, 1};
    tuner.moveLimit = 20;
    tuner.saveRetries = 0;
    auto start = std::make_unique<Members>();
    testing_support::randomizeMembers(*start, 5);
    writePopulationFile(tuner.filePath(PopulationFile), 30, *start);
    {
        // The population file (about 6 KB) and the records' first pairings fit.
        const FileSizeLimit limit(9000);
        tuner.runEvolution(1);
    }
    const std::string output = console.text();
    const std::string told = "\nCannot write " + tuner.filePath(EvolutionRecordFile) + "; the games go on without it.\n";
    EXPECT_NE(output.find(told), std::string::npos) << output;
    for (const char* name : {EvolutionRecordFile, EvolutionStandardRecordFile}) {
        SCOPED_TRACE(name);
        const WholeRecords records = readWholeRecords(tuner.filePath(name), 2);
        EXPECT_GT(records.games, 0);
        EXPECT_LT(records.games, 38);
        EXPECT_EQ(records.dropped, 0u);
    }

    // A record that an older run left with half a pairing at its end.
    const std::string record = tuner.filePath(EvolutionRecordFile);
    const std::string whole = readFile(record);
    const std::string firstGame = whole.substr(0, whole.find("\n\n[Event ") + 2);
    std::ofstream(record, std::ios::app) << firstGame;
    const std::size_t before = console.text().size();
    tuner.runEvolution(0);
    EXPECT_EQ(console.text().substr(before),
              "\n" + record + " ended in part of a pairing: the " + std::to_string(firstGame.size()) +
                  " bytes after its " + std::to_string(readWholeRecords(record, 2).games) +
                  " whole games are dropped.\n");
    EXPECT_EQ(readFile(record), whole);
}

} // namespace
} // namespace vrnchess
