// The tuner: a fresh population, the replacement rule of every outcome,
// the order of the pairings, the reversal, resuming from the saved index,
// the statistics block, and a generation of real (short) games.
#include "pgn_reader.h"
#include "run_program.h"
#include "tuning_support.h"

#include "vrnchess/board/random.h"
#include "vrnchess/selfplay/kept_file.h"
#include "vrnchess/selfplay/population_file.h"
#include "vrnchess/selfplay/replacement_rule.h"
#include "vrnchess/selfplay/test_and_tune.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include <csignal>

#include <unistd.h>

namespace vrnchess {
namespace {

using testing_support::CapturedConsole;
using testing_support::firstDifference;
using testing_support::makeTemporaryDirectory;
using testing_support::matchesShape;
using testing_support::randomizeMembers;
using testing_support::readFile;
using testing_support::splitLines;

// Copies the sets alone; whatever else a Members holds starts afresh in the copy. Tests take such
// snapshots because applyReplacement changes its population in place, leaving nothing to compare
// with.
std::unique_ptr<Members> copyOf(const Members& population)
{
    auto copy = std::make_unique<Members>();
    copy->sets = population.sets;
    return copy;
}

// Gives each test a tuner with its own folder and a captured console. The tuner is built on
// testLine(), the same line the tests reach, so a test that seeds testLine().random inside its
// pairingPlayer fixes what the tuner draws next. Most tests write a population file, replace the
// games with a pairingPlayer that returns an outcome, call runEvolution and then read the files
// back.
class Evolution : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test's name is part of the folder's name, which keeps a population file left by one
        // test from being resumed by another.
        tools.folder = makeTemporaryDirectory("evolution-" + name);
        tools.console = console.stream;
        tools.progress = nullptr;
        // A save that keeps failing is tried again without waiting and soon given up, so tests
        // that block the disk end at once. SaveFaultsThreads sets longer values, because there the
        // blocker goes away during the wait.
        tools.saveRetrySeconds = 0;
        tools.saveRetries = 1;
    }

    std::string populationPath() const { return tools.filePath(PopulationFile); }

    // Reads back what the tuner left on disk. The resume index is what readPopulationFile returns;
    // callers interested in the sets alone leave the pointer null.
    std::unique_ptr<Members> savedPopulation(int* resumeIndex = nullptr)
    {
        auto population = std::make_unique<Members>();
        const int index = readPopulationFile(populationPath(), *population);
        if (resumeIndex)
            *resumeIndex = index;
        return population;
    }

    // The order of these two members matters: tools writes to console.stream, and members are
    // destroyed in reverse order, so the stream outlives the tuner that uses it.
    CapturedConsole console;
    TestAndTune tools{testLine()};
};

// The numbers of one statistics block, checked line by line against the
// population it describes.
void expectStatisticsBlock(const std::vector<std::string>& lines, size_t first, const Members& population)
{
    // A block is 39 lines: 35 weights, an empty line, the total and two empty lines. The assertion
    // comes first because the checks below index up to first + 38.
    ASSERT_GE(lines.size(), first + 39);
    const EvaluationParameters defaults;
    double printedSum = 0.0, exactSum = 0.0;
    for (int t = 0; t < TunableCount; ++t) {
        double sum = 0.0;
        for (const EvaluationParameters& member : population.sets)
            sum += member.getTunable(t);
        // The mean divides by the 50 members, the spread below by 49, as a sample deviation does.
        // If one member held 50 and the others 0, the mean would be 1, the squares 49 * 49 + 49 =
        // 2450, and the spread the root of 50, printed as 7.07107.
        const double mean = sum / 50.0;
        double squares = 0.0;
        for (const EvaluationParameters& member : population.sets)
            squares += (member.getTunable(t) - mean) * (member.getTunable(t) - mean);
        const double spread = std::sqrt(squares / 49.0);
        // Both streams keep the default format of six significant digits, which the printed
        // numbers must match to the character; std::to_string would give six decimals instead.
        std::ostringstream expected, sd;
        sd << spread;
        expected << t + 1 << ": default=" << defaults.getTunable(t) << ", av=" << mean << ", sd=" << sd.str();
        EXPECT_EQ(lines[first + t], expected.str());
        printedSum += std::stod(sd.str());
        exactSum += spread;
    }
    EXPECT_EQ(lines[first + 35], "");
    // The label is 17 characters long, hence the substr(17) that cuts out the number after it.
    ASSERT_EQ(lines[first + 36].rfind("TOTAL DESVIATION=", 0), 0u) << lines[first + 36];
    const double total = std::stod(lines[first + 36].substr(17));
    // The total is checked in two ways. Against the sum of the printed spreads it may differ by
    // rounding: six digits leave a relative error of up to 5e-6 in the terms and as much again in
    // the total, together 1e-5. The 1e-9 covers a population of equal members, where both sums are
    // 0. Against the sum of the unrounded spreads, below, the text must match exactly.
    EXPECT_NEAR(total, printedSum, 1e-5 * printedSum + 1e-9);
    std::ostringstream exactTotal;
    exactTotal << exactSum;
    EXPECT_EQ(lines[first + 36].substr(17), exactTotal.str());
    EXPECT_EQ(lines[first + 37], "");
    EXPECT_EQ(lines[first + 38], "");
}

