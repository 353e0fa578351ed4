#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position_setup.h"
#include "vrnlite/engine.h"
#include "vrnlite/notation.h"
#include "vrnlite/reply_loop.h"

namespace vrnlite {
namespace {

using testing::makeEngine;
using testing::PositionSetup;
using testing::setPosition;
using testing::sq;
using Lines = std::vector<std::string>;

// What the loop should print for White's reply in the engine's current position.
std::string expectedReply(const PositionSetup& setup, const char* from, const char* to) {
    auto e = makeEngine(setup);
    GeneratedMoves moves;
    e->orderedMoves(moves);
    for (int i = 0; i < moves.count; ++i) {
        if (moves.moves[i].from == sq(from) && moves.moves[i].to == sq(to)) {
            e->makeMove(moves.moves[i]);
            break;
        }
    }
    Move best;
    e->search(true, SearchDepth, -MateScore, MateScore, best);
    return printMove(*e, best);
}

TEST(ReplyLoop, WordsBeforeGoAreIgnored) {
    Engine e;
    ReplyLoop loop(e);
    for (const char* word : {"hello", "Go", "GO", "go!", "e2e4", "quit", "xboard"}) {
        EXPECT_TRUE(loop.takeWord(word).empty()) << word;
        EXPECT_EQ(e.plyCount, 0);
        EXPECT_EQ(loop.state, ReplyLoop::State::WaitingForGo);
    }
    const Lines first = loop.takeWord("go");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(e.plyCount, 1);
    EXPECT_EQ(e.sideToMove, Black);
    EXPECT_EQ(loop.state, ReplyLoop::State::Playing);
    // A second "go" is an opponent word naming no square: ignored.
    EXPECT_TRUE(loop.takeWord("go").empty());
    EXPECT_EQ(e.plyCount, 1);
}

TEST(ReplyLoop, OpponentWordIsPlayedAndAnswered) {
    Engine e;
    ReplyLoop loop(e);
    ASSERT_EQ(loop.takeWord("go").size(), 1u);
    const Lines reply = loop.takeWord("e7e5");
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(e.plyCount, 3);
    EXPECT_EQ(e.sideToMove, Black);
    // e7e5 was played unless White's second move has since moved onto e5.
    EXPECT_EQ(e.pieceColor[sq("e7")], Empty);
}

TEST(ReplyLoop, PromotionWordMakesABlackQueen) {
    const PositionSetup setup{"4k3/8/8/8/8/8/4p3/K7", Black};
    Engine e;
    setPosition(e, setup);
    ReplyLoop loop(e);
    loop.state = ReplyLoop::State::Playing;
    const Lines reply = loop.takeWord("e2e1");
    ASSERT_GE(reply.size(), 1u);
    EXPECT_EQ(reply[0], expectedReply(setup, "e2", "e1"));
    // White's king cannot take the queen on e1 from a1, so it is still there.
    EXPECT_EQ(e.pieceColor[sq("e1")], Black);
    EXPECT_EQ(e.pieceType[sq("e1")], Queen);
    EXPECT_EQ(e.pieceColor[sq("e2")], Empty);
}

TEST(ReplyLoop, LongWordUsesItsFirstFourCharacters) {
    const PositionSetup setup{"4k3/8/8/8/8/8/4p3/K7", Black};
    Engine e;
    setPosition(e, setup);
    ReplyLoop loop(e);
    loop.state = ReplyLoop::State::Playing;
    // The fifth character does not choose the piece: it is still a queen.
    ASSERT_GE(loop.takeWord("e2e1n").size(), 1u);
    EXPECT_EQ(e.pieceType[sq("e1")], Queen);
}

TEST(ReplyLoop, KingMoveWordCastles) {
    const PositionSetup setup{"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R", Black, 20};
    Engine e;
    setPosition(e, setup);
    ReplyLoop loop(e);
    loop.state = ReplyLoop::State::Playing;
    const Lines reply = loop.takeWord("e8g8");
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0], expectedReply(setup, "e8", "g8"));
    EXPECT_EQ(e.pieceType[sq("g8")], King);
    EXPECT_EQ(e.pieceColor[sq("g8")], Black);
    EXPECT_EQ(e.pieceType[sq("f8")], Rook);
    EXPECT_EQ(e.pieceColor[sq("f8")], Black);
    EXPECT_EQ(e.pieceColor[sq("h8")], Empty);
    EXPECT_EQ(e.pieceColor[sq("e8")], Empty);
    EXPECT_TRUE(e.blackCastled);
    EXPECT_EQ(e.kingSquare[Black], sq("g8"));
}

