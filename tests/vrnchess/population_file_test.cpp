// The population file: its layout, the way it reads back, what a short or
// edited file gives, and that a save never leaves a broken file behind.
#include "tuning_support.h"

#include "run_program.h"
#include "vrnchess/selfplay/population_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace vrnchess {
namespace {

using testing_support::firstDifference;
using testing_support::makeTemporaryDirectory;
using testing_support::randomizeMembers;
using testing_support::readFile;
using testing_support::splitLines;

// SetUp only chooses a path in a directory named after the running test. It writes no file there,
// which is why a test can begin by reading a missing one.
class PopulationFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path = makeTemporaryDirectory("population-" + name) + "/members.txt";
    }

    // The stream is a temporary, so the file is closed, with its text written out, before the next
    // statement reads it. Binary mode keeps line ends such as "\r\n" as given.
    void writeText(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    std::string path;
};

TEST_F(PopulationFile, LayoutIsIndexThenThirtyFiveWeightsPerMember)
{
    auto population = std::make_unique<Members>();
    randomizeMembers(*population, 77);
    writePopulationFile(path, 23, *population);

    const std::vector<std::string> lines = splitLines(readFile(path));
    // The index line and the empty line make 2, and 50 members with 35 weights and a closing empty
    // line each make 50 * 36 = 1800.
    ASSERT_EQ(lines.size(), 1802u);
    EXPECT_EQ(readFile(path).back(), '\n');
    EXPECT_EQ(lines[0], "23");
    EXPECT_EQ(lines[1], "");
    for (int k = 0; k < PopulationSize; ++k) {
        const size_t first = 2 + static_cast<size_t>(k) * (TunableCount + 1);
        for (int index = 0; index < TunableCount; ++index)
            ASSERT_EQ(lines[first + index], std::to_string(population->sets[k].getTunable(index)))
                << "member " << k << " index " << index;
        ASSERT_EQ(lines[first + TunableCount], "") << "after member " << k;
    }
}

TEST_F(PopulationFile, SaveThenLoadRestoresEveryWeightAndTheIndex)
{
    auto saved = std::make_unique<Members>();
    randomizeMembers(*saved, 4242);
    // The first and last valid index and one between them.
    for (int index : {0, 17, 49}) {
        writePopulationFile(path, index, *saved);
        // A new object for each pass, so weights loaded earlier cannot hide one that was not read.
        auto loaded = std::make_unique<Members>();
        EXPECT_EQ(readPopulationFile(path, *loaded), index);
        EXPECT_EQ(firstDifference(*saved, *loaded), -1);
    }
    // A save replaces the old file rather than appending to it.
    EXPECT_EQ(splitLines(readFile(path)).size(), 1802u);
}

TEST_F(PopulationFile, MissingOrShortFileReadsAsNoPopulation)
{
    auto population = std::make_unique<Members>();
    // -1 cannot be confused with a resume index, which lies in 0..49.
    EXPECT_EQ(readPopulationFile(path, *population), -1);
    EXPECT_EQ(firstDifference(*population, Members()), -1) << "a missing file changes nothing";

    auto saved = std::make_unique<Members>();
    randomizeMembers(*saved, 9);
    writePopulationFile(path, 5, *saved);
    std::string text = readFile(path);
    // Without the last weight (its line and the empty line after it).
    const size_t lastWeight = text.rfind('\n', text.size() - 3);
    // The text ends with the weight, its line end and an empty line, so size() - 3 is the weight's
    // last character and the backward search stops at the line end before it. From "12\n-7\n\n"
    // this keeps "12\n".
    writeText(text.substr(0, lastWeight + 1));
    auto loaded = std::make_unique<Members>();
    EXPECT_EQ(readPopulationFile(path, *loaded), -1);
    // What was read keeps its new value.
    EXPECT_EQ(loaded->sets[49].getTunable(33), saved->sets[49].getTunable(33));
    // Together with index 33 of member 49 this covers both ends of what is left in the file, since
    // only index 34 of that member was cut off.
    EXPECT_EQ(loaded->sets[0].getTunable(0), saved->sets[0].getTunable(0));

    writeText("");
    EXPECT_EQ(readPopulationFile(path, *loaded), -1);
}

// Builds a file from the index line and 1750 weight lines.
std::string populationText(const std::string& indexLine, const std::vector<std::string>& weights)
{
    // The index line is taken as text so that tests can also pass one that is no valid index.
    std::string text = indexLine + "\n\n";
    for (size_t w = 0; w < weights.size(); ++w) {
        text += weights[w] + "\n";
        // True after weights 34, 69 and so on, which gives the empty line after each member that
        // the writer also produces.
        if (w % TunableCount == TunableCount - 1)
            text += "\n";
    }
    return text;
}