TEST_F(Evolution, WithoutAPopulationFileStartsAFreshOneAndPlaysNothingForZero)
{
    int pairings = 0;
    // A pairingPlayer stands in for the two games of a pairing and returns their outcome directly.
    // Here it merely counts, to show that zero generations play nothing.
    tools.pairingPlayer = [&](TestAndTune&, int, int, const EvaluationParameters&, const EvaluationParameters&) {
        ++pairings;
        return 0;
    };
    // The console's line, whose runs start from the calendar.
    testLine().random.clock = calendarSeconds;
    // The run takes its seed from the second in which it starts, which the test cannot know
    // exactly. The times before and after enclose it, and the search below tries each second
    // between them.
    const std::time_t before = std::time(nullptr);
    tools.runEvolution(0);
    const std::time_t after = std::time(nullptr);
    // Later tests get the same line from testLine(), so the clock is taken off again before the
    // checks begin.
    testLine().random.clock = nullptr;
    EXPECT_EQ(pairings, 0);

    int index = -1;
    const auto population = savedPopulation(&index);
    EXPECT_EQ(index, 0);
    // The index line, the empty line after it and 36 lines for each of the 50 members make 2 + 50
    // * 36 = 1802.
    EXPECT_EQ(splitLines(readFile(populationPath())).size(), 1802u);
    EXPECT_EQ(population->sets[49], EvaluationParameters()) << "the last member keeps the defaults";
    // Members 0..48 come from the generator seeded with the time, in order.
    bool matched = false;
    // A candidate second starts as a match and is dropped at the first member that differs. The 49
    // members must come from one generator in sequence, since the draws for one member depend on
    // how many were used for those before it.
    for (std::time_t t = before; t <= after && !matched; ++t) {
        testLine().random.seed(static_cast<std::uint32_t>(t));
        matched = true;
        for (int k = 0; k < 49 && matched; ++k) {
            EvaluationParameters expected;
            expected.randomize(testLine().random);
            matched = expected == population->sets[k];
        }
    }
    EXPECT_TRUE(matched) << "members 0..48 are not the randomised sequence";

    const std::vector<std::string> lines = splitLines(readFile(tools.filePath(StatisticsFile)));
    ASSERT_EQ(lines.size(), 39u) << "one block";
    expectStatisticsBlock(lines, 0, *population);
    EXPECT_EQ(console.text(), "");
}

TEST_F(Evolution, ShortPopulationFileIsReplacedByAFreshPopulation)
{
    auto old = std::make_unique<Members>();
    // The value -77 marks the old members, so that any of them surviving in the new population can
    // be counted.
    for (EvaluationParameters& member : old->sets)
        member.setTunable(0, -77);
    writePopulationFile(populationPath(), 7, *old);
    const std::string text = readFile(populationPath());
    std::ofstream(populationPath(), std::ios::binary) << text.substr(0, text.size() / 2);

    // A negative count plays no generation, just as zero does: the index stays 0, and the single
    // statistics block below is the one of the fresh population.
    tools.runEvolution(-1);
    int index = -1;
    const auto population = savedPopulation(&index);
    EXPECT_EQ(index, 0);
    int survivors = 0;
    for (int k = 0; k < 49; ++k)
        survivors += population->sets[k].getTunable(0) == -77;
    // A fresh member may draw -77 for this weight by chance, so a few matches are allowed. Half a
    // file read as good would have left about half of the 50 members with it.
    EXPECT_LT(survivors, 5) << "values of the short file survived";
    EXPECT_EQ(population->sets[49], EvaluationParameters());
    EXPECT_EQ(splitLines(readFile(tools.filePath(StatisticsFile))).size(), 39u);
}

// A population file that is there but cannot be read whole is moved aside
// unchanged, with one console line naming both files; a fresh population
// takes its place.
class DamagedPopulation : public Evolution {
protected:
    // The index 9 differs from the 0 of a fresh population, so a file that was wrongly resumed
    // shows in the index as well as in the weights. The text is read back from disk so that the
    // cases can cut or edit exactly what the writer produces.
    std::string completeFile()
    {
        auto old = std::make_unique<Members>();
        randomizeMembers(*old, 5);
        writePopulationFile(populationPath(), 9, *old);
        return readFile(populationPath());
    }

    void expectKeptAndReplaced(const std::string& name, const std::string& content, bool unreadable,
                               const std::string& why = " could not be read whole")
    {
        // Each case gets its own folder and console, so exactly one kept file may be found and the
        // console text must be this case's message and nothing else.
        SCOPED_TRACE(name);
        CapturedConsole caseConsole;
        tools.folder = makeTemporaryDirectory("evolution-damaged-" + name);
        tools.console = caseConsole.stream;
        std::ofstream(populationPath(), std::ios::binary) << content;
        if (unreadable)
            std::filesystem::permissions(populationPath(), std::filesystem::perms::none);

        tools.runEvolution(0);
        // caseConsole is destroyed when this function returns, so the tuner is pointed back at the
        // fixture's stream before any assertion can leave early.
        tools.console = console.stream;

        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(tools.folder))
            if (entry.path().filename().string().rfind("members.txt.damaged-", 0) == 0)
                kept.push_back(entry.path().string());
        ASSERT_EQ(kept.size(), 1u);
        // The name carries the moment of the move, which the test does not know, so its shape is
        // compared rather than its text.
        EXPECT_TRUE(matchesShape(std::filesystem::path(kept[0]).filename().string(),
                                 "members.txt.damaged-########-######"))
            << kept[0];
        // Moving a file keeps its permissions, so one that was made unreadable has to be given
        // read permission before its content can be compared.
        std::filesystem::permissions(kept[0], std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
        EXPECT_EQ(readFile(kept[0]), content) << "the damaged file is kept byte for byte";
        EXPECT_EQ(caseConsole.text(),
                  populationPath() + why + ": kept as " + kept[0] + ", a fresh population replaces it\n");
        int index = -1;
        savedPopulation(&index);
        EXPECT_EQ(index, 0) << "a fresh population is saved";
        EXPECT_EQ(splitLines(readFile(populationPath())).size(), 1802u);
    }
};

TEST_F(DamagedPopulation, CutShortOrBinaryFilesAreKept)
{
    const std::string complete = completeFile();
    std::string binary;
    // Since 37 is odd, 256 steps pass through all byte values, zero and newline included. The 6000
    // bytes hold about 23 newlines, far too few lines for a population.
    for (int i = 0; i < 6000; ++i)
        binary += static_cast<char>((i * 37) & 0xff);
    expectKeptAndReplaced("cut-short", complete.substr(0, complete.size() * 2 / 3), false);
    // Here nearly the whole file is intact and the damage lies in its last six characters, so a
    // reader that did not insist on the very last values would accept it.
    expectKeptAndReplaced("cut-in-the-last-member", complete.substr(0, complete.size() - 6), false);
    expectKeptAndReplaced("binary", binary, false);
    expectKeptAndReplaced("empty", "", false);
}

