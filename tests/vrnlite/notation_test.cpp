/*
 * Checks move text in both directions: printMove turning an engine move into short notation, and
 * parseMoveWord reading two squares from a coordinate word. The printing rows each describe a
 * position, and the move to print is looked up in the engine's own move list, so the printer gets
 * a move exactly as the generator fills it in. The castling test builds its Move by hand instead,
 * to isolate the one field that decides the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position_setup.h"
#include "vrnlite/engine.h"
#include "vrnlite/notation.h"

namespace vrnlite {
namespace {

using testing::makeEngine;
using testing::PositionSetup;
using testing::sq;

// The generated move from -> to (the first one, i.e. the queen for a promotion,
// unless a promotion type is asked for).
Move generated(Engine& e, const char* from, const char* to, int promotion = 0) {
    GeneratedMoves moves;
    e.orderedMoves(moves);
    for (int i = 0; i < moves.count; ++i) {
        const Move& m = moves.moves[i];
        // A promotion of 0 puts no condition on the piece, so callers that expect an ordinary move
        // can leave the argument out.
        if (m.from == sq(from) && m.to == sq(to) && (promotion == 0 || m.promotionType == promotion)) return m;
    }
    // ADD_FAILURE marks the test as failed but lets it go on, since the fatal ASSERT macros cannot
    // be used in a function that returns a value. The caller then prints a default Move.
    ADD_FAILURE() << "no move " << from << to;
    return Move{};
}

struct PrintCase {
    const char* name;
    // Rows give only placement and side, so plyCount stays 20 and both castled flags stay false,
    // as the castling rows need.
    PositionSetup setup;
    const char* from;
    const char* to;
    int promotion;
    const char* text;
};

TEST(Notation, PrintMove) {
    const std::vector<PrintCase> cases = {
        {"pawn push", {"4k3/8/8/8/8/8/4P3/4K3", White}, "e2", "e4", 0, "e4"},
        {"pawn capture", {"4k3/8/8/3p4/4P3/8/8/4K3", White}, "e4", "d5", 0, "exd5"},
        {"promotion", {"8/4P3/8/8/8/8/k7/4K3", White}, "e7", "e8", Queen, "e8=Q"},
        {"capturing under-promotion", {"2r5/3P4/8/8/8/8/k7/4K3", White}, "d7", "c8", Knight, "dxc8=N"},
        {"capturing promotion from b7", {"r7/1P6/8/8/8/8/k7/4K3", White}, "b7", "a8", Knight, "bxa8=N"},
        {"black promotion", {"4k3/8/8/8/8/8/4p3/K7", Black}, "e2", "e1", Rook, "e1=R"},
        {"knight", {"4k3/8/8/8/8/8/8/4K1N1", White}, "g1", "f3", 0, "Ngf3"},
        {"king", {"4k3/8/8/8/8/8/8/4K3", White}, "e1", "f1", 0, "Kef1"},
        {"bishop capture", {"4k3/8/8/1p6/8/8/8/4KB2", White}, "f1", "b5", 0, "Bfxb5"},
        {"queen", {"4k3/8/8/8/8/8/8/3QK3", White}, "d1", "h5", 0, "Qdh5"},
        {"rook", {"4k3/8/8/8/8/8/8/R3K3", White}, "a1", "a7", 0, "Raa7"},
        {"king side castling", {"4k3/8/8/8/8/8/8/4K2R", White}, "e1", "g1", 0, "0-0"},
        {"queen side castling", {"4k3/8/8/8/8/8/8/R3K3", White}, "e1", "c1", 0, "0-0-0"},
        {"black queen side castling", {"r3k3/8/8/8/8/8/8/4K3", Black}, "e8", "c8", 0, "0-0-0"},
        // Another piece could reach the same square from another file: the file tells them apart.
        {"knights on two files", {"4k3/8/8/8/8/8/8/1N2K1N1", White}, "g1", "e2", 0, "Nge2"},
        // Same file: the origin rank is added so that the text names one move.
        {"rooks on one file", {"4k3/8/8/R7/8/8/8/R3K3", White}, "a1", "a3", 0, "Ra1a3"},
        {"rooks on one file, capture", {"4k3/8/8/R7/8/p7/8/R3K3", White}, "a5", "a3", 0, "Ra5xa3"},
        {"knights on one file", {"4k3/8/8/6N1/8/8/8/4K1N1", White}, "g5", "f3", 0, "Ng5f3"},
        // The other knight is pinned, so only one move reaches f3.
        {"pinned twin", {"4k3/8/8/6N1/8/8/8/r3K1N1", White}, "g1", "f3", 0, "Ngf3"},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new engine, so nothing from one position can leak into the next.
        auto e = makeEngine(c.setup);
        const Move m = generated(*e, c.from, c.to, c.promotion);
        EXPECT_EQ(printMove(*e, m), c.text);
    }
}

// The squares stay e1 and g1 throughout. With the default castlingKind they print as an ordinary
// king move, and setting the kind to Black's, although the squares are White's, still gives "0-0".
TEST(Notation, CastlingIsToldByItsKindNotItsSquares) {
    Move m;
    m.pieceType = King;
    m.from = sq("e1");
    m.to = sq("g1");
    Engine e;
    EXPECT_EQ(printMove(e, m), "Keg1");
    m.castlingKind = BlackKingSide;
    EXPECT_EQ(printMove(e, m), "0-0");
}

struct WordCase {
    const char* word;
    bool ok;
    // Rows with ok false leave from and to empty, because they are not read.
    const char* from;
    const char* to;
};

TEST(Notation, ParseMoveWord) {
    const std::vector<WordCase> cases = {
        {"e7e5", true, "e7", "e5"},
        {"a1h8", true, "a1", "h8"},
        {"e2e1q", true, "e2", "e1"},
        {"g8f6-and-more", true, "g8", "f6"},
        {"", false, "", ""},
        {"e7", false, "", ""},
        {"e7e", false, "", ""},
        {"i7e5", false, "", ""},
        {"e9e5", false, "", ""},
        {"e0e5", false, "", ""},
        {"e7E5", false, "", ""},
        {"E7e5", false, "", ""},
        {"e7e`", false, "", ""},
        {"0-0-0", false, "", ""},
        {"Nf3g", false, "", ""},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.word);
        // The value -1 is no square, so finding it unchanged after a refused word proves that the
        // outputs were left alone.
        Square from = -1, to = -1;
        EXPECT_EQ(parseMoveWord(c.word, from, to), c.ok);
        if (c.ok) {
            EXPECT_EQ(from, sq(c.from));
            EXPECT_EQ(to, sq(c.to));
        } else {
            EXPECT_EQ(from, -1);
            EXPECT_EQ(to, -1);
        }
    }
    // An embedded NUL is just a character that names no square.
    Square from = -1, to = -1;
    // The explicit length of 5 keeps the characters after the NUL. Without it the string would end
    // at "e7" and only repeat the too-short case.
    EXPECT_FALSE(parseMoveWord(std::string("e7\0e5", 5), from, to));
}

}  // namespace
}  // namespace vrnlite
