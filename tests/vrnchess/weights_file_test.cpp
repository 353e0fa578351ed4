// The weights file a person reads and edits, and the population average that
// every front end can load: round trips, every refusal with its reason, and
// the strict reading of a population file.
#include "run_program.h"
#include "tuning_support.h"
#include "vrnchess/eval/population_text.h"
#include "vrnchess/eval/weights_file.h"
#include "vrnchess/selfplay/population_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace vrnchess {
namespace {

using testing_support::makeTemporaryDirectory;
using testing_support::randomizeMembers;
using testing_support::readFile;

// Every weight set to a value of its own, inside its range and off its default.
EvaluationParameters distinctWeights()
{
    // Tunable ranges differ in sign, so the value takes the sign its range allows: index 0,
    // doubledPawn with -100..0, gets -40, and index 5, rookOpenFile with 0..100, gets 45.
    // Magnitudes run from 40 to 74 for the 35 tunables, so two weights swapped by a reader or
    // writer show up as a mismatch. Nothing clamps the values: a range that does not reach index +
    // 40 would make the parser refuse this set. Weights outside the table, such as pawnValue, keep
    // their defaults.
    EvaluationParameters weights;
    for (int index = 0; index < TunableCount; ++index) {
        const Tunable& tunable = tunables[index];
        tunable.field(weights) = tunable.low < 0 ? -(index + 40) : index + 40;
    }
    return weights;
}

// The written text with one line replaced, dropped (empty `with`) or added
// after it (`after`).
std::string editedText(const std::string& name, const std::string& with, bool after = false)
{
    std::string text = weightsText(EvaluationParameters());
    // The newline before and the space after make this match a whole name at the start of a line.
    // The name must be in the default text: if it is not found, npos + 1 wraps to 0 and the header
    // line is edited instead.
    const std::size_t start = text.find("\n" + name + " ") + 1;
    const std::size_t end = text.find('\n', start) + 1;
    // The end offset is just past the named line's newline, so the new line goes directly below
    // and the named line stays.
    if (after)
        return text.insert(end, with + "\n");
    // The replaced span includes the newline, so an empty replacement removes the whole line and
    // the lines below move up by one, leaving no blank line behind.
    return text.replace(start, end - start, with.empty() ? "" : with + "\n");
}

TEST(WeightsFile, WrittenTextNamesEveryWeightOnceAndReadsBack)
{
    const EvaluationParameters weights = distinctWeights();
    // The note spans two lines on purpose: the writer must put "# " before both, or the second
    // would be read back as a weight.
    const std::string text = weightsText(weights, "from the average of members.txt\nsecond note");
    EXPECT_EQ(text.substr(0, WeightsFileHeader.size() + 1), std::string(WeightsFileHeader) + "\n");
    EXPECT_NE(text.find("\n# from the average of members.txt\n# second note\n"), std::string::npos);
    for (int index = 0; index < TunableCount; ++index) {
        const std::string name(tunables[index].name);
        const std::size_t at = text.find("\n" + name + " ");
        ASSERT_NE(at, std::string::npos) << name;
        // Searching again from one past the first hit finds a second line of the same name, if
        // there is one.
        EXPECT_EQ(text.find("\n" + name + " ", at + 1), std::string::npos) << name;
        // Cuts out the line without its newline. Stream extraction then takes the name and the
        // number and ignores any comment that follows the number.
        std::istringstream line(text.substr(at + 1, text.find('\n', at + 1) - at - 1));
        std::string word;
        int value = 0;
        line >> word >> value;
        EXPECT_EQ(value, weights.getTunable(index)) << name;
    }
    const WeightsRead read = parseWeightsText(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.weights, weights);
    EXPECT_EQ(read.weights.pawnValue, 100) << "piece values stay at their defaults";
}

// Builds by hand a text that the writer would not produce, to show that the reader depends on
// neither the writer's order nor its spacing.
TEST(WeightsFile, AcceptsAnyOrderCommentsBlanksSignsAndCarriageReturns)
{
    const EvaluationParameters weights = distinctWeights();
    // Puts a blank line and a comment before the header, then indents it, widens its gap and ends
    // it with a comment and a carriage return. The header has to be the first line with content,
    // not the first line of the file.
    std::string text = "\n# a person's notes first\n   vrnchess   weights 1  # header\r\n\n";
    // Counts down, so the weights arrive in the reverse of table order.
    for (int index = TunableCount - 1; index >= 0; --index) {
        const int value = weights.getTunable(index);
        // Positive values get an explicit plus sign. Odd indices end in a carriage return and
        // newline, even ones in a trailing comment, so both endings are met many times.
        text += "\t" + std::string(tunables[index].name) + "  " + (value > 0 ? "+" : "") + std::to_string(value) +
                (index % 2 ? "\r\n" : " # note\n");
    }
    const WeightsRead read = parseWeightsText(text + "# the end, no line end");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.weights, weights);
}