// Files long enough to fill a population but made of other things than
// whole numbers: read as atoi would, they gave a population of zeros that the
// first pairing overwrote.
TEST_F(DamagedPopulation, FilesThatAreNotPopulationsAreKept)
{
    const std::string complete = completeFile();
    // Line 40 is member 1's third weight.
    const auto withLine40 = [&](const std::string& text) {
        std::string edited = complete;
        std::size_t at = 0;
        for (int line = 1; line < 40; ++line)
            at = edited.find('\n', at) + 1;
        return edited.replace(at, edited.find('\n', at) - at, text);
    };
    std::string sentences;
    // A population holds an index and 50 * 35 weights, 1751 numbers. With 1760 lines the text is
    // long enough, so the complaint has to be about its content.
    for (int k = 0; k < 1760; ++k)
        sentences += "this is not a population\n";
    std::string randomLines;
    std::uint32_t state = 99;
    for (int k = 0; k < 1900; ++k) {
        for (int c = 0; c < 6; ++c) {
            // The fixed starting state and the wrap of 32-bit unsigned arithmetic give the same
            // bytes in each run of the test.
            state = state * 1103515245u + 12345u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods. A newline is turned into an x below, which keeps the text at exactly 1900
            // lines.
            const char byte = static_cast<char>(state >> 24);
            randomLines += byte == '\n' ? 'x' : byte;
        }
        randomLines += '\n';
    }
    const struct {
        const char* name;
        std::string content;
        std::string why;
    } cases[] = {
        {"abc", withLine40("abc"), " is not a population (line 40 (\"abc\") is not a whole number)"},
        {"nan", withLine40("NaN"), " is not a population (line 40 (\"NaN\") is not a whole number)"},
        {"fraction", withLine40("7.5"), " is not a population (line 40 (\"7.5\") is not a whole number)"},
        {"sentences", sentences, " is not a population (line 1 (\"this is not a population\") is not a whole number)"},
        {"index", "x" + complete.substr(complete.find('\n')), " is not a population (line 1 (\"x\") is not a whole number)"},
    };
    for (const auto& c : cases)
        expectKeptAndReplaced(c.name, c.content, false, c.why);
    // Random bytes in lines: whatever line comes first that is not a number.
    PopulationText read;
    // Which line is the first bad one depends on the bytes, so the reader itself is asked for the
    // fault to expect. The two assertions then make sure that the text is long enough and does
    // hold a line that is not a number; otherwise this case would test something else.
    std::istringstream in(randomLines);
    std::array<EvaluationParameters, PopulationSize> sets;
    read = readPopulationText(in, sets);
    ASSERT_TRUE(read.complete());
    ASSERT_NE(read.junkLine, 0);
    expectKeptAndReplaced("random-lines", randomLines, false, " is not a population (" + read.fault() + ")");
}

TEST_F(DamagedPopulation, AnUnreadableFileIsKept)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root from reading";
    expectKeptAndReplaced("unreadable", completeFile(), true);
}

TEST_F(Evolution, KeptFilesOfTheSameSecondGetNumbers)
{
    std::ofstream(populationPath()) << "1\n";
    // The time is passed in rather than read by keepDamagedFile, so both calls get the same stamp
    // even if a second passes between them.
    const std::time_t when = std::time(nullptr);
    const std::string first = keepDamagedFile(populationPath(), when);
    std::ofstream(populationPath()) << "2\n";
    const std::string second = keepDamagedFile(populationPath(), when);
    ASSERT_FALSE(first.empty());
    // The number keeps the second file from taking the name, and with it the place, of the first.
    // Both contents are checked below.
    EXPECT_EQ(second, first + "-2");
    EXPECT_EQ(readFile(first), "1\n");
    EXPECT_EQ(readFile(second), "2\n");
    EXPECT_FALSE(testing_support::fileExists(populationPath()));
    EXPECT_EQ(keepDamagedFile(populationPath(), when), "") << "nothing there to move";
}

