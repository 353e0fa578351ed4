// The fifty-move rule in the UCI scaling search: the count comes from the
// FEN and the moves, a position at the rule's hundredth ply is a draw unless
// it is a mate, and the table carries no score from one count to another.
// The classic search counts no such plies.
#include "tests/vrnchess/run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace vrnchess {
namespace {

using testing_support::InteractiveProgram;
using testing_support::makeTemporaryDirectory;

class UciFiftyMoves : public testing::Test {
protected:
    UciFiftyMoves() : program(VRNCHESS_PROGRAM, makeTemporaryDirectory("vrn_uci_fifty"))
    {
        program.write("uci\n");
        EXPECT_TRUE(program.waitFor("uciok\n"));
    }

    // The score of the last iteration shown before the bestmove of a search
    // of `fen` (and the moves after it) to `depth`, with the move:
    // "cp 0 b2b1", "mate 2 f5g6".
    std::string scoreAndMove(const std::string& fen, int depth)
    {
        program.write("position fen " + fen + "\ngo depth " + std::to_string(depth) + "\n");
        ++searches;
        EXPECT_TRUE(program.waitFor("bestmove ", searches)) << fen;
        // Answered after the bestmove line has ended.
        program.write("isready\n");
        EXPECT_TRUE(program.waitFor("readyok\n", searches));
        const std::string out = program.output();
        std::size_t best = std::string::npos;
        for (int i = 0; i < searches; ++i)
            best = out.find("bestmove ", best == std::string::npos ? 0 : best + 1);
        const std::size_t info = out.rfind("info depth ", best);
        const std::size_t score = out.find(" score ", info);
        const std::size_t scoreEnd = out.find(" nodes ", score);
        if (info == std::string::npos || score > best || scoreEnd > best)
            return "no score shown";
        const std::string move = out.substr(best + 9, out.find('\n', best) - best - 9);
        return out.substr(score + 7, scoreEnd - score - 7) + " " + move;
    }

    InteractiveProgram program;
    int searches = 0;
};

// Mate in two, three plies away: at 97 the mate falls on the hundredth ply,
// at 98 after it, where the game is drawn.
const std::string MateInTwo = "7k/8/8/5K2/8/8/8/R7 w - - ";

TEST_F(UciFiftyMoves, APositionAtTheHundredthPlyIsADrawUnlessItIsAMate)
{
    // Every black move brings the count to 100: b2b1 checks, but c7c1 stops
    // the mate there, so no mate follows.
    EXPECT_EQ(scoreAndMove("8/2R5/8/8/8/4n1k1/1r6/7K b - - 99 119", 10).substr(0, 5), "cp 0 ");
    // Every white move draws, the rook's checks too.
    EXPECT_EQ(scoreAndMove("7k/8/8/8/8/8/1R6/K7 w - - 99 80", 10).substr(0, 5), "cp 0 ");
    // A mate on the hundredth ply is a mate.
    EXPECT_EQ(scoreAndMove("7k/8/6K1/8/8/8/8/R7 w - - 99 80", 6), "mate 1 a1a8");
    EXPECT_EQ(scoreAndMove(MateInTwo + "97 80", 8), "mate 2 f5g6");
    EXPECT_EQ(scoreAndMove(MateInTwo + "98 80", 8).substr(0, 5), "cp 0 ");
    // The count runs on with the moves after the FEN.
    EXPECT_EQ(scoreAndMove(MateInTwo + "95 80 moves a1a2 h8g8 a2a1 g8h8", 8).substr(0, 5), "cp 0 ");
    EXPECT_EQ(scoreAndMove(MateInTwo + "95 80 moves a1a2 h8g8 a2a1", 8).substr(0, 5), "cp 0 ");
}

// The same position searched at one count and then at another, without
// ucinewgame: nothing the table kept from the first holds for the second.
TEST_F(UciFiftyMoves, TheTableCarriesNoScoreFromOneCountToAnother)
{
    EXPECT_EQ(scoreAndMove(MateInTwo + "0 80", 8), "mate 2 f5g6");
    EXPECT_EQ(scoreAndMove(MateInTwo + "98 80", 8).substr(0, 5), "cp 0 ");
    EXPECT_EQ(scoreAndMove(MateInTwo + "0 80", 8), "mate 2 f5g6");
    EXPECT_EQ(scoreAndMove("7k/8/8/8/8/8/1R6/K7 w - - 99 80", 12).substr(0, 5), "cp 0 ");
    const std::string winning = scoreAndMove("7k/8/8/8/8/8/1R6/K7 w - - 0 80", 12);
    ASSERT_EQ(winning.substr(0, 3), "cp ");
    EXPECT_GT(std::stoi(winning.substr(3)), 300) << winning;
    EXPECT_EQ(scoreAndMove("7k/8/8/8/8/8/1R6/K7 w - - 99 80", 12).substr(0, 5), "cp 0 ");
}

TEST_F(UciFiftyMoves, TheClassicSearchCountsNoSuchPlies)
{
    program.write("setoption name Search value classic\n");
    EXPECT_EQ(scoreAndMove(MateInTwo + "98 80", 8), "mate 2 f5g6");
}

} // namespace
} // namespace vrnchess
