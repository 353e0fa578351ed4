#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "program_session.h"
#include "referee.h"

namespace vrnlite {
namespace {

using testing::ProgramSession;
using testing::Referee;
using testing::RefMove;

// Eight groups of three seeded games, so that ctest can run the groups side by side.
constexpr int GameGroups = 8;
constexpr unsigned GamesPerGroup = 3;
constexpr int MaxWhiteMoves = 60;

struct Tally {
    int whiteMates = 0;
    int stalemates = 0;
    int blackMates = 0;
    int cappedGames = 0;
    int blackCastlings = 0;
    int blackPromotions = 0;
    int whiteCastlings = 0;
    int whitePromotions = 0;
};

// The result line the program owes when the side to move has no legal move.
std::string resultFor(const Referee& r) {
    if (r.inCheck(r.whiteToMove)) return r.whiteToMove ? "0-1 {Black mates}" : "1-0 {White mates}";
    return "1/2-1/2 {Stalemate}";
}

// Black picks a random legal move, but castles whenever it may and promotes
// whenever it can (always to a queen: a coordinate word cannot ask for less),
// so that those words reach the program. Now and then junk that the program
// must skip without a reply goes first.
std::string blackWord(const Referee& r, std::mt19937& random, Tally& tally, RefMove& chosen) {
    std::vector<RefMove> moves;
    for (const RefMove& m : r.legalMoves())
        if (m.promotion == 0 || m.promotion == 'Q') moves.push_back(m);
    std::vector<RefMove> special;
    for (const RefMove& m : moves)
        if (m.castling || m.promotion) special.push_back(m);
    chosen = special.empty() ? moves[random() % moves.size()] : special[random() % special.size()];
    tally.blackCastlings += chosen.castling;
    tally.blackPromotions += chosen.promotion != 0;
    std::string word = Referee::coordinateWord(chosen);
    const int noise = static_cast<int>(random() % 8);
    if (noise == 0) word = "zz9 " + word;
    if (noise == 1) word = "e2e4e2 " + word;  // a White pawn move, or nothing: never Black's
    if (noise == 2) word += "q";              // a fifth character changes nothing
    return word + "\n";
}

void playGame(unsigned seed, Tally& tally) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ProgramSession program(VRNLITE_PROGRAM);
    ASSERT_TRUE(program.started());
    Referee referee;
    ASSERT_TRUE(program.send("noise before the game go\n"));
    std::string history;
    for (int whiteMoves = 0;; ++whiteMoves) {
        SCOPED_TRACE("moves so far:" + history);
        std::string line;
        ASSERT_EQ(program.readLine(line), ProgramSession::Read::Line);

        // White has no move: only the result, then the program ends.
        if (referee.legalMoves().empty()) {
            EXPECT_EQ(line, resultFor(referee));
            tally.blackMates += line == "0-1 {Black mates}";
            tally.stalemates += line == "1/2-1/2 {Stalemate}";
            break;
        }
        RefMove white;
        ASSERT_TRUE(referee.parseShortNotation(line, white)) << "not one legal White move: " << line;
        tally.whiteCastlings += white.castling;
        tally.whitePromotions += white.promotion != 0;
        referee.apply(white);
        history += " " + line;

        if (referee.legalMoves().empty()) {
            ASSERT_EQ(program.readLine(line), ProgramSession::Read::Line);
            EXPECT_EQ(line, resultFor(referee));
            tally.whiteMates += line == "1-0 {White mates}";
            tally.stalemates += line == "1/2-1/2 {Stalemate}";
            break;
        }
        if (whiteMoves + 1 == MaxWhiteMoves) {
            ++tally.cappedGames;
            program.closeInput();
            break;
        }
        RefMove black;
        ASSERT_TRUE(program.send(blackWord(referee, random, tally, black)));
        referee.apply(black);
        history += " " + Referee::coordinateWord(black);
    }
    std::string rest;
    EXPECT_EQ(program.readLine(rest), ProgramSession::Read::EndOfOutput) << rest;
    EXPECT_EQ(program.exitStatus(), 0);
}

class WholeGames : public ::testing::TestWithParam<int> {};

TEST_P(WholeGames, EveryWhiteMoveIsLegalAndEveryGameEndsCleanly) {
    Tally tally;
    const unsigned first = static_cast<unsigned>(GetParam()) * GamesPerGroup + 1;
    for (unsigned seed = first; seed < first + GamesPerGroup; ++seed) {
        playGame(seed, tally);
        if (HasFatalFailure()) return;
    }
    // Random Black loses quickly: the group must have reached the end of a game.
    EXPECT_GT(tally.whiteMates, 0);
    std::printf("white mates %d, stalemates %d, black mates %d, capped %d; castlings W %d B %d; promotions W %d B %d\n",
                tally.whiteMates, tally.stalemates, tally.blackMates, tally.cappedGames, tally.whiteCastlings,
                tally.blackCastlings, tally.whitePromotions, tally.blackPromotions);
}

INSTANTIATE_TEST_SUITE_P(SeededGroups, WholeGames, ::testing::Range(0, GameGroups));

}  // namespace
}  // namespace vrnlite