TEST_F(Evolution, AFreshPopulationThatCannotBeSavedEitherIsReported)
{
    // An index and a single weight: far too short for a population, so the file is moved aside and
    // a fresh one has to be saved, which the next step prevents.
    std::ofstream(populationPath()) << "3\n\n12\n";
    // A directory where the writer puts its temporary file stops it, root or not.
    std::filesystem::create_directory(populationPath() + ".tmp");
    tools.runEvolution(0);
    const std::vector<std::string> lines = splitLines(console.text());
    ASSERT_EQ(lines.size(), 8u) << console.text();
    EXPECT_EQ(lines[0].rfind(populationPath() + " could not be read whole: kept as ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Cannot save " + populationPath() + ": Is a directory.");
    EXPECT_EQ(lines[3], "The tuner plays on and saves it again before every pairing; make room on that disk, or make "
                        "the folder writable. Until a save succeeds, stopping the tuner loses the population.");
    EXPECT_EQ(lines[5], "The tuner has not saved " + populationPath() + " and tries again every 0 seconds: make room "
                        "on that disk, or make the folder writable; stopping it loses what is unsaved.");
    EXPECT_EQ(lines[7], "The tuner gives up: " + populationPath() + " could not be saved.");
    // The damaged file was moved away and its replacement was never written, so the name is left
    // free.
    EXPECT_FALSE(testing_support::fileExists(populationPath()));
}

TEST_F(Evolution, AFileThatCanNeitherBeReadNorMovedStopsTheTuner)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    std::ofstream(populationPath()) << "3\n";
    // Without write permission on the folder its files can still be read, but none can be renamed
    // or created, so moving the damaged file aside fails.
    std::filesystem::permissions(tools.folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    int pairings = 0;
    tools.pairingPlayer = [&](TestAndTune&, int, int, const EvaluationParameters&, const EvaluationParameters&) {
        ++pairings;
        return 0;
    };
    // A whole generation is asked for, so a count of 0 pairings shows that the tuner stopped by
    // itself. Going on would have meant saving over the file it could not read.
    tools.runEvolution(1);
    std::filesystem::permissions(tools.folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(pairings, 0);
    EXPECT_EQ(readFile(populationPath()), "3\n");
    EXPECT_EQ(console.text(), populationPath() + " could not be read whole, nor moved aside: the tuner stops rather "
                                                 "than replace it\n");
}

// A disk that is full or read-only: told on the console at once, the run
// goes on, and the files end as a run without the fault leaves them.
class SaveFaults : public Evolution {
protected:
    // The run from `startIndex` with outcomes and mutations fixed by the
    // pairing's place; `during` is called before each pairing with its number.
    void run(TestAndTune& tuner, int startIndex, int generations, const std::function<void(int)>& during)
    {
        auto start = std::make_unique<Members>();
        randomizeMembers(*start, 808);
        writePopulationFile(tuner.filePath(PopulationFile), startIndex, *start);
        int calls = 0;
        tuner.pairingPlayer = [&](TestAndTune&, int, int, const EvaluationParameters&, const EvaluationParameters&) {
            ++calls;
            // The fault is set or cleared before the generator is seeded, so nothing done in
            // `during` can shift the random numbers that the replacement draws. They depend on the
            // number of the call alone, which makes a run with faults comparable byte for byte
            // with its reference.
            during(calls);
            testLine().random.seed(static_cast<std::uint32_t>(calls));
            // The outcomes go round through all five: calls 1 to 5 give -1, 0, 1, 2 and -2.
            return calls % 5 - 2;
        };
        // Unseeded, a run draws its first opponent from the clock's second,
        // and a reference run begun a second later plays another pairing.
        tuner.seed = 808;
        tuner.runEvolution(generations);
    }

    // The same run in a folder of its own, without faults.
    std::string referenceFolder(int startIndex, int generations)
    {
        CapturedConsole quiet;
        TestAndTune reference{testLine()};
        // The last part of the fixture's folder name is reused with a suffix, so the reference run
        // never shares files with the run it is compared with.
        reference.folder = makeTemporaryDirectory(tools.folder.substr(tools.folder.rfind('/') + 1) + "-reference");
        reference.console = quiet.stream;
        reference.progress = nullptr;
        run(reference, startIndex, generations, [](int) {});
        EXPECT_EQ(quiet.text(), "");
        return reference.folder;
    }
};

TEST_F(SaveFaults, APopulationThatCannotBeSavedIsToldAtOnceAndSavedAgainWhenItCan)
{
    const std::string blocker = populationPath() + ".tmp";
    std::vector<int> savedIndices;
    // Starting at index 40 leaves nine pairings, 40 to 48. The blocker appears during the first
    // call and goes during the fourth, so the saves before calls 2, 3 and 4 fail and the one
    // before call 5 succeeds, at index 44.
    run(tools, 40, 1, [&](int call) {
        int index = -1;
        savedPopulation(&index);
        savedIndices.push_back(index);
        if (call == 1)
            std::filesystem::create_directory(blocker);
        if (call == 4)
            std::filesystem::remove(blocker);
    });
    // Before pairings 42..44 the file still named pairing 41.
    EXPECT_EQ(savedIndices, (std::vector<int>{40, 40, 40, 40, 44, 45, 46, 47, 48}));
    // Three saves fail in a row, yet the fault is told once and its end once. The message counts
    // pairings from 1, so index 40 is its pairing 41.
    EXPECT_EQ(console.text(), "\nCannot save " + populationPath() + ": Is a directory.\n"
                              "The tuner plays on and saves it again before every pairing; make room on that disk, "
                              "or make the folder writable. Until a save succeeds, the file holds the population as "
                              "it was before pairing 41 of a generation, and stopping the tuner loses what was played "
                              "since.\n"
                              "\n" + populationPath() + " is saved again.\n");
    const std::string reference = referenceFolder(40, 1);
    // The failed saves must leave no trace: population and statistics both end as they do in the
    // run without faults.
    EXPECT_EQ(readFile(populationPath()), readFile(reference + "/" + PopulationFile));
    EXPECT_EQ(readFile(tools.filePath(StatisticsFile)), readFile(reference + "/" + StatisticsFile));
}

TEST_F(SaveFaults, StatisticsThatCannotBeWrittenAreKeptAndWrittenWithTheNextBlock)
{
    const std::string statistics = tools.filePath(StatisticsFile);
    // Every write to the statistics file meets a full disk.
    std::filesystem::create_symlink("/dev/full", statistics);
    // The first generation consists of pairing 48 alone, so its block is due between calls 1 and 2
    // and meets the full disk. Call 2 opens the second generation and removes the link, not the
    // device behind it, so the block at that generation's end can be written together with the one
    // kept.
    run(tools, 48, 2, [&](int call) {
        if (call == 2)
            std::filesystem::remove(statistics);
    });
    EXPECT_EQ(console.text(), "\nCannot write " + statistics + ": No space left on device.\n"
                              "The tuner keeps its statistics and writes them with the next block; make room on that "
                              "disk, or make the folder writable.\n"
                              "\n" + statistics + " is written again, with the 1 block kept for it.\n");
    const std::string reference = referenceFolder(48, 2);
    EXPECT_EQ(splitLines(readFile(statistics)).size(), 2u * 39u);
    EXPECT_EQ(readFile(statistics), readFile(reference + "/" + StatisticsFile));
    EXPECT_EQ(readFile(populationPath()), readFile(reference + "/" + PopulationFile));
}

TEST_F(SaveFaults, ARecordFileThatCannotBeWrittenIsToldOnce)
{
    const std::string record = tools.filePath(EvolutionRecordFile);
    std::filesystem::create_symlink("/dev/full", record);
    tools.evolutionLimits = {600000, 1};
    tools.moveLimit = 2;
    // The same fault is met with one core and with two, because the message must appear a single
    // time however the games are spread.
    for (int cores : {1, 2}) {
        SCOPED_TRACE("cores " + std::to_string(cores));
        CapturedConsole caseConsole;
        tools.console = caseConsole.stream;
        tools.cores = cores;
        // This flag is cleared for each round; left set by the first one, it would silence the
        // message that the second expects.
        tools.recordFaultReported = false;
        auto start = std::make_unique<Members>();
        randomizeMembers(*start, 5);
        writePopulationFile(populationPath(), 46, *start);
        tools.runEvolution(1);
        const std::string message = "\nCannot write " + record + "; the games go on without it.\n";
        const std::string output = caseConsole.text();
        EXPECT_NE(output.find(message), std::string::npos) << output;
        EXPECT_EQ(output.find(message, output.find(message) + 1), std::string::npos) << "told once";
        // Pairings 46, 47 and 48 play two games each. The count is 6 after the second round too,
        // so the tuner starts it anew with each run.
        EXPECT_EQ(tools.gameCounter, 6);
    }
    tools.console = console.stream;
}

// A save that waits on a thread of the test's own.
class SaveFaultsThreads : public SaveFaults {};

TEST_F(SaveFaultsThreads, TheRunEndsOnlyOnceWhatItHoldsIsSaved)
{
    const std::string blocker = populationPath() + ".tmp";
    // Up to 30 tries a second apart leave ample time, as the blocker disappears after half a
    // second.
    tools.saveRetrySeconds = 1;
    tools.saveRetries = 30;
    std::thread unblock;
    run(tools, 48, 1, [&](int) {
        // From index 48 a generation has a single pairing, so this runs once. A second call would
        // assign to a thread still joinable, which ends the program.
        std::filesystem::create_directory(blocker);
        unblock = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            std::filesystem::remove(blocker);
        });
    });
    unblock.join();
    const std::vector<std::string> lines = splitLines(console.text());
    // The fault and the notice of the retry are followed by the line that everything is saved,
    // each message after an empty line. That last line must come from the tuner's own retry, for
    // the run has no further pairing that could save again.
    ASSERT_EQ(lines.size(), 7u) << console.text();
    EXPECT_EQ(lines[1], "Cannot save " + populationPath() + ": Is a directory.");
    EXPECT_EQ(lines[4], "The tuner has not saved " + populationPath() + " and tries again every second: make room "
                        "on that disk, or make the folder writable; stopping it loses what is unsaved.");
    EXPECT_EQ(lines[6], "Everything is saved.");
    const std::string reference = referenceFolder(48, 1);
    EXPECT_EQ(readFile(populationPath()), readFile(reference + "/" + PopulationFile));
}

