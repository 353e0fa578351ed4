// The XBoard driver in-process, on string streams: the game ends it decides
// through the engine's reply, under a depth limit and under a time limit.
#include "run_program.h"

#include "vrnchess/engine/engine.h"
#include "vrnchess/xboard/xboard_log.h"
#include "vrnchess/xboard/xboard_loop.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace vrnchess {
namespace {

struct Session {
    std::string output;
    std::string log;
};

// One driver run over `lines` with a fresh engine; the log goes to a file of
// its own, read back afterwards.
Session drive(const std::string& lines, bool post = false)
{
    static int runs = 0;
    const std::string path =
        testing_support::makeTemporaryDirectory("xboard-loop-" + std::to_string(++runs)) + "/xboard.txt";
    Engine engine{testLine()};
    struct Silent final : ThinkingListener {
        void iterationDone(const IterationReport&) override {}
    } placeholder;
    if (post)
        engine.listener = &placeholder;
    std::istringstream input(lines);
    std::ostringstream output;
    {
        XboardLog log(path.c_str());
        xboardLoop(engine, input, output, log);
    }
    EXPECT_EQ(engine.listener, nullptr) << "the driver's printer must not outlive it";
    std::ifstream file(path);
    std::stringstream log;
    log << file.rdbuf();
    return {output.str(), log.str()};
}

std::string forced(const std::string& moves)
{
    std::string text = "force\n";
    std::istringstream words(moves);
    for (std::string move; words >> move;)
        text += move + "\n";
    return text;
}

constexpr const char* KnightsDance = "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8";
constexpr const char* FoolsMate = "f2f3 e7e5 g2g4";

TEST(XboardLoop, RepetitionStandingWhenTheEngineIsToMoveIsAnnouncedWithoutAMove)
{
    for (const char* limit : {"sd 3\n", "st 1\n", "time 100\n"}) {
        const Session s = drive(std::string(limit) + "nopost\n" + forced(KnightsDance) + "go\ne2e4\n");
        // The engine is out of the game; the user's move is made and repeats the result.
        const std::string drawn = "1/2-1/2 {Draw by repetition}\n";
        EXPECT_EQ(s.output, "\n" + drawn + drawn) << limit;
        EXPECT_NE(s.log.find("go\n" + drawn + "\n"), std::string::npos) << s.log;
    }
}

TEST(XboardLoop, UndoAndRemoveOfAnAnnouncedEndGiveTheStateOfThePositionReached)
{
    // The transcript: the mate is taken back, a hint is asked for,
    // and White's next move is no occasion to claim the mate again.
    const Session undone = drive("nopost\nsd 2\n" + forced(FoolsMate) + "go\nforce\nundo\nundo\nhint\ng2g4\nquit\n");
    EXPECT_EQ(undone.output, "\nmove d8h4\n0-1 {Black mates}\nHint: e2e4\n");
    const Session removed = drive("nopost\nsd 2\n" + forced(FoolsMate) + "go\nforce\nremove\ng2g4\nd8h4\n");
    EXPECT_EQ(removed.output, "\nmove d8h4\n0-1 {Black mates}\n");
}

TEST(XboardLoop, EndTakenBackIsNotClaimedByAThinkOnTheClock)
{
    // With no time at all every think is cut off in its first iteration and
    // must still decide the state of its own move.
    for (const char* limit : {"st 0\n", "time 0\n", "sd 2\n"}) {
        const Session s = drive("nopost\nsd 2\n" + forced(FoolsMate) + "go\nundo\nundo\n" + limit + "go\n");
        const std::string prefix = "\nmove d8h4\n0-1 {Black mates}\nmove ";
        ASSERT_EQ(s.output.substr(0, prefix.size()), prefix) << limit << s.output;
        const std::string rest = s.output.substr(prefix.size());
        EXPECT_EQ(rest.find("0-1"), std::string::npos) << limit << s.output;
        EXPECT_EQ(rest.find('\n'), rest.size() - 1) << limit << s.output; // one move, nothing else
    }
}

TEST(XboardLoop, NoPlayWhereTheSideToMoveCouldTakeTheKing)
{
    // "white" hands the move to White while Black is in check. Neither the
    // king's capture nor any other move is made there, by the user or the
    // engine; once Black has the move again, play goes on.
    const std::string refused = "Error (side not to move is in check): ";
    const Session s = drive("nopost\n" + forced("e2e4 f7f6 d1h5")
                            + "white\nh5e8\nsd 3\ngo\nhint\nd2d4\ngo\nforce\nblack\ng7g6\nd2d4\n");
    EXPECT_EQ(s.output, "\n" + refused + "h5e8\n" + refused + "no move can be made\n" + refused + "d2d4\n"
                            + refused + "no move can be made\n");
    EXPECT_NE(s.log.find("XBoard move g7g6\nXBoard move d2d4\n"), std::string::npos) << s.log;
    EXPECT_EQ(s.log.find("h5e8\n" + refused), std::string::npos);
}

TEST(XboardLoop, NulBytesAreNamedInEveryErrorLine)
{
    // Each refusal shows the word it refuses: a NUL in it as \0, never as
    // the byte that would end the line for the interface.
    using namespace std::string_literals;
    const std::string check = "Error (side not to move is in check): ";
    const Session inCheck = drive("nopost\n" + forced("e2e4 f7f6 d1h5") + "white\n\0\nh5e8\0x\n"s);
    EXPECT_EQ(inCheck.output, "\n" + check + "\\0\n" + check + "h5e8\\0x\n");
    EXPECT_NE(inCheck.log.find(check + "\\0\n\n" + check + "h5e8\\0x\n\n"), std::string::npos) << inCheck.log;

    std::string moves;
    for (int i = 0; i < 250; ++i)
        moves += "g1f3 g8f6 f3g1 f6g8 ";
    const Session tooLong = drive("nopost\n" + forced(moves) + "g1f3\0\0\n"s);
    const std::string refused = "Error (game too long): g1f3\\0\\0\n";
    EXPECT_EQ(tooLong.output, "\n" + refused);
    EXPECT_NE(tooLong.log.find(refused + "\n"), std::string::npos);
}

TEST(XboardLoop, ThinkingLinesFollowPostAndNopostOnTheDriversStream)
{
    // Thinking output starts as the caller left it: on here, so the first
    // think prints, the second does not.
    const Session s = drive("sd 2\ngo\nforce\nnopost\nwhite\ngo\n", true);
    std::istringstream lines(s.output);
    std::string line;
    int thinking = 0, moves = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("move ", 0) == 0)
            ++moves;
        else if (!line.empty())
            ++thinking;
    }
    EXPECT_EQ(moves, 2) << s.output;
    EXPECT_EQ(thinking, 2) << s.output; // depths 1 and 2 of the first think only
    EXPECT_EQ(drive("sd 2\ngo\n").output.find(" 0 "), std::string::npos) << "off by default for a silent caller";
}

} // namespace
} // namespace vrnchess