// Compares whole messages, because the line number and reason are what a person editing the file
// has to go on.
TEST(WeightsFile, RefusesBadTextSayingWhereAndWhy)
{
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const std::string header(WeightsFileHeader);
    const Case cases[] = {
        {"empty", "", "not a weights file: it is empty"},
        {"comments only", "# nothing\n\n", "not a weights file: it is empty"},
        {"no header", "doubledPawn -10\n", "line 1: not a weights file: the first line must be \"vrnchess weights 1\""},
        {"other version", "vrnchess weights 2\n", "line 1: not a weights file: the first line must be \"vrnchess weights 1\""},
        {"unknown name", editedText("rookOpenFile", "rookOpenFiles 15"), "line 9: unknown weight \"rookOpenFiles\""},
        {"piece value", editedText("rookOpenFile", "pawnValue 100", true), "line 10: unknown weight \"pawnValue\""},
        {"twice", editedText("rookOpenFile", "rookOpenFile 16", true), "line 10: rookOpenFile is given twice (first on line 9)"},
        {"no value", editedText("rookOpenFile", "rookOpenFile"), "line 9: rookOpenFile has no value"},
        {"two values", editedText("rookOpenFile", "rookOpenFile 15 16"), "line 9: expected \"rookOpenFile value\", found more"},
        {"word", editedText("rookOpenFile", "rookOpenFile abc"), "line 9: \"abc\" is not a whole number (rookOpenFile)"},
        {"nan", editedText("rookOpenFile", "rookOpenFile NaN"), "line 9: \"NaN\" is not a whole number (rookOpenFile)"},
        {"fraction", editedText("rookOpenFile", "rookOpenFile 1.5"), "line 9: \"1.5\" is not a whole number (rookOpenFile)"},
        {"trailing junk", editedText("rookOpenFile", "rookOpenFile 15x"), "line 9: \"15x\" is not a whole number (rookOpenFile)"},
        {"double sign", editedText("rookOpenFile", "rookOpenFile +-5"), "line 9: \"+-5\" is not a whole number (rookOpenFile)"},
        {"above", editedText("rookOpenFile", "rookOpenFile 101"), "line 9: rookOpenFile 101 is outside its range 0..100"},
        {"below", editedText("doubledPawn", "doubledPawn -101"), "line 4: doubledPawn -101 is outside its range -100..0"},
        {"huge", editedText("doubledPawn", "doubledPawn -99999999999999999999999"),
         "line 4: doubledPawn -99999999999999999999999 is outside its range -100..0"},
        {"one missing", editedText("kingAttacker", ""), "1 weight is missing: kingAttacker"},
        {"inner one missing", editedText("isolatedPawn[3]", ""), "1 weight is missing: isolatedPawn[3]"},
        {"header only", header + "\n",
         "35 weights are missing: doubledPawn, backwardPawn, passedPawnPerRank, passedPawnFreePath, "
         "rookHalfOpenFile, rookOpenFile, rookOnSeventh, bishopLineOnHeavyPiece, rookLineOnQueenOrKing, "
         "knightNearEnemyOpening, knightNearEnemy, knightOutpost, knightKingDistance, bishopEndgame, "
         "bishopKingZone, hangingPiece, hangingPieceEndgame, pinnedPiece, pinnedPieceEndgame, isolatedPawn[0], "
         "isolatedPawn[1], isolatedPawn[2], isolatedPawn[3], isolatedPawn[4], isolatedPawn[5], isolatedPawn[6], "
         "isolatedPawn[7], shieldPawnAdvancedOne, shieldPawnAdvancedMore, shieldPawnMissing, shieldNoEnemyPawn, "
         "shieldEnemyPawnNear, shieldEnemyPawnFar, kingOpenFile, kingAttacker"},
        {"bytes", header + "\n\x01\xff\x80 7\n", "line 2: unknown weight \"???\""},
    };
    // The label in each case is printed on failure to tell which row broke.
    for (const Case& c : cases) {
        const WeightsRead read = parseWeightsText(c.text);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_EQ(read.error, c.error) << c.what;
        EXPECT_EQ(read.weights, EvaluationParameters()) << c.what << ": a refused file gives no weights";
    }
    // The edges of a range are inside it.
    EXPECT_TRUE(parseWeightsText(editedText("doubledPawn", "doubledPawn -100")).ok);
    EXPECT_TRUE(parseWeightsText(editedText("doubledPawn", "doubledPawn 0")).ok);
    // Limits belong to the single weight: 200 is accepted here, while rookOpenFile is refused at
    // 101.
    EXPECT_TRUE(parseWeightsText(editedText("passedPawnPerRank", "passedPawnPerRank 200")).ok);
}