// The expected population after one pairing of i and j with `outcome`,
// the generator seeded with `seed`; written out row by row.
void expectedReplacement(int outcome, int i, int j, Members& p, std::uint32_t seed)
{
    // Seeding comes first because each mutantOf call below draws from this generator; the expected
    // sets match the tuner's only if the calls come in the same number and order.
    testLine().random.seed(seed);
    auto& s = p.sets;
    switch (outcome) {
    case 2:
        // Two wins for the first set: the loser becomes a mutant of the winner at the largest
        // strength, 2.0, and the winner stays as it is.
        s[j] = EvaluationParameters::mutantOf(s[i], p.view(), 2.0, testLine().random);
        break;
    case 1:
        // The loser is replaced first, while s[i] still holds the winner as it played. In the
        // opposite order it would descend from the winner's own mutant, and both would see a
        // different population through p.view().
        s[j] = EvaluationParameters::mutantOf(s[i], p.view(), 1.0, testLine().random);
        s[i] = EvaluationParameters::mutantOf(s[i], p.view(), 0.2, testLine().random);
        break;
    case 0:
        s[i] = EvaluationParameters::mutantOf(s[i], p.view(), 0.5, testLine().random);
        s[j] = EvaluationParameters::mutantOf(s[j], p.view(), 0.5, testLine().random);
        break;
    case -1:
        // The mirror of outcome 1: here the second set won, so s[i] is written from it before s[j]
        // is mutated itself.
        s[i] = EvaluationParameters::mutantOf(s[j], p.view(), 1.0, testLine().random);
        s[j] = EvaluationParameters::mutantOf(s[j], p.view(), 0.2, testLine().random);
        break;
    case -2:
        s[i] = EvaluationParameters::mutantOf(s[j], p.view(), 2.0, testLine().random);
        break;
    }
}

TEST(ReplacementRule, EachOutcomeReplacesItsSetsInOrder)
{
    const struct {
        int outcome;
        bool firstReplaced;
        bool secondReplaced;
    } rows[] = {{2, false, true}, {1, true, true}, {0, true, true}, {-1, true, true}, {-2, true, false}};
    for (const auto& row : rows) {
        // The pairs cover neighbours, the two ends of the population and two members in the
        // middle.
        for (const auto& [i, j] : {std::pair{3, 4}, std::pair{0, 49}, std::pair{20, 31}}) {
            SCOPED_TRACE("outcome " + std::to_string(row.outcome) + " i " + std::to_string(i));
            auto population = std::make_unique<Members>();
            randomizeMembers(*population, 500 + i);
            auto expected = copyOf(*population);
            expectedReplacement(row.outcome, i, j, *expected, 99);
            const auto before = copyOf(*population);
            testLine().random.seed(99);
            applyReplacement(row.outcome, i, j, *population, testLine().random);
            EXPECT_EQ(firstDifference(*population, *expected), -1);
            // Checked against the table and not just the expected sets, so an error shared by
            // applyReplacement and expectedReplacement would still show if it touched the wrong
            // member.
            EXPECT_EQ(population->sets[i] != before->sets[i], row.firstReplaced);
            EXPECT_EQ(population->sets[j] != before->sets[j], row.secondReplaced);
            for (int k = 0; k < PopulationSize; ++k) {
                if (k != i && k != j) {
                    ASSERT_EQ(population->sets[k], before->sets[k]) << k;
                }
            }
            // The winner of a two-game sweep is a base, never replaced:
            // its weights appear unchanged.
            if (row.outcome == 2) {
                EXPECT_EQ(population->sets[i], before->sets[i]);
            }
        }
    }
    // Beyond the two games of a pairing the outcome counts as a sweep.
    auto clamped = std::make_unique<Members>();
    randomizeMembers(*clamped, 8);
    auto expected = copyOf(*clamped);
    expectedReplacement(-2, 5, 9, *expected, 3);
    testLine().random.seed(3);
    applyReplacement(-5, 5, 9, *clamped, testLine().random);
    EXPECT_EQ(firstDifference(*clamped, *expected), -1);
}

