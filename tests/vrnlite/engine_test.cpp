/*
 * Checks the fixed parts of a chess engine: the starting position, the precomputed target tables
 * and the making and unmaking of moves. Squares are numbered from a1 = 0 along each rank to h8 =
 * 63. The table tests cut a list at its ListEnd terminator and compare it with squares written by
 * name. The move tests fill in a Move by hand, make it, look at the board, unmake it with the same
 * Move and compare the result with a second engine that was set up alike and never moved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "position_setup.h"
#include "vrnlite/engine.h"

namespace vrnlite {
namespace {

using testing::makeEngine;
using testing::sq;

// Stops at the first ListEnd, so an edge ray that starts with ListEnd gives an empty vector. A
// list with no ListEnd is returned whole.
std::vector<Square> upToListEnd(const TargetList& list) {
    std::vector<Square> out;
    for (Square s : list) {
        if (s == ListEnd) break;
        out.push_back(s);
    }
    return out;
}

// Every entry after the first ListEnd is ListEnd too.
bool paddedWithListEnd(const TargetList& list) {
    // If there is no ListEnd, find returns the end and all_of over an empty range is true, so a
    // completely filled list passes too.
    auto it = std::find(list.begin(), list.end(), ListEnd);
    return std::all_of(it, list.end(), [](Square s) { return s == ListEnd; });
}

// The position as the program can observe it: piece types count only on occupied squares.
void expectSamePosition(const Engine& a, const Engine& b) {
    for (Square s = 0; s < 64; ++s) {
        EXPECT_EQ(a.pieceColor[s], b.pieceColor[s]) << "square " << s;
        if (a.pieceColor[s] != Empty) {
            EXPECT_EQ(a.pieceType[s], b.pieceType[s]) << "square " << s;
        }
    }
    EXPECT_EQ(a.kingSquare, b.kingSquare);
    EXPECT_EQ(a.sideToMove, b.sideToMove);
    EXPECT_EQ(a.plyCount, b.plyCount);
    EXPECT_EQ(a.whiteCastled, b.whiteCastled);
    EXPECT_EQ(a.blackCastled, b.blackCastled);
}

TEST(EngineConstruction, InitialPosition) {
    Engine e;
    const std::array<int, 8> backRank = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
    for (Square s = 0; s < 64; ++s) {
        const int rank = s / 8;
        const int expectedColor = rank <= 1 ? White : (rank >= 6 ? Black : Empty);
        EXPECT_EQ(e.pieceColor[s], expectedColor) << s;
        // Ranks 2 to 5 are empty, yet their type is expected to be Pawn. Only pieceColor tells
        // whether a square is occupied.
        const int expectedType = (rank == 0 || rank == 7) ? backRank[s % 8] : Pawn;
        EXPECT_EQ(e.pieceType[s], expectedType) << s;
    }
    // Indexed by colour: White's king on e1 is 4, Black's on e8 is 7 * 8 + 4 = 60.
    EXPECT_EQ(e.kingSquare, (std::array<Square, 2>{4, 60}));
    EXPECT_EQ(e.sideToMove, White);
    EXPECT_EQ(e.plyCount, 0);
    EXPECT_FALSE(e.whiteCastled);
    EXPECT_FALSE(e.blackCastled);
    EXPECT_EQ(e.pieceValue, (std::array<int, 6>{100, 330, 330, 520, 980, 9800}));
    EXPECT_EQ(e.isolatedPawnPenalty, (std::array<int, 8>{-12, -14, -16, -20, -20, -16, -14, -12}));
    // Files and ranks count from zero, so g5 has file 6 and rank 4 and is square 4 * 8 + 6 = 38.
    EXPECT_EQ(e.fileOf[sq("g5")], 6);
    EXPECT_EQ(e.rankOf[sq("g5")], 4);
}

TEST(EngineConstruction, GeneratorListsStartAsDefaultMoves) {
    Engine e;
    const Move blank;
    for (const Move& m : e.blankQuietMoves) {
        // ASSERT ends the test at the first bad entry instead of reporting a failure for each one
        // in the list.
        ASSERT_EQ(m.from, blank.from);
        ASSERT_EQ(m.castlingKind, NoCastling);
    }
    EXPECT_EQ(e.quietCount + e.captureCount + e.promotionCount + e.promotionCaptureCount, 0);
}

struct RayCase {
    const char* square;
    // 0 north, 1 south, 2 east, 3 west, 4 north-east, 5 south-east, 6 south-west, 7 north-west.
    // The numbers do not run clockwise, which matters wherever rays are picked by index.
    int direction;
    std::vector<const char*> squares;
};

TEST(Geometry, RaysFromSquareToEdgeNearestFirst) {
    const std::vector<RayCase> cases = {
        {"a1", 1, {}},  // south
        {"a1", 4, {"b2", "c3", "d4", "e5", "f6", "g7", "h8"}},
        {"d4", 0, {"d5", "d6", "d7", "d8"}},
        {"d4", 2, {"e4", "f4", "g4", "h4"}},
        {"d4", 3, {"c4", "b4", "a4"}},
        {"d4", 5, {"e3", "f2", "g1"}},
        {"d4", 6, {"c3", "b2", "a1"}},
        {"d4", 7, {"c5", "b6", "a7"}},
        {"h8", 0, {}},
        {"h1", 7, {"g2", "f3", "e4", "d5", "c6", "b7", "a8"}},
    };
    Engine e;
    for (const RayCase& c : cases) {
        std::vector<Square> expected;
        for (const char* name : c.squares) expected.push_back(sq(name));
        // The direction is the first index and the square the second.
        const TargetList& ray = e.rays[c.direction][sq(c.square)];
        EXPECT_EQ(upToListEnd(ray), expected) << c.square << " direction " << c.direction;
        EXPECT_TRUE(paddedWithListEnd(ray));
    }
}

struct TargetCase {
    const char* square;
    std::vector<const char*> squares;
};

TEST(Geometry, KingTargetsInRegionOrder) {
    // One square for each corner, each edge and the interior, because the order depends on the
    // region. From d4 the targets run clockwise from north, while from e8 they run d8, d7, e7, f7,
    // f8, the other way round. The vectors are compared as they stand, so a reordered table fails
    // even with the right squares.
    const std::vector<TargetCase> cases = {
        {"a1", {"b1", "b2", "a2"}},
        {"h1", {"g1", "g2", "h2"}},
        {"a8", {"a7", "b7", "b8"}},
        {"h8", {"g8", "g7", "h7"}},
        {"e1", {"d1", "d2", "e2", "f2", "f1"}},
        {"e8", {"d8", "d7", "e7", "f7", "f8"}},
        {"a4", {"a5", "b5", "b4", "b3", "a3"}},
        {"h4", {"h3", "g3", "g4", "g5", "h5"}},
        {"d4", {"d5", "e5", "e4", "e3", "d3", "c3", "c4", "c5"}},
    };
    Engine e;
    for (const TargetCase& c : cases) {
        std::vector<Square> expected;
        for (const char* name : c.squares) expected.push_back(sq(name));
        EXPECT_EQ(upToListEnd(e.kingTargets[sq(c.square)]), expected) << c.square;
        EXPECT_TRUE(paddedWithListEnd(e.kingTargets[sq(c.square)]));
    }
}

TEST(Geometry, KnightTargets) {
    Engine e;
    // Inner squares clockwise from two up and one right.
    const std::vector<Square> d4 = upToListEnd(e.knightTargets[sq("d4")]);
    EXPECT_EQ(d4, (std::vector<Square>{sq("e6"), sq("f5"), sq("f3"), sq("e2"), sq("c2"), sq("b3"), sq("b5"),
                                       sq("c6")}));
    // Elsewhere only the set is fixed.
    const std::vector<TargetCase> cases = {
        {"a2", {"b4", "c3", "c1"}},
        {"h8", {"f7", "g6"}},
        {"a1", {"b3", "c2"}},
        {"g1", {"e2", "f3", "h3"}},
    };
    for (const TargetCase& c : cases) {
        std::set<Square> expected;
        for (const char* name : c.squares) expected.insert(sq(name));
        const std::vector<Square> got = upToListEnd(e.knightTargets[sq(c.square)]);
        EXPECT_EQ(std::set<Square>(got.begin(), got.end()), expected) << c.square;
        // The set hides duplicates: b3, c2, c2 from a1 would equal the expected set, but its size
        // of 3 is not 2.
        EXPECT_EQ(got.size(), expected.size()) << c.square;
        EXPECT_TRUE(paddedWithListEnd(e.knightTargets[sq(c.square)]));
    }
}

TEST(Geometry, LoadTargetsCopiesRaysInPieceOrder) {
    Engine e;
    const Square s = sq("c3");
    e.loadTargets(Bishop, s);
    EXPECT_EQ(e.lineRays[0], e.rays[4][s]);  // north-east
    EXPECT_EQ(e.lineRays[1], e.rays[5][s]);  // south-east
    EXPECT_EQ(e.lineRays[2], e.rays[6][s]);  // south-west
    EXPECT_EQ(e.lineRays[3], e.rays[7][s]);  // north-west
    // Bishop and rook share lineRays, so this load overwrites the bishop's rays and those had to
    // be checked first. The rook's order is north, east, south, west, which are directions 0, 2,
    // 1, 3.
    e.loadTargets(Rook, s);
    EXPECT_EQ(e.lineRays[0], e.rays[0][s]);  // north
    EXPECT_EQ(e.lineRays[1], e.rays[2][s]);  // east
    EXPECT_EQ(e.lineRays[2], e.rays[1][s]);  // south
    EXPECT_EQ(e.lineRays[3], e.rays[3][s]);  // west
    e.loadTargets(Queen, s);
    // The queen has her own array, filled clockwise from north with straight and diagonal rays
    // alternating.
    const std::array<int, 8> clockwise = {0, 4, 2, 5, 1, 6, 3, 7};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(e.queenRays[i], e.rays[clockwise[i]][s]) << i;
    e.loadTargets(Knight, s);
    EXPECT_EQ(e.stepTargets, e.knightTargets[s]);
    e.loadTargets(King, s);
    EXPECT_EQ(e.stepTargets, e.kingTargets[s]);
    const TargetList before = e.stepTargets;
    // Loading a pawn must leave stepTargets as the king on c3 left them. The square differs on
    // purpose of the check: targets reloaded for a1 would not match.
    e.loadTargets(Pawn, sq("a1"));
    EXPECT_EQ(e.stepTargets, before);
}

// Describes the king's step alone; the rook's part follows from castlingKind. Call it before
// makeMove, since capturedType and targetColor are read from the board as it stands.
Move castlingMove(Square from, Square to, int color, int kind, const Engine& e) {
    Move m;
    m.from = from;
    m.to = to;
    m.pieceType = King;
    m.color = color;
    m.capturedType = e.pieceType[to];
    m.targetColor = e.pieceColor[to];
    m.castlingKind = kind;
    return m;
}

struct CastlingCase {
    const char* name;
    int side;
    const char* from;
    const char* to;
    int kind;
    // The rook squares serve only the expectations and are not passed to the engine.
    const char* rookFrom;
    const char* rookTo;
};

TEST(MakeUnmake, CastlingMovesRookSetsFlagAndUnmakeRestoresEverything) {
    const std::vector<CastlingCase> cases = {
        {"white king side", White, "e1", "g1", WhiteKingSide, "h1", "f1"},
        {"black king side", Black, "e8", "g8", BlackKingSide, "h8", "f8"},
        {"white queen side", White, "e1", "c1", WhiteQueenSide, "a1", "d1"},
        {"black queen side", Black, "e8", "c8", BlackQueenSide, "a8", "d8"},
    };
    for (const CastlingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last value is the starting ply count: 7 becomes 8 after makeMove and must be 7 again
        // after unmakeMove.
        auto e = makeEngine({"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R", c.side, 7});
        auto before = makeEngine({"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R", c.side, 7});
        const Move m = castlingMove(sq(c.from), sq(c.to), c.side, c.kind, *e);
        e->makeMove(m);
        EXPECT_EQ(e->pieceColor[sq(c.from)], Empty);
        EXPECT_EQ(e->pieceColor[sq(c.rookFrom)], Empty);
        EXPECT_EQ(e->pieceColor[sq(c.to)], c.side);
        EXPECT_EQ(e->pieceType[sq(c.to)], King);
        EXPECT_EQ(e->pieceColor[sq(c.rookTo)], c.side);
        EXPECT_EQ(e->pieceType[sq(c.rookTo)], Rook);
        EXPECT_EQ(e->kingSquare[c.side], sq(c.to));
        EXPECT_EQ(c.side == White ? e->whiteCastled : e->blackCastled, true);
        EXPECT_EQ(c.side == White ? e->blackCastled : e->whiteCastled, false);
        // Colours are 0 and 1, so 1 - side is the opponent.
        EXPECT_EQ(e->sideToMove, 1 - c.side);
        EXPECT_EQ(e->plyCount, 8);
        e->unmakeMove(m);
        expectSamePosition(*e, *before);
    }
}

TEST(MakeUnmake, PromotionWithAndWithoutCapture) {
    auto e = makeEngine({"1r2k3/P7/8/8/8/8/8/4K3", White});
    auto before = makeEngine({"1r2k3/P7/8/8/8/8/8/4K3", White});
    // Both passes use the same engine, so the capture starts from whatever the quiet promotion's
    // unmake left behind.
    for (bool capture : {false, true}) {
        SCOPED_TRACE(capture ? "capture" : "quiet");
        Move m;
        m.from = sq("a7");
        m.to = capture ? sq("b8") : sq("a8");
        m.pieceType = Pawn;
        m.color = White;
        // Read before makeMove overwrites the target. For the capture this records the black rook
        // on b8, for the quiet move an empty a8.
        m.capturedType = e->pieceType[m.to];
        m.targetColor = e->pieceColor[m.to];
        m.isCapture = capture;
        m.isPromotion = 1;
        m.promotionType = Knight;
        e->makeMove(m);
        EXPECT_EQ(e->pieceColor[m.to], White);
        // The target must hold promotionType, not the pawn that moved.
        EXPECT_EQ(e->pieceType[m.to], Knight);
        EXPECT_EQ(e->pieceColor[sq("a7")], Empty);
        e->unmakeMove(m);
        EXPECT_EQ(e->pieceType[sq("a7")], Pawn);
        EXPECT_EQ(e->pieceColor[sq("a7")], White);
        expectSamePosition(*e, *before);
        // After the capture pass this shows that the taken rook is back, with both its type and
        // its colour.
        EXPECT_EQ(e->pieceType[sq("b8")], Rook);
        EXPECT_EQ(e->pieceColor[sq("b8")], Black);
    }
}

TEST(MakeUnmake, KingMoveTracksKingSquare) {
    auto e = makeEngine({"4k3/8/8/8/8/8/8/4K3", Black});
    Move m;
    m.from = sq("e8");
    m.to = sq("d7");
    m.pieceType = King;
    m.color = Black;
    m.targetColor = Empty;
    e->makeMove(m);
    EXPECT_EQ(e->kingSquare[Black], sq("d7"));
    // Only the mover's entry may change; the other king's square has to survive the move.
    EXPECT_EQ(e->kingSquare[White], sq("e1"));
    e->unmakeMove(m);
    EXPECT_EQ(e->kingSquare[Black], sq("e8"));
}

}  // namespace
}  // namespace vrnlite