// The extended terms' weights follow the 35 under their names: written
// only where they leave their defaults, so that a file of the 35 reads and
// writes as it always did, read back wherever they stand, kept to their
// ranges and given once.
TEST(WeightsFile, ExtendedWeightsFollowTheTunablesWhereTheyDiffer)
{
    EXPECT_EQ(weightsText(EvaluationParameters()).find("Mobility"), std::string::npos);
    EvaluationParameters weights = distinctWeights();
    weights.knightMobility[3] = 7;
    weights.tempo = 25;
    // Zero differs from this weight's default of 175, so it must be written. A writer that skipped
    // zeros instead of defaults would lose it, and reading back would give 175.
    weights.passedEndgameRank[3] = 0;
    const std::string text = weightsText(weights);
    // The expected strings include the column padding and the comment with range and default, so a
    // change to the writer's layout has to be made here too.
    EXPECT_NE(text.find("\nknightMobility[3]          7   # -100..100, default -2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ntempo                     25   # 0..100, default 10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\npassedEndgameRank[3]       0   # 0..400, default 175\n"), std::string::npos) << text;
    // bishopPair was left at its default, so no line for it may appear.
    EXPECT_EQ(text.find("bishopPair"), std::string::npos);
    const WeightsRead read = parseWeightsText(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.weights, weights);

    const std::string header(WeightsFileHeader);
    const std::string classic = weightsText(distinctWeights());
    EXPECT_EQ(parseWeightsText(header + "\ntempo 5\n" + classic.substr(header.size() + 1)).weights.tempo, 5)
        << "anywhere in the file";
    EXPECT_EQ(parseWeightsText(editedText("kingAttacker", "tempo 101", true)).error,
              "line 39: tempo 101 is outside its range 0..100");
    EXPECT_EQ(parseWeightsText(editedText("kingAttacker", "tempo 1\ntempo 2", true)).error,
              "line 40: tempo is given twice (first on line 39)");
    // An index beyond the array counts as an unknown name, not as a value out of range.
    EXPECT_EQ(parseWeightsText(editedText("kingAttacker", "queenMobility[28] 1", true)).error,
              "line 39: unknown weight \"queenMobility[28]\"");
}

// The writer reports success as an empty string and failure as a message that starts with the
// path.
TEST(WeightsFile, FilesReadBackAndAFailedWriteKeepsTheOldFile)
{
    const std::string folder = makeTemporaryDirectory("weights-file");
    const std::string path = folder + "/tuned.weights";
    ASSERT_EQ(writeWeightsFile(path, distinctWeights(), "note"), "");
    const WeightsRead read = readWeightsFile(path);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.weights, distinctWeights());

    EXPECT_EQ(readWeightsFile(folder + "/none").error, folder + "/none cannot be opened");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below. A parse error then carries the path in front of its line
    // number.
    std::ofstream(folder + "/bad") << "vrnchess weights 1\nfoo 3\n";
    EXPECT_EQ(readWeightsFile(folder + "/bad").error, folder + "/bad: line 2: unknown weight \"foo\"");

    // A folder that cannot be written to: the old file stays whole.
    const std::string before = readFile(path);
    // Without write permission on the folder, no entry can be created or renamed in it, although
    // that alone would not stop an existing file from being overwritten in place. The refusal
    // expected below therefore depends on the writer needing a new entry in the folder.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    // A privileged user such as root ignores the permission bits, so the probe file opens. The
    // write then succeeds too, and the two expectations about refusal are skipped.
    const bool privileged = std::ofstream(folder + "/probe").good();
    // The result is kept and checked after the permissions are restored, so a failed expectation
    // cannot leave the folder locked.
    const std::string error = writeWeightsFile(path, EvaluationParameters());
    ::chmod(folder.c_str(), 0700);
    if (!privileged) {
        EXPECT_EQ(error, path + " cannot be written: Permission denied");
        EXPECT_EQ(readFile(path), before);
    }
    // Missing parent folders are reported, not created.
    EXPECT_EQ(writeWeightsFile(folder + "/no/such/folder/w", EvaluationParameters()),
              folder + "/no/such/folder/w cannot be written: No such file or directory");
}

TEST(WeightsFile, NamesMapToTheirIndices)
{
    for (int index = 0; index < TunableCount; ++index)
        EXPECT_EQ(tunableIndexOf(tunables[index].name), index);
    // Names match exactly, including case. The array name without an index, an index one past the
    // last (7) and a weight that is not tunable all give -1.
    for (const char* name : {"", "pawnValue", "isolatedPawn", "isolatedPawn[8]", "doubledpawn"})
        EXPECT_EQ(tunableIndexOf(name), -1) << name;
}

class PopulationAverageFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name goes into the folder name, which keeps the fixture's tests
        // apart. The path points to a file that does not exist until the test writes it.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path = makeTemporaryDirectory("average-" + name) + "/members.txt";
    }
    std::string path;
};

TEST_F(PopulationAverageFile, GivesTheAverageTheTunerAndTheTestMatchUse)
{
    auto population = std::make_unique<Members>();
    randomizeMembers(*population, 2024);
    ASSERT_TRUE(writePopulationFile(path, 17, *population));
    // The expected average is computed from the members in memory, so the comparison covers
    // writing, reading and averaging together.
    const EvaluationParameters expected = EvaluationParameters::averageOf(population->view());

    const PopulationAverage average = readPopulationAverage(path);
    ASSERT_TRUE(average.ok) << average.error;
    EXPECT_EQ(average.weights, expected);
    // This reader chooses by the first line of the content, not by the file name: a number there
    // means a population, the weights header a weights file.
    const WeightsRead either = readWeightsOrPopulation(path);
    ASSERT_TRUE(either.ok) << either.error;
    EXPECT_EQ(either.weights, expected);

    // The average written as a weights file loads back to the same weights.
    const std::string weightsPath = path + ".weights";
    ASSERT_EQ(writeWeightsFile(weightsPath, average.weights), "");
    const WeightsRead fromWeights = readWeightsOrPopulation(weightsPath);
    ASSERT_TRUE(fromWeights.ok) << fromWeights.error;
    EXPECT_EQ(fromWeights.weights, expected);
}

TEST_F(PopulationAverageFile, RefusesWhatIsNotAPopulation)
{
    auto population = std::make_unique<Members>();
    randomizeMembers(*population, 5);
    ASSERT_TRUE(writePopulationFile(path, 3, *population));
    const std::string good = readFile(path);
    // Line 40 is member 1's third weight.
    const auto withLine40 = [&](const std::string& text) {
        std::string edited = good;
        std::size_t at = 0;
        for (int line = 1; line < 40; ++line)
            at = edited.find('\n', at) + 1;
        return edited.replace(at, edited.find('\n', at) - at, text);
    };
    struct Case {
        const char* what;
        std::string text;
        std::string fault;
    };
    std::string bytes;
    // The fixed seed gives the same 4000 bytes on every run.
    std::mt19937 random(7);
    for (int k = 0; k < 4000; ++k)
        bytes += static_cast<char>(random() % 256);
    std::string junkLines;
    for (int k = 0; k < 1760; ++k)
        junkLines += "this is not a population\n";
    // The index, an empty line and 25 members of 36 lines each.
    std::size_t halfEnd = 0;
    // Passes 2 + 25 * 36 = 902 lines. They hold 25 * 35 = 875 weights, half of the 1750, because
    // the blank lines are not counted as weights.
    for (int line = 0; line < 2 + 25 * (TunableCount + 1); ++line)
        halfEnd = good.find('\n', halfEnd) + 1;
    const Case cases[] = {
        {"abc", withLine40("abc"), "line 40 (\"abc\") is not a whole number"},
        {"NaN", withLine40("NaN"), "line 40 (\"NaN\") is not a whole number"},
        {"fraction", withLine40("-12.5"), "line 40 (\"-12.5\") is not a whole number"},
        {"junk lines", junkLines, "line 1 (\"this is not a population\") is not a whole number"},
        {"short", good.substr(0, halfEnd), "it ends after 875 of the 1750 weights"},
        {"empty", "", "it holds no number"},
        {"cut after index", "3\n", "it ends after 0 of the 1750 weights"},
    };
    for (const Case& c : cases) {
        // Truncation replaces the previous case's content, and binary mode writes the bytes
        // unchanged.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        const PopulationAverage average = readPopulationAverage(path);
        EXPECT_FALSE(average.ok) << c.what;
        EXPECT_EQ(average.error, path + " is not a population: " + c.fault) << c.what;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const PopulationAverage average = readPopulationAverage(path);
    EXPECT_FALSE(average.ok);
    // Which line is at fault depends on the random bytes, so just the start of the message is
    // checked; rfind from position 0 acts as a starts-with test.
    EXPECT_EQ(average.error.rfind(path + " is not a population: ", 0), 0u) << average.error;
    EXPECT_EQ(readPopulationAverage(path + ".none").error, path + ".none cannot be opened");

    // Neither kind of file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "hello\n";
    // With neither a header nor a number to go by, the message names both first lines that would
    // have been accepted.
    EXPECT_EQ(readWeightsOrPopulation(path).error,
              path + " is neither a weights file (its first line would be \"vrnchess weights 1\") nor a "
                     "population file (its first line would be a number)");
}

} // namespace
} // namespace vrnchess