TEST_F(PopulationFile, ValuesAreReadLikeAtoiThenRoundedAndClamped)
{
    // -1 stays as it is where the range goes below zero and becomes 0 where the range starts at 0,
    // so weights left at this default test the clamping as well.
    std::vector<std::string> weights(PopulationSize * TunableCount, "-1");
    // Member 0: index 0 (-100..0), 2 (0..200), 4 (0..100), 12 (-100..0).
    weights[0] = "-250";
    weights[2] = "+999";
    // Leading spaces are skipped and reading stops at the first character that is no digit, which
    // gives 42.
    weights[4] = "  42xyz";
    // Without digits the value is 0. That lies inside -100..0, so the clamp plays no part in this
    // result.
    weights[12] = "junk";
    // Too large even for 64 bits. It has to end at the upper bound, 200, and not wrap to some
    // other number.
    weights[TunableCount + 2] = "99999999999999999999"; // member 1, index 2
    weights[TunableCount + 3] = "-7";                   // below 0..200
    writeText(populationText("12", weights));

    auto population = std::make_unique<Members>();
    EXPECT_EQ(readPopulationFile(path, *population), 12);
    EXPECT_EQ(population->sets[0].getTunable(0), -100);
    EXPECT_EQ(population->sets[0].getTunable(2), 200);
    EXPECT_EQ(population->sets[0].getTunable(4), 42);
    EXPECT_EQ(population->sets[0].getTunable(12), 0);
    EXPECT_EQ(population->sets[0].getTunable(1), -1);
    EXPECT_EQ(population->sets[0].getTunable(3), 0) << "-1 clamped into 0..200";
    EXPECT_EQ(population->sets[1].getTunable(2), 200);
    EXPECT_EQ(population->sets[1].getTunable(3), 0);
    // The very last weight still has its default, so none of the odd lines before it shifted the
    // reading.
    EXPECT_EQ(population->sets[49].getTunable(34), -1);
}

TEST_F(PopulationFile, EmptyLinesAnywhereAreSkippedAndExtraLinesIgnored)
{
    // A value inside each index's range that differs from weight to weight.
    const auto valueOf = [](int w) {
        // For example w = 105 is index 0 of member 3, whose range is -100..0, so its value is -5.
        // Neighbouring weights differ, and a line skipped or read twice would show.
        return tunables[w % TunableCount].low < 0 ? -(w % 100) : w % 100;
    };
    std::vector<std::string> weights;
    for (int w = 0; w < PopulationSize * TunableCount; ++w)
        weights.push_back(std::to_string(valueOf(w)));
    // Two empty lines come first, so the index has to be taken from the first line that is not
    // empty.
    std::string text = "\n\n" + populationText("3", weights);
    // Inserted before the line end that precedes -5, this adds empty lines and one holding only a
    // carriage return. That one must count as empty too, or it would be read as a weight and shift
    // the rest.
    text.insert(text.find("\n-5\n"), "\n\n\r\n");
    writeText(text + "7\n8\nnot part of it\n");
    auto population = std::make_unique<Members>();
    ASSERT_EQ(readPopulationFile(path, *population), 3);
    for (int w = 0; w < PopulationSize * TunableCount; ++w)
        ASSERT_EQ(population->sets[w / TunableCount].getTunable(w % TunableCount), valueOf(w)) << w;
}

TEST_F(PopulationFile, ResumeIndexOutsideThePopulationReadsAsZero)
{
    const std::vector<std::string> weights(PopulationSize * TunableCount, "0");
    // 49 is the last valid index and 50 the first one past it. "-1" must give 0, because a
    // returned -1 would mean that there is no population, although all the weights are present.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"49", 49}, {"50", 0}, {"-1", 0},
                                                 {"-7", 0}, {"1000", 0}, {"x", 0}};
    for (const auto& [line, expected] : cases) {
        writeText(populationText(line, weights));
        auto population = std::make_unique<Members>();
        EXPECT_EQ(readPopulationFile(path, *population), expected) << "index line " << line;
    }
}

// A process killed while it saves must leave the previous or the new file,
// never a partial one.
TEST_F(PopulationFile, KillDuringSaveNeverLeavesABrokenFile)
{
    auto first = std::make_unique<Members>();
    auto second = std::make_unique<Members>();
    randomizeMembers(*first, 1);
    randomizeMembers(*second, 2);
    // A whole file has to exist before the first kill, as the child may die before it completes
    // any save. The indices 11 and 22 tell later which population a file came from.
    writePopulationFile(path, 11, *first);

    std::mt19937 delays(12345);
    for (int round = 0; round < 25; ++round) {
        // Flushes the C streams before the fork, so the child does not inherit a copy of output
        // still waiting in them.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the rest of the test.
            // Only the SIGKILL ends it.
            for (;;) {
                writePopulationFile(path, 22, *second);
                writePopulationFile(path, 11, *first);
            }
        }
        ::usleep(200 + delays() % 3000);
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that it is gone before the file is read, so no save is
        // in progress during the checks.
        int status = 0;
        ::waitpid(child, &status, 0);

        auto loaded = std::make_unique<Members>();
        const int index = readPopulationFile(path, *loaded);
        // This has to stop the test on failure, since the comparison below takes every index other
        // than 11 to mean the second population.
        ASSERT_TRUE(index == 11 || index == 22) << "round " << round << ": " << index;
        EXPECT_EQ(splitLines(readFile(path)).size(), 1802u);
        // Catches a file with the index of one save and weights of the other.
        EXPECT_EQ(firstDifference(*loaded, index == 11 ? *first : *second), -1) << "round " << round;
    }
}

} // namespace
} // namespace vrnchess
