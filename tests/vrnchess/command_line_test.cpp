// The program's arguments: the bench that test farms run, the answers to
// --help and --version, and the refusal of anything else.
#include "run_program.h"

#include "vrnchess/engine/bench.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/search_configuration.h"
#include "vrnchess/uci/uci_loop.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

using testing_support::makeTemporaryDirectory;
using testing_support::ProgramResult;
using testing_support::runProgram;

// The working directory is made on the first call and shared by every later run in this process.
ProgramResult runWith(const std::vector<std::string>& arguments)
{
    static const std::string dir = makeTemporaryDirectory("command-line");
    return runProgram(VRNCHESS_PROGRAM, "", dir, 60, arguments);
}

// A closing newline adds no empty last line: "a\nb\n" gives two lines, so back() is the last line
// printed.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST(CommandLine, BenchPrintsEachPositionThenTheTotalAndSpeedAlikeInEveryRun)
{
    const ProgramResult first = runWith({"bench", "4"});
    const ProgramResult second = runWith({"bench", "4"});
    ASSERT_EQ(first.exitStatus, 0) << first.errors;
    const std::vector<std::string> lines = linesOf(first.output);
    // One line per position and one for the total. Stopping here on a mismatch also keeps back()
    // and the indexing of benchPositions() below within range.
    ASSERT_EQ(lines.size(), benchPositions().size() + 1) << first.output;
    std::smatch total;
    // The match must cover the whole line. Its groups point into lines.back(), so `lines` has to
    // stay unchanged while `total` is read.
    ASSERT_TRUE(std::regex_match(lines.back(), total, std::regex("([0-9]+) nodes ([0-9]+) nps"))) << lines.back();
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        // rfind from position 0 can match only at the start, so 0 means the line begins with the
        // position's text.
        EXPECT_EQ(lines[i].rfind(benchPositions()[i], 0), 0u) << lines[i];
        // The node count is the word after the line's last space.
        sum += std::stoull(lines[i].substr(lines[i].find_last_of(' ') + 1));
    }
    EXPECT_EQ(std::to_string(sum), total[1].str());
    EXPECT_GT(std::stoull(total[2].str()), 0u);
    // Only the node count must repeat, as the speed depends on the clock. The 6 is the length of "
    // nodes": a total of 12345 compares the first 5 + 6 characters.
    EXPECT_EQ(linesOf(second.output).back().substr(0, total[1].length() + 6), total[1].str() + " nodes");
    // Deeper searches more.
    const ProgramResult deeper = runWith({"bench", "5"});
    EXPECT_GT(std::stoull(linesOf(deeper.output).back()), sum);
}

TEST(CommandLine, BenchSearchesWithWhatUciPlaysBeforeAnyOption)
{
    // A session of nothing but quit is enough: uciLoop itself sets the configuration, and the
    // engine still has it after the loop returns.
    Engine underUci(testLine());
    std::istringstream quit("quit\n");
    std::ostringstream ignored;
    uciLoop(underUci, quit, ignored);
    EXPECT_EQ(configurationOf(underUci), SearchConfiguration::scaling());
    // Not what the console plays.
    EXPECT_EQ(configurationOf(Engine(testLine())), SearchConfiguration::classic());
    // Were the two configurations equal, the checks above could not tell them apart.
    EXPECT_NE(SearchConfiguration::scaling(), SearchConfiguration::classic());
}

TEST(CommandLine, HelpAndVersionAnswerInsteadOfStartingTheConsole)
{
    const ProgramResult version = runWith({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.output, "vrnchess 1.0\n");
    for (const char* help : {"--help", "-h"}) {
        const ProgramResult result = runWith({help});
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.output.rfind("usage: vrnchess [bench [DEPTH] | --help | --version]\n", 0), 0u) << help;
        // The usage is compared only as a prefix, so a console prompt further on needs its own
        // search.
        EXPECT_EQ(result.output.find("vrn> "), std::string::npos) << help;
    }
}

TEST(CommandLine, ArgumentsItDoesNotKnowAreRefusedByName)
{
    // `named` is the part of the error text that must quote the offending argument, whether an
    // unknown word, a depth out of range or not wholly a number, or a surplus word.
    const struct {
        std::vector<std::string> arguments;
        std::string named;
    } cases[] = {
        {{"uci"}, "unknown argument uci"},
        {{"--bench"}, "unknown argument --bench"},
        {{"bench", "0"}, "not 0"},
        {{"bench", "31"}, "not 31"},
        {{"bench", "4x"}, "not 4x"},
        {{"bench", "4", "5"}, "not also 5"},
        {{"--version", "now"}, "nothing after it: now"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = runWith(c.arguments);
        // A refusal exits with 2 and leaves standard output empty; the reason and the usage both
        // go to the error stream.
        EXPECT_EQ(result.exitStatus, 2) << c.named;
        EXPECT_EQ(result.output, "") << c.named;
        EXPECT_NE(result.errors.find(c.named), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find("usage: vrnchess"), std::string::npos) << c.named;
    }
}

} // namespace
} // namespace vrnchess
