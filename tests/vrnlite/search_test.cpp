/*
 * Runs the engine's main search and its quiescence search on small positions whose outcome can be
 * worked out by hand, such as mate, stalemate or a hanging queen. A typical test sets up an
 * engine, searches once and checks the returned score, the move written to the last argument, or
 * the engine's state. Scores are from the side to move's view. The search works on the engine
 * object itself, so some tests set up a second, untouched engine and compare the two.
 */
#include <gtest/gtest.h>

#include <vector>

#include "position_setup.h"
#include "vrnlite/engine.h"

namespace vrnlite {
namespace {

using testing::makeEngine;
using testing::sq;

// Filters the list from orderedMoves with isLegal and keeps its order, so element 0 is the first
// legal move the engine lists.
std::vector<Move> legalMoves(Engine& e) {
    GeneratedMoves moves;
    e.orderedMoves(moves);
    std::vector<Move> legal;
    for (int i = 0; i < moves.count; ++i)
        if (e.isLegal(moves.moves[i])) legal.push_back(moves.moves[i]);
    return legal;
}

// From and to both 0 cannot be a real move, so these values show that the search never wrote one.
void expectDefaultMove(const Move& m) {
    EXPECT_EQ(m.from, 0);
    EXPECT_EQ(m.to, 0);
    EXPECT_EQ(m.castlingKind, NoCastling);
    EXPECT_EQ(m.isPromotion, 0);
}

TEST(Search, InitialPositionIsLeftUnchangedAndOneOfTwentyMovesIsChosen) {
    Engine e;
    Move best;
    e.search(true, SearchDepth, -MateScore, MateScore, best);
    Engine fresh;
    EXPECT_EQ(e.pieceColor, fresh.pieceColor);
    for (Square s = 0; s < 64; ++s) {
        // The piece type is compared on occupied squares only, so what it holds on an empty square
        // does not matter.
        if (e.pieceColor[s] != Empty) {
            EXPECT_EQ(e.pieceType[s], fresh.pieceType[s]);
        }
    }
    EXPECT_EQ(e.plyCount, 0);
    EXPECT_EQ(e.sideToMove, White);
    EXPECT_EQ(e.kingSquare, fresh.kingSquare);
    int matches = 0;
    // No promotion is possible here, so from and to identify one move. An unwritten move, 0 to 0,
    // would give 0 matches.
    for (const Move& m : legalMoves(e)) matches += m.from == best.from && m.to == best.to;
    EXPECT_EQ(matches, 1);
}

TEST(Search, SearchRestoresCastlingFlagsAndKings) {
    // Kings and rooks stand on their home squares with nothing between them, so castling can come
    // up in the tree. Any flag set on the way has to be cleared again.
    auto e = makeEngine({"r3k2r/pppq1ppp/2n2n2/2bpp3/2BPP3/2N2N2/PPPQ1PPP/R3K2R", White, 12});
    auto before = makeEngine({"r3k2r/pppq1ppp/2n2n2/2bpp3/2BPP3/2N2N2/PPPQ1PPP/R3K2R", White, 12});
    Move best;
    e->search(true, SearchDepth, -MateScore, MateScore, best);
    EXPECT_EQ(e->pieceColor, before->pieceColor);
    EXPECT_EQ(e->kingSquare, before->kingSquare);
    EXPECT_EQ(e->plyCount, 12);
    EXPECT_FALSE(e->whiteCastled);
    EXPECT_FALSE(e->blackCastled);
    EXPECT_NE(best.from, best.to);
}

TEST(Search, CheckmatedSideScoresMinusMateAndKeepsTheDefaultMove) {
    // Black queen on g2, protected by the f3 king, against the king on h1.
    auto e = makeEngine({"8/8/8/8/8/5k2/6q1/7K", White});
    Move best;
    // Mate carries no distance from the root: being mated already gives exactly -MateScore, and
    // the mate in one tested below exactly MateScore.
    EXPECT_EQ(e->search(true, SearchDepth, -MateScore, MateScore, best), -MateScore);
    expectDefaultMove(best);
}

TEST(Search, StalemateScoresZeroAndKeepsTheDefaultMove) {
    // The king on h1 is not attacked, but g1, g2 and h2 all are, and White has no other piece to
    // move.
    auto e = makeEngine({"8/8/8/8/8/6q1/5k2/7K", White});
    Move best;
    EXPECT_EQ(e->search(true, SearchDepth, -MateScore, MateScore, best), 0);
    expectDefaultMove(best);
}

TEST(Search, MateInOneIsFoundAtTheRoot) {
    // The black pawns on g7 and h7 shut in their own king, so the rook mates along the eighth
    // rank. The second position mirrors this for Black and reuses the same move variable, which
    // must be overwritten.
    auto e = makeEngine({"7k/6pp/8/8/8/8/8/R5K1", White});
    Move best;
    EXPECT_EQ(e->search(true, SearchDepth, -MateScore, MateScore, best), MateScore);
    EXPECT_EQ(best.from, sq("a1"));
    EXPECT_EQ(best.to, sq("a8"));
    auto black = makeEngine({"r5k1/8/8/8/8/8/6PP/7K", Black});
    EXPECT_EQ(black->search(true, SearchDepth, -MateScore, MateScore, best), MateScore);
    EXPECT_EQ(best.from, sq("a8"));
    EXPECT_EQ(best.to, sq("a1"));
}

TEST(Search, FirstLegalMoveIsKeptWhenEveryMoveIsLost) {
    // Ka2, h3 and h4 all allow Ra8 mate.
    auto e = makeEngine({"7r/8/8/8/8/8/2k4P/K7", White});
    const std::vector<Move> legal = legalMoves(*e);
    // Stops the test here if the count is wrong, since legal[0] is read below.
    ASSERT_EQ(legal.size(), 3u);
    Move best;
    EXPECT_EQ(e->search(true, SearchDepth, -MateScore, MateScore, best), -MateScore);
    // Each move scores -MateScore, which is no better than the lower bound of the window. A search
    // that stored a move only when it beat that bound would leave the default one.
    EXPECT_EQ(best.from, legal[0].from);
    EXPECT_EQ(best.to, legal[0].to);
}

TEST(Search, SideInCheckSearchesItsRepliesOneDeeper) {
    // White is in check from h2. Kxh2 stalemates Black, which only a child
    // searched at depth 1 can see; at depth 0 the capture looks like a won rook.
    auto e = makeEngine({"k7/p7/P1N5/8/8/8/7r/7K", White});
    Move best;
    const int extended = e->search(true, 1, -MateScore, MateScore, best);
    // The only other legal reply, Kg1, leaves the rook on the board. After Kxh2 the pawn on a7 is
    // blocked, and b7 and b8 are covered by the pawn and the knight.
    EXPECT_EQ(extended, 0);
    EXPECT_EQ(best.from, sq("h1"));
    EXPECT_EQ(best.to, sq("h2"));

    // Far enough from the root the extension stops, and the stalemate goes unseen.
    e->searchRootPly = e->plyCount - MaxExtensionPly;
    Move unused;
    const int unextended = e->search(false, 1, -MateScore, MateScore, unused);
    // After the capture White is a knight up with one pawn each, so the score shows a clear lead
    // instead of 0.
    EXPECT_GT(unextended, 300);
    EXPECT_EQ(unused.from, unused.to);  // only the root writes the move
}

TEST(Quiescence, DepthZeroIsTheStaticEvaluationWhateverTheWindow) {
    auto e = makeEngine({"4k3/8/8/8/8/8/8/QQ2K3", White});
    const int eval = e->evaluate();
    // Ensures the evaluation lies far outside the window -10 to 10. A clamped result would be 10
    // and fail the next check.
    ASSERT_GT(eval, 1000);
    EXPECT_EQ(e->quiesce(0, -10, 10), eval);
}

TEST(Quiescence, WithoutCapturesReturnsTheEvaluationClampedToTheWindow) {
    Engine e;  // evaluation -8, no captures
    // The three windows hold -8 inside, below and above their bounds: the result is -8 itself,
    // then the lower bound 0, then the upper bound -50.
    EXPECT_EQ(e.quiesce(QuiescenceDepth, -100, 100), -8);
    EXPECT_EQ(e.quiesce(QuiescenceDepth, 0, 100), 0);
    EXPECT_EQ(e.quiesce(QuiescenceDepth, -100, -50), -50);
}

TEST(Quiescence, WinsHangingMaterialAndLeavesThePositionAlone) {
    auto e = makeEngine({"4k3/8/8/3q4/8/8/8/3RK3", White});
    auto before = makeEngine({"4k3/8/8/3q4/8/8/8/3RK3", White});
    const int standPat = e->evaluate();
    const int score = e->quiesce(QuiescenceDepth, -MateScore, MateScore);
    // The queen on d5 has no defender, so Rxd5 wins it without a recapture and the score must rise
    // by more than 900.
    EXPECT_GT(score, standPat + 900);
    EXPECT_EQ(e->pieceColor, before->pieceColor);
    EXPECT_EQ(e->plyCount, before->plyCount);
}

}  // namespace
}  // namespace vrnlite
