/*
 * Checks the engine's move lists, check test, move ordering and make/unmake against fixed
 * expectations and against a second rule set. Most cases set up a position from a placement
 * string, let the engine fill its capture, promotion and quiet lists, and read either those lists
 * directly or the single list that orderedMoves builds from them. The generated moves may leave
 * the mover's own king attacked, so the perft tests play each one, ask isInCheck and take it back.
 * Their totals are compared with known counts or with Referee, which works on copied boards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "position_setup.h"
#include "referee.h"
#include "vrnlite/engine.h"

namespace vrnlite {
namespace {

using testing::makeEngine;
using testing::Referee;
using testing::RefMove;
using testing::PositionSetup;
using testing::sq;

// The move array is fixed storage of which just the first count entries are filled, so the copy
// stops there; taking the whole array would mix blank moves into the loops below.
std::vector<Move> ordered(Engine& e) {
    GeneratedMoves moves;
    e.orderedMoves(moves);
    return {moves.moves.begin(), moves.moves.begin() + moves.count};
}

// A result above 1 is normal for promotions: one from-to pair appears once per promotion piece, so
// a single promoting pawn step counts 4.
int countMoves(const std::vector<Move>& moves, Square from, Square to) {
    int n = 0;
    for (const Move& m : moves) n += m.from == from && m.to == to;
    return n;
}

bool hasCastling(const std::vector<Move>& moves, int kind) {
    for (const Move& m : moves)
        if (m.castlingKind == kind) return true;
    return false;
}

// Eight pawns with a single and a double step give 16 moves, and two knights with two squares each
// give 4. No pawn gets past rank 4 and nothing is captured, so no key rises above 0.
TEST(MoveGeneration, InitialPositionHasTwentyQuietMovesAllKeyZero) {
    Engine e;
    e.generateMoves();
    EXPECT_EQ(e.quietCount, 20);
    EXPECT_EQ(e.captureCount + e.promotionCount + e.promotionCaptureCount, 0);
    int pawnMoves = 0, knightMoves = 0;
    for (int i = 0; i < e.quietCount; ++i) {
        const Move& m = e.quietMoves[i];
        pawnMoves += m.pieceType == Pawn;
        knightMoves += m.pieceType == Knight;
        EXPECT_EQ(m.color, White);
        EXPECT_EQ(m.targetColor, Empty);
        EXPECT_EQ(m.castlingKind, NoCastling);
    }
    EXPECT_EQ(pawnMoves, 16);
    EXPECT_EQ(knightMoves, 4);
    const std::vector<Move> moves = ordered(e);
    // This stops the test on a wrong size, because the key loop after it would pass without
    // checking anything if the list were empty.
    ASSERT_EQ(moves.size(), 20u);
    for (const Move& m : moves) EXPECT_EQ(moveOrderKey(m), 0);
}

// The e7 pawn can step to the empty e8 or take the rook on d8, four pieces each way. The two lists
// are generated in different orders: knight comes before bishop on a quiet promotion, but after it
// on a capturing one.
TEST(MoveGeneration, PromotionOrdersAndKeys) {
    auto e = makeEngine({"3r4/4P3/8/8/8/8/8/K6k", White});
    e->generateMoves();
    ASSERT_EQ(e->promotionCount, 4);
    ASSERT_EQ(e->promotionCaptureCount, 4);
    const std::array<int, 4> quietOrder = {Queen, Rook, Knight, Bishop};
    const std::array<int, 4> captureOrder = {Queen, Rook, Bishop, Knight};
    for (int i = 0; i < 4; ++i) {
        const Move& quiet = e->promotionMoves[i];
        EXPECT_EQ(quiet.to, sq("e8"));
        EXPECT_EQ(quiet.promotionType, quietOrder[i]);
        EXPECT_EQ(quiet.pieceType, Pawn);
        EXPECT_EQ(quiet.isPromotion, 1);
        EXPECT_EQ(quiet.isCapture, 0);
        const Move& capture = e->promotionCaptureMoves[i];
        EXPECT_EQ(capture.to, sq("d8"));
        EXPECT_EQ(capture.promotionType, captureOrder[i]);
        EXPECT_EQ(capture.isCapture, 1);
        EXPECT_EQ(capture.capturedType, Rook);
        EXPECT_EQ(capture.targetColor, Black);
    }
    const std::vector<Move> moves = ordered(*e);
    // The king on a1 adds quiet moves behind the eight promotions, hence a lower bound and not an
    // exact size. It must be an ASSERT, as the loop below indexes up to 7.
    ASSERT_GE(moves.size(), 8u);
    const std::array<int, 8> keys = {13, 12, 11, 10, 4, 3, 2, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(moveOrderKey(moves[i]), keys[i]) << i;
        EXPECT_EQ(moves[i].isPromotion, 1) << i;
    }
    EXPECT_EQ(moves[0].promotionType, Queen);
    EXPECT_EQ(moves[0].isCapture, 1);
}

// The rooks on b8, d8 and f8 can each be taken by two pawns and the one on h8 by g7 alone, which
// makes 7 captures, times 4 pieces 28. The empty a8, c8, e8 and g8 give 4 times 4, so 16.
TEST(MoveGeneration, EveryPromotionOfManyPawnsIsKept) {
    // Seven capturing and four quiet promotion squares: 44 promotion moves.
    auto e = makeEngine({"1r1r1r1r/PPPPPPPP/8/8/8/8/8/K6k", White});
    e->generateMoves();
    EXPECT_EQ(e->promotionCount, 16);
    EXPECT_EQ(e->promotionCaptureCount, 28);
    auto three = makeEngine({"8/PPP5/8/8/8/8/8/K6k", White});
    three->generateMoves();
    EXPECT_EQ(three->promotionCount, 12);
}

TEST(MoveGeneration, SetUpPositionBeyondCapacityStopsAtListEnd) {
    // Far more men than a game can have: 31 queens facing 31 knights give 150
    // captures, and the capture list stops at its end without touching its neighbour.
    auto e = makeEngine({"knnnnnnn/QQQQQQQQ/nnnnnnnn/QQQQQQQQ/nnnnnnnn/QQQQQQQQ/nnnnnnnn/QQQQQQQK", White});
    e->generateMoves();
    EXPECT_EQ(e->captureCount, CaptureCapacity);
    EXPECT_EQ(e->promotionCount, 0);
    // No real move starts and ends on the same square, so equal squares mark an entry that was
    // never written. A capture spilling over into this array would show up as from differing from
    // to.
    for (const Move& m : e->promotionMoves) EXPECT_EQ(m.from, m.to);
    GeneratedMoves moves;
    e->orderedMoves(moves);
    // All 64 squares are occupied, so there are no quiet moves to add and the merged list holds
    // just the capped captures.
    EXPECT_EQ(moves.count, CaptureCapacity);
}

// Both expectations are for the side to move in the setup, not for White in particular.
struct CastlingCase {
    const char* name;
    PositionSetup setup;
    bool kingSide;
    bool queenSide;
};

// The king's start, transit and target squares must not be attacked, while an attack on the rook's
// square or on b1 does no harm. b1 must still be empty, since the rook passes over it. The castled
// flag rules out both wings even with king and rooks on their home squares.
TEST(MoveGeneration, CastlingConditions) {
    const std::vector<CastlingCase> cases = {
        {"both free", {"4k3/8/8/8/8/8/8/R3K2R", White}, true, true},
        {"f1 attacked", {"4k3/8/b7/8/8/8/8/R3K2R", White}, false, true},
        {"g1 attacked", {"4k3/8/8/8/8/8/7b/R3K2R", White}, false, true},
        {"in check", {"4k3/8/8/8/8/3n4/8/R3K2R", White}, false, false},
        {"only h1 attacked", {"4k3/7r/8/8/8/8/8/R3K2R", White}, true, true},
        {"only b1 attacked", {"4k3/1r6/8/8/8/8/8/R3K2R", White}, true, true},
        {"d1 attacked", {"4k3/3r4/8/8/8/8/8/R3K2R", White}, true, false},
        {"c1 attacked", {"4k3/2r5/8/8/8/8/8/R3K2R", White}, true, false},
        {"b1 occupied", {"4k3/8/8/8/8/8/8/RN2K2R", White}, true, false},
        {"g1 occupied", {"4k3/8/8/8/8/8/8/R3K1NR", White}, false, true},
        {"rook missing", {"4k3/8/8/8/8/8/8/4K2R", White}, true, false},
        {"already castled", {"4k3/8/8/8/8/8/8/R3K2R", White, 20, true}, false, false},
        {"black both free", {"r3k2r/8/8/8/8/8/8/4K3", Black}, true, true},
        {"black f8 attacked", {"r3k2r/8/8/8/8/8/8/4KR2", Black}, false, true},
        {"black castled", {"r3k2r/8/8/8/8/8/8/4K3", Black, 20, false, true}, false, false},
    };
    for (const CastlingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeEngine(c.setup);
        const std::vector<Move> moves = ordered(*e);
        const bool white = c.setup.sideToMove == White;
        EXPECT_EQ(hasCastling(moves, white ? WhiteKingSide : BlackKingSide), c.kingSide);
        EXPECT_EQ(hasCastling(moves, white ? WhiteQueenSide : BlackQueenSide), c.queenSide);
        for (const Move& m : moves) {
            if (m.castlingKind == NoCastling) continue;
            EXPECT_EQ(m.pieceType, King);
            EXPECT_EQ(m.isCapture, 0);
            EXPECT_EQ(moveOrderKey(m), 10);
        }
    }
}

// Both sides have a clear path here, so Black's castlings would appear if the generator ignored
// whose turn it is.
TEST(MoveGeneration, CastlingOnlyForTheSideToMove) {
    auto e = makeEngine({"r3k2r/8/8/8/8/8/8/R3K2R", White});
    for (const Move& m : ordered(*e))
        EXPECT_TRUE(m.castlingKind == NoCastling || m.castlingKind == WhiteKingSide ||
                    m.castlingKind == WhiteQueenSide);
}

// Squares are numbered rank * 8 + file, so a diagonal step off the h-file lands on the a-file.
// From h3 (23) a step of -7 gives 16, which is a3, and from h5 (39) a step of +9 gives 48, which
// is a7. Without a file test both would look like ordinary captures.
TEST(MoveGeneration, PawnCapturesStopAtTheBoardEdge) {
    // Each pawn has a piece on the square its capture would wrap round to.
    auto black = makeEngine({"4k3/8/8/8/8/N6p/p5B1/1R5K", Black});
    const std::vector<Move> blackMoves = ordered(*black);
    EXPECT_EQ(countMoves(blackMoves, sq("a2"), sq("b1")), 4);  // capturing promotions
    EXPECT_EQ(countMoves(blackMoves, sq("h3"), sq("g2")), 1);
    EXPECT_EQ(countMoves(blackMoves, sq("h3"), sq("a3")), 0);
    auto white = makeEngine({"4k3/p7/6p1/7P/8/8/8/4K3", White});
    const std::vector<Move> whiteMoves = ordered(*white);
    EXPECT_EQ(countMoves(whiteMoves, sq("h5"), sq("g6")), 1);
    EXPECT_EQ(countMoves(whiteMoves, sq("h5"), sq("a7")), 0);
}

TEST(MoveGeneration, CapturesOnlyLeavesQuietListsAlone) {
    Engine e;
    e.generateMoves();
    const int quiet = e.quietCount;
    const Move firstQuiet = e.quietMoves[0];
    // This runs on the same engine without clearing anything first: the quiet entries and their
    // count from the full generation must survive a captures-only pass.
    e.generateCaptures();
    EXPECT_EQ(e.captureCount + e.promotionCaptureCount, 0);
    EXPECT_EQ(e.quietCount, quiet);
    EXPECT_EQ(e.quietMoves[0].to, firstQuiet.to);
    EXPECT_EQ(e.quietMoves[0].from, firstQuiet.from);

    // Sliders capture only the first piece of each ray.
    auto s = makeEngine({"7k/8/8/q2pRp2/8/8/4p3/4K3", White});
    s->generateCaptures();
    std::map<int, int> targets;
    for (int i = 0; i < s->captureCount; ++i) ++targets[s->captureMoves[i].to];
    // The rook on e5 reaches d5, f5 and e2, and the king also takes e2, hence 2 there. The queen
    // on a5 is hidden from the rook by d5. That queen also checks e1 through b4, c3 and d2, yet
    // the rook's captures that ignore the check are listed: legality is tested by the caller.
    EXPECT_EQ(targets, (std::map<int, int>{{sq("d5"), 1}, {sq("f5"), 1}, {sq("e2"), 2}}));
}

// The colour names the side whose king is examined; it is passed separately from the side to move
// in the setup.
struct AttackCase {
    const char* name;
    PositionSetup setup;
    int color;
    bool inCheck;
};

TEST(AttackTest, IsInCheck) {
    const std::vector<AttackCase> cases = {
        {"kings side by side", {"8/8/8/3kK3/8/8/8/8", White}, White, true},
        {"pawn two squares away diagonally", {"7k/8/6p1/8/4K3/8/8/8", White}, White, false},
        {"black pawn checks upwards only", {"7k/8/8/3p4/4K3/8/8/8", White}, White, true},
        {"black pawn behind the king", {"7k/8/8/8/4K3/3p4/8/8", White}, White, false},
        {"white pawn checks black king", {"8/8/8/3k4/4P3/8/8/7K", Black}, Black, true},
        {"rook through a gap", {"4k3/8/8/8/8/8/8/r3K3", White}, White, true},
        {"rook blocked", {"4k3/8/8/8/8/8/8/r1N1K3", White}, White, false},
        {"bishop on a file gives nothing", {"4k3/8/8/8/8/8/8/b3K3", White}, White, false},
        {"knight jump", {"4k3/8/8/8/8/5n2/8/4K3", White}, White, true},
        {"own pieces never check", {"4k3/8/8/8/8/5N2/8/R3K3", White}, White, false},
        {"neither colour", {"4k3/8/8/8/8/8/8/r3K3", White}, Empty, false},
    };
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeEngine(c.setup);
        // Passing Empty must give false even though the white king in that case stands in check
        // from the rook.
        EXPECT_EQ(e->isInCheck(c.color), c.inCheck);
    }
}

// Captures rank a cheap attacker on a dear victim highest: pawn takes queen is 10, queen takes
// pawn 2. A quiet pawn move to rank 6 for White or rank 3 for Black gets 100, more than either, so
// keys are meaningful only between moves of one category.
TEST(MoveOrdering, Keys) {
    auto makeMove = [](int type, int color, int to, bool capture, int captured, int kind) {
        Move m;
        m.pieceType = type;
        m.color = color;
        m.to = to;
        m.isCapture = capture;
        m.capturedType = captured;
        m.castlingKind = kind;
        return m;
    };
    EXPECT_EQ(moveOrderKey(makeMove(Pawn, White, sq("d5"), true, Queen, -1)), 10);
    EXPECT_EQ(moveOrderKey(makeMove(Queen, White, sq("d5"), true, Pawn, -1)), 2);
    EXPECT_EQ(moveOrderKey(makeMove(Pawn, White, sq("a6"), false, 0, -1)), 100);
    EXPECT_EQ(moveOrderKey(makeMove(Pawn, White, sq("h5"), false, 0, -1)), 0);
    EXPECT_EQ(moveOrderKey(makeMove(Pawn, Black, sq("h3"), false, 0, -1)), 100);
    EXPECT_EQ(moveOrderKey(makeMove(Pawn, Black, sq("a4"), false, 0, -1)), 0);
    EXPECT_EQ(moveOrderKey(makeMove(Knight, White, sq("a6"), false, 0, -1)), 0);
    EXPECT_EQ(moveOrderKey(makeMove(King, White, sq("g1"), false, 0, WhiteKingSide)), 10);
    const Move high = makeMove(Pawn, White, sq("d5"), true, Queen, -1);
    const Move low = makeMove(Queen, White, sq("d5"), true, Pawn, -1);
    // A negative result puts the first argument earlier, so sorting runs from high key to low.
    // Equal keys must compare as 0 for the order to be consistent.
    EXPECT_EQ(compareMoves(high, low), -1);
    EXPECT_EQ(compareMoves(low, high), 1);
    EXPECT_EQ(compareMoves(low, low), 0);
}

// The quiet promotions have keys 4 to 1 but must precede the pawn's capture on d5 with key 10,
// which shows that the category decides before the key does. Two moves take the queen, so the
// quiet moves begin at index 10.
TEST(MoveOrdering, OrderedMovesPutsCategoriesThenKeysFirst) {
    auto e = makeEngine({"r3k3/1P6/8/3q4/2P2N2/8/6P1/4K3", White});
    const std::vector<Move> moves = ordered(*e);
    // Capturing promotions, promotions, captures (pawn takes queen before knight takes queen), quiet moves.
    ASSERT_GE(moves.size(), 11u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(moves[i].to, sq("a8"));
    for (int i = 4; i < 8; ++i) EXPECT_EQ(moves[i].to, sq("b8"));
    EXPECT_EQ(moves[8].from, sq("c4"));
    EXPECT_EQ(moves[9].from, sq("f4"));
    for (std::size_t i = 10; i < moves.size(); ++i) EXPECT_EQ(moves[i].isCapture + moves[i].isPromotion, 0);
}

// Legal move counts to a depth, by vrnlite's generator and legality test.
long long perft(Engine& e, int depth) {
    // The position itself counts as one leaf, so depth 1 yields the number of legal moves.
    if (depth == 0) return 1;
    GeneratedMoves moves;
    e.orderedMoves(moves);
    long long n = 0;
    for (int i = 0; i < moves.count; ++i) {
        const Move m = moves.moves[i];
        e.makeMove(m);
        // The check is asked about m.color, the side that just moved, because makeMove has already
        // passed the turn to the opponent. An illegal move adds nothing but still has to be
        // unmade, or every later sibling would start from a wrong board.
        if (!e.isInCheck(m.color)) n += perft(e, depth - 1);
        e.unmakeMove(m);
    }
    return n;
}

// Each move is applied to a copy, so nothing is undone here and an error in the engine's
// unmakeMove cannot be repeated on this side of the comparison.
long long perft(const Referee& r, int depth) {
    if (depth == 0) return 1;
    long long n = 0;
    for (const RefMove& m : r.legalMoves()) {
        Referee next = r;
        next.apply(m);
        n += perft(next, depth - 1);
    }
    return n;
}

Referee refereeFrom(const PositionSetup& setup) {
    Referee r;
    // Digits in the placement only advance the file, so empty squares have to be filled in
    // beforehand.
    r.board.fill('.');
    int file = 0, rank = 7;
    for (char c : setup.placement) {
        if (c == '/') {
            file = 0;
            --rank;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            // The placement starts at rank 8, so rank runs down from 7. In "4k3" as the first
            // group, the digit moves file to 4 and the king lands on 7 * 8 + 4 = 60, e8.
            r.board[rank * 8 + file++] = c;
        }
    }
    r.whiteToMove = setup.sideToMove == White;
    r.castled = {setup.whiteCastled, setup.blackCastled};
    return r;
}

TEST(Perft, InitialPositionMatchesKnownCounts) {
    // Up to four plies no en passant or castling can occur, so the counts are those of chess.
    Engine e;
    EXPECT_EQ(perft(e, 1), 20);
    EXPECT_EQ(perft(e, 2), 400);
    EXPECT_EQ(perft(e, 3), 8902);
    EXPECT_EQ(perft(e, 4), 197281);
    Engine fresh;
    // After all those nested searches the engine must be back at the start: a makeMove without an
    // exact unmakeMove would leave other colours on the board or a ply count above 0.
    EXPECT_EQ(e.pieceColor, fresh.pieceColor);
    EXPECT_EQ(e.plyCount, 0);
}

TEST(Perft, AgreesWithIndependentRulesInTrickyPositions) {
    const std::vector<PositionSetup> setups = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", White},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", Black},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N", White},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N", Black},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", White},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1", White},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R", White},
        {"r3k2r/8/8/8/8/8/8/R3K2R", White, 20, true, false},
    };
    for (const PositionSetup& setup : setups) {
        SCOPED_TRACE(setup.placement + (setup.sideToMove == White ? " w" : " b"));
        auto e = makeEngine(setup);
        const Referee r = refereeFrom(setup);
        // One engine serves all three depths, so each relies on the previous search having
        // restored the position. Going from shallow to deep shows the smallest depth at which the
        // two rule sets part.
        for (int depth = 1; depth <= 3; ++depth) EXPECT_EQ(perft(*e, depth), perft(r, depth)) << "depth " << depth;
    }
}

}  // namespace
}  // namespace vrnlite