TEST(ReplyLoop, UnusableWordsChangeNothingAndGetNoReply) {
    const std::vector<std::string> words = {
        "e7",          // too short
        "",            // empty
        "x7e5",        // no file
        "e7e9",        // no rank
        "e6e5",        // no piece there
        "e7e4",        // not a move of that pawn
        "d1d2",        // a White piece
        "e8g8",        // castling through pieces
        std::string(300, 'e'),
        "\xff\xfe\xfd\xfc",
    };
    Engine e;
    ReplyLoop loop(e);
    ASSERT_EQ(loop.takeWord("go").size(), 1u);
    const auto colors = e.pieceColor;
    for (const std::string& word : words) {
        EXPECT_TRUE(loop.takeWord(word).empty()) << word;
        EXPECT_EQ(e.pieceColor, colors) << word;
        EXPECT_EQ(e.sideToMove, Black) << word;
    }
    // A long word naming a legal move is still played.
    EXPECT_EQ(loop.takeWord("a7a5a7a5a7a5a7a5a7a5").size(), 1u);
    EXPECT_EQ(e.sideToMove, Black);
}

TEST(ReplyLoop, MoveLeavingOwnKingInCheckIsRefused) {
    // The black bishop on e7 is pinned by the rook on e1.
    const PositionSetup setup{"4k3/4b3/8/8/8/8/8/K3R3", Black};
    Engine e;
    setPosition(e, setup);
    ReplyLoop loop(e);
    loop.state = ReplyLoop::State::Playing;
    EXPECT_TRUE(loop.takeWord("e7d6").empty());
    EXPECT_EQ(e.pieceColor[sq("e7")], Black);
    EXPECT_EQ(e.sideToMove, Black);
    EXPECT_EQ(loop.takeWord("e8d8").size(), 1u);
}

struct EndCase {
    const char* name;
    PositionSetup setup;
    const char* word;
    Lines lines;
};

TEST(ReplyLoop, GameEndsWithAResultLine) {
    const std::vector<EndCase> cases = {
        // ...b6 leaves Ra8 mate: White's move, then the result.
        {"white mates", {"7k/1p4pp/8/8/8/8/8/R5K1", Black}, "b7b6", {"Raa8", WhiteMatesResult}},
        // Black's reply mates White: no move to print, only the result.
        {"black mates", {"8/8/8/8/8/5k2/q7/7K", Black}, "a2g2", {BlackMatesResult}},
        {"black stalemates", {"8/8/8/8/8/q7/5k2/7K", Black}, "a3g3", {StalemateResult}},
        // White already has no move when "go" comes.
        {"mated before the first move", {"8/8/8/8/8/5k2/6q1/7K", White}, "go", {BlackMatesResult}},
        {"stalemated before the first move", {"8/8/8/8/8/6q1/5k2/7K", White}, "go", {StalemateResult}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        setPosition(e, c.setup);
        ReplyLoop loop(e);
        if (std::string(c.word) != "go") loop.state = ReplyLoop::State::Playing;
        EXPECT_EQ(loop.takeWord(c.word), c.lines);
        EXPECT_TRUE(loop.finished());
        // Nothing more is played once the game is over.
        const auto colors = e.pieceColor;
        EXPECT_TRUE(loop.takeWord("h8g8").empty());
        EXPECT_TRUE(loop.takeWord("go").empty());
        EXPECT_EQ(e.pieceColor, colors);
    }
}

}  // namespace
}  // namespace vrnlite