// The whole run with outcomes given instead of games: one pairing from the
// saved index 48, whose opponent can only be 49, then the reversal.
TEST_F(Evolution, GivenOutcomeReplacesThenTheGenerationIsReversed)
{
    // All five outcomes run through the same folder, so each round writes its own starting
    // population, from a seed between 29 and 33.
    for (int outcome : {2, 1, 0, -1, -2}) {
        SCOPED_TRACE("outcome " + std::to_string(outcome));
        auto start = std::make_unique<Members>();
        randomizeMembers(*start, 31 + outcome);
        writePopulationFile(populationPath(), 48, *start);
        // The tuner adds its blocks to the end of an existing file. Without this removal the
        // second round would find 78 lines instead of 39.
        std::remove(tools.filePath(StatisticsFile).c_str());
        constexpr std::uint32_t Seed = 2024;
        int calls = 0;
        tools.pairingPlayer = [&](TestAndTune&, int i, int j, const EvaluationParameters& first,
                                  const EvaluationParameters& second) {
            ++calls;
            EXPECT_EQ(i, 48);
            EXPECT_EQ(j, 49);
            EXPECT_EQ(first, start->sets[48]);
            EXPECT_EQ(second, start->sets[49]);
            // Seeding as the last act of the pairing means that the replacement which follows
            // starts from a known state, the one expectedReplacement uses.
            testLine().random.seed(Seed);
            return outcome;
        };
        tools.runEvolution(1);
        EXPECT_EQ(calls, 1);

        auto expected = copyOf(*start);
        expectedReplacement(outcome, 48, 49, *expected, Seed);
        // The order turns round after the replacement: member k moves to 49 - k, so the two sets
        // just replaced, 48 and 49, end at 1 and 0.
        std::reverse(expected->sets.begin(), expected->sets.end());
        int index = -1;
        const auto saved = savedPopulation(&index);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(firstDifference(*saved, *expected), -1);
        const std::vector<std::string> lines = splitLines(readFile(tools.filePath(StatisticsFile)));
        ASSERT_EQ(lines.size(), 39u);
        expectStatisticsBlock(lines, 0, *saved);
    }
}

// Follows two generations from a saved index of 45, reading the file from inside each pairing.
// That is how it shows that the file is up to date before the games begin, and so that a run
// stopped during them loses no earlier pairing.
TEST_F(Evolution, ResumesAtTheSavedIndexAndEveryPairingIsSavedBeforeItIsPlayed)
{
    auto start = std::make_unique<Members>();
    randomizeMembers(*start, 606);
    writePopulationFile(populationPath(), 45, *start);

    struct Call {
        int i, j;
    };
    std::vector<Call> calls;
    std::unique_ptr<Members> afterLastPairing;
    std::unique_ptr<Members> firstOfSecondGeneration;
    tools.pairingPlayer = [&](TestAndTune&, int i, int j, const EvaluationParameters& first,
                              const EvaluationParameters& second) {
        calls.push_back({i, j});
        int index = -1;
        auto saved = savedPopulation(&index);
        EXPECT_EQ(index, i) << "the file names the pairing about to be played";
        EXPECT_EQ(first, saved->sets[i]);
        EXPECT_EQ(second, saved->sets[j]);
        const auto seed = static_cast<std::uint32_t>(calls.size());
        // The fourth call is pairing 48, the last of the first generation. Its replacement is
        // worked out here on a copy, with the seed and the outcome 1 that the tuner is about to
        // get.
        if (calls.size() == 4) {
            // What pairing 48 leaves, reversed, is what generation 2 starts with.
            afterLastPairing = copyOf(*saved);
            testLine().random.seed(seed);
            applyReplacement(1, i, j, *afterLastPairing, testLine().random);
        }
        if (calls.size() == 5)
            firstOfSecondGeneration = std::move(saved);
        // The copy above may have used up random numbers, so the generator is seeded again; the
        // tuner then draws the same ones.
        testLine().random.seed(seed);
        return calls.size() == 4 ? 1 : static_cast<int>(calls.size() % 5) - 2;
    };
    tools.runEvolution(2);

    ASSERT_EQ(calls.size(), 4u + 49u);
    for (size_t k = 0; k < calls.size(); ++k) {
        // The first four calls are pairings 45 to 48 and the next 49 a full generation: call 3 is
        // pairing 48, call 4 is pairing 0 and call 52 is pairing 48 again.
        const int i = k < 4 ? 45 + static_cast<int>(k) : static_cast<int>(k) - 4;
        EXPECT_EQ(calls[k].i, i) << "pairing " << k;
        EXPECT_GT(calls[k].j, calls[k].i);
        EXPECT_LE(calls[k].j, 49);
    }
    // The outcome 1 of pairing 48 was applied with the generator seeded 4,
    // as the copy above did it.
    ASSERT_TRUE(afterLastPairing && firstOfSecondGeneration);
    std::reverse(afterLastPairing->sets.begin(), afterLastPairing->sets.end());
    EXPECT_EQ(firstDifference(*firstOfSecondGeneration, *afterLastPairing), -1);

    int index = -1;
    savedPopulation(&index);
    EXPECT_EQ(index, 0);
    // No fresh block: the file existed. One block per generation.
    EXPECT_EQ(splitLines(readFile(tools.filePath(StatisticsFile))).size(), 2u * 39u);
}

TEST_F(Evolution, OnOneCoreEachOpponentIsDrawnAfterThePairingBeforeFromTheGeneratorItsGamesReseeded)
{
    auto start = std::make_unique<Members>();
    randomizeMembers(*start, 31);
    writePopulationFile(populationPath(), 30, *start);
    struct Call {
        int i, j, outcome;
        std::unique_ptr<Members> before;
    };
    // Each entry keeps the population as saved before its pairing, so the replacement can be
    // repeated afterwards, up to the state in which the next opponent was drawn.
    std::vector<Call> calls;
    tools.cores = 1;
    tools.pairingPlayer = [&](TestAndTune& player, int i, int j, const EvaluationParameters&,
                              const EvaluationParameters&) {
        const int outcome = static_cast<int>(calls.size() % 5) - 2;
        calls.push_back({i, j, outcome, savedPopulation()});
        // As the pairing's last game would, from the second it began.
        player.line.random.seed(static_cast<std::uint32_t>(calls.size()));
        return outcome;
    };
    tools.runEvolution(1);

    ASSERT_EQ(calls.size(), 19u);
    // Starts at 1 because the first opponent is drawn before any pairing has seeded the generator.
    // Pairing k - 1 left it seeded with k; the replacement is repeated to use up the same random
    // numbers, and the next number must then give the opponent.
    for (std::size_t k = 1; k < calls.size(); ++k) {
        const Call& last = calls[k - 1];
        RandomGenerator random;
        random.seed(static_cast<std::uint32_t>(k));
        auto population = copyOf(*last.before);
        applyReplacement(last.outcome, last.i, last.j, *population, random);
        // With n = 50 - i, the draw gives 0 to n - 1, and both 0 and 1 lead to the next member.
        // For i = 47, draws 0 and 1 give 48 and draw 2 gives 49; for i = 48 both draws give 49, so
        // the opponent never lies beyond the end.
        int r = random.next() % (PopulationSize - calls[k].i);
        if (r > 0)
            --r;
        EXPECT_EQ(calls[k].j, calls[k].i + 1 + r) << "pairing " << calls[k].i;
    }
}

TEST_F(Evolution, OpponentsAreDrawnFromFurtherDownWithTheNextOneTwiceAsLikely)
{
    auto start = std::make_unique<Members>();
    randomizeMembers(*start, 1);
    writePopulationFile(populationPath(), 0, *start);
    int nextOne = 0, secondNext = 0, pairings = 0;
    tools.pairingPlayer = [&](TestAndTune&, int i, int j, const EvaluationParameters&, const EvaluationParameters&) {
        ++pairings;
        EXPECT_GE(j, i + 1);
        EXPECT_LE(j, 49);
        // Member 48 has one possible opponent, so counting it would add to nextOne without saying
        // anything about the chances.
        if (i == 48) {
            EXPECT_EQ(j, 49);
        } else {
            nextOne += j == i + 1;
            secondNext += j == i + 2;
        }
        // The seed changes with each pairing, which varies the draws, but comes from a counter and
        // not the clock, which keeps them repeatable.
        testLine().random.seed(static_cast<std::uint32_t>(pairings));
        return 0;
    };
    constexpr int Generations = 20;
    tools.runEvolution(Generations);
    EXPECT_EQ(pairings, Generations * 49);
    // About 120 and 60 expected: i + 1 has two chances in 50 - i, i + 2 one.
    EXPECT_GT(nextOne, 1.5 * secondNext);
    EXPECT_LT(nextOne, 2.7 * secondNext);
    EXPECT_GT(secondNext, 30);
}

// Index 49 stands for a generation whose pairings are all played, since the last member has nobody
// further down to meet. What remains is the reversal, so a run stopped just before it can still
// complete it.
TEST_F(Evolution, SavedIndexFortyNineOnlyReversesAndOutOfRangeStartsAtZero)
{
    auto start = std::make_unique<Members>();
    randomizeMembers(*start, 12);
    writePopulationFile(populationPath(), 49, *start);
    std::vector<int> starts;
    tools.pairingPlayer = [&](TestAndTune&, int i, int, const EvaluationParameters&, const EvaluationParameters&) {
        starts.push_back(i);
        return 0;
    };
    tools.runEvolution(1);
    EXPECT_TRUE(starts.empty());
    auto reversed = copyOf(*start);
    std::reverse(reversed->sets.begin(), reversed->sets.end());
    EXPECT_EQ(firstDifference(*savedPopulation(), *reversed), -1);

    const std::string text = readFile(populationPath());
    ASSERT_EQ(text.substr(0, 3), "0\n\n");
    // Just the first character, the index 0, gives way to 77. The members stay whole, so the file
    // is read as a population, and the generation then runs from 0 through all 49 pairings.
    std::ofstream(populationPath(), std::ios::binary) << "77" << text.substr(1);
    tools.runEvolution(1);
    ASSERT_EQ(starts.size(), 49u);
    EXPECT_EQ(starts.front(), 0);
}

// Real games, kept short: the last three pairings of a generation.
TEST_F(Evolution, GenerationOfShortGamesLeavesConsistentFiles)
{
    // No pairingPlayer is set here, so the tuner plays its own games. Index 46 leaves three
    // pairings, six games in all.
    auto start = std::make_unique<Members>();
    randomizeMembers(*start, 4711);
    writePopulationFile(populationPath(), 46, *start);
    tools.evolutionLimits = {1000, 1};
    tools.runEvolution(1);

    const std::string record = readFile(tools.filePath(EvolutionRecordFile));
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record.substr(record.size() - 2), "\n\n");
    std::vector<testing_support::PgnGame> games;
    std::string error;
    ASSERT_TRUE(testing_support::readPgn(record, games, error)) << error;
    ASSERT_EQ(games.size(), 6u);

    // Console: per game a header numbered 1..6 naming the members, a dot
    // per White move, and the result line unless the move limit ended it.
    const std::string output = console.text();
    size_t pos = 0;
    for (int g = 0; g < 6; ++g) {
        SCOPED_TRACE("game " + std::to_string(g + 1));
        const auto& tags = games[g].tags;
        ASSERT_EQ(tags.size(), 8u);
        EXPECT_EQ(tags[3].second, g % 2 == 0 ? "1" : "2");
        // Pairing k puts member 47 + k first: White in game 1, Black in game 2.
        const std::string first = "Member " + std::to_string(47 + g / 2);
        // Tags 4 and 5 name White and Black. The names count from 1, so index 46 appears as Member
        // 47: White in games 1, 3 and 5 counted from the pairing's first game, Black in the return
        // games.
        EXPECT_EQ(tags[g % 2 == 0 ? 4 : 5].second, first);
        if (g % 2 == 1) {
            // Colours change within a pairing: White of the second game must be the one who had
            // Black in the first.
            EXPECT_EQ(tags[4].second, games[g - 1].tags[5].second);
        }

        // From here `pos` moves through the console text piece by piece, and each piece must begin
        // exactly where the last one ended.
        ASSERT_EQ(output.compare(pos, 1, "\n"), 0) << output.substr(pos);
        const size_t headerEnd = output.find('\n', pos + 1);
        ASSERT_NE(headerEnd, std::string::npos);
        const std::string header = output.substr(pos + 1, headerEnd - pos - 1);
        EXPECT_TRUE(testing_support::matchesShape(header.substr(0, 19), "##/##/#### ##:##:##")) << header;
        EXPECT_EQ(header.substr(19), " game " + std::to_string(g + 1) + " started: " + tags[4].second + " vs. "
                                         + tags[5].second);
        pos = headerEnd + 1;
        // White makes the first move, so an odd number of moves has one more by White: 5 moves
        // give 3 dots.
        const size_t dots = (games[g].moves.size() + 1) / 2;
        EXPECT_EQ(output.substr(pos, dots), std::string(dots, '.'));
        pos += dots;
        // At most one of the three results is consumed. If none fits, `pos` stays where it is and
        // the next game's header, or the end of the output, has to follow directly.
        for (const std::string& line : {std::string("\nDraw\n"), "\n" + tags[4].second + " wins\n",
                                        "\n" + tags[5].second + " wins\n"}) {
            if (output.compare(pos, line.size(), line) == 0) {
                pos += line.size();
                break;
            }
        }
    }
    // Everything printed has been accounted for, so any additional output of the run would fail
    // here.
    EXPECT_EQ(pos, output.size()) << output.substr(pos);

    int index = -1;
    const auto saved = savedPopulation(&index);
    EXPECT_EQ(index, 0);
    EXPECT_NE(firstDifference(*saved, *start), -1);
    const std::vector<std::string> lines = splitLines(readFile(tools.filePath(StatisticsFile)));
    ASSERT_EQ(lines.size(), 39u);
    expectStatisticsBlock(lines, 0, *saved);
    EXPECT_EQ(tools.gameCounter, 6);
    // The tuner does not hold on to an engine once the run is over.
    EXPECT_EQ(tools.engine1, nullptr);
}

TEST(EvolutionCommand, ZeroGenerationsWithoutAFileWriteAFreshPopulation)
{
    const std::string dir = makeTemporaryDirectory("evolution-command");
    // Without a number of generations the command is refused as an illegal move, and no file is
    // written.
    const auto refused = testing_support::runProgram(VRNCHESS_PROGRAM, "evolution\n", dir);
    EXPECT_EQ(refused.output, "vrnchess 1.0\nvrn> Illegal move.\nvrn> ");
    EXPECT_FALSE(testing_support::fileExists(dir + "/members.txt"));

    // The output ends with the first prompt although help follows: the program finishes with the
    // evolution command and does not go on to read the next line.
    const auto result = testing_support::runProgram(VRNCHESS_PROGRAM, "evolution 0\nhelp\n", dir);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "vrnchess 1.0\nvrn> ");
    auto population = std::make_unique<Members>();
    EXPECT_EQ(readPopulationFile(dir + "/members.txt", *population), 0);
    EXPECT_EQ(splitLines(readFile(dir + "/members.txt")).size(), 1802u);
    EXPECT_EQ(population->sets[49], EvaluationParameters());
    EXPECT_NE(population->sets[0], EvaluationParameters());
    const std::vector<std::string> lines = splitLines(readFile(dir + "/average_and_desviation.txt"));
    ASSERT_EQ(lines.size(), 39u);
    expectStatisticsBlock(lines, 0, *population);
    EXPECT_FALSE(testing_support::fileExists(dir + "/Evolution.pgn"));
}

// Games that open a record, one a line.
int recordedGames(const std::string& path)
{
    int games = 0;
    // Searching backwards from position 0 finds the text only at the start of the line. The space
    // after Event keeps longer tag names that begin the same way from being counted.
    for (const std::string& line : splitLines(readFile(path)))
        games += line.rfind("[Event ", 0) == 0;
    return games;
}

TEST(EvolutionCommand, AKilledRunLeavesTheGamesOfThePairingsAppliedAndNoOther)
{
    const std::string dir = makeTemporaryDirectory("evolution-killed");
    // The second run resumes from what the first left, so the index must be 1 after the first and
    // 2 after the second.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        {
            testing_support::InteractiveProgram program(VRNCHESS_PROGRAM, dir);
            ASSERT_TRUE(program.started());
            // Each game prints one header with this text. Headers 1 and 2 belong to the run's
            // first pairing, 3 and 4 to its second, so waiting for the fourth means one pairing is
            // applied and another half played.
            program.write("movetime 1\nevolution 1\n");
            // Killed in the second game of the run's second pairing, the
            // first game of that pairing over.
            ASSERT_TRUE(program.waitFor(" started: ", 4));
            // This signal cannot be caught, so the program has no chance to save or tidy up; what
            // the checks find was on disk already.
            program.signal(SIGKILL);
            EXPECT_EQ(program.wait(), -1);
        }
        auto population = std::make_unique<Members>();
        const int applied = readPopulationFile(dir + "/members.txt", *population);
        EXPECT_EQ(applied, run);
        // The finished first game of the interrupted pairing must not be in either record. That
        // pairing is played again on resuming, and its games would otherwise appear beside those
        // of the repeat.
        EXPECT_EQ(recordedGames(dir + "/Evolution.pgn"), 2 * applied);
        EXPECT_EQ(recordedGames(dir + "/Evolution.standard.pgn"), 2 * applied);
    }
}

} // namespace
} // namespace vrnchess
