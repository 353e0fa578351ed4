#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "position_setup.h"
#include "vrnlite/engine.h"

namespace vrnlite {
namespace {

using testing::makeEngine;
using testing::PositionSetup;
using testing::sq;

EvaluationTerms termsOf(const PositionSetup& setup) {
    auto e = makeEngine(setup);
    EvaluationTerms t;
    e->evaluateTerms(t);
    return t;
}

// The same position seen from the other side: ranks reversed, colours swapped.
PositionSetup mirrored(const PositionSetup& setup) {
    std::vector<std::string> ranks(1);
    for (char c : setup.placement) {
        if (c == '/') ranks.emplace_back();
        else ranks.back() += c;
    }
    std::string placement;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!placement.empty()) placement += '/';
        for (char c : *it) placement += (c >= 'a' && c <= 'z') ? char(c - 32) : (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    return {placement, 1 - setup.sideToMove, setup.plyCount, setup.blackCastled, setup.whiteCastled};
}

TEST(Evaluation, InitialPositionFavoursBlackByItsControlBonus) {
    Engine e;
    EXPECT_EQ(e.evaluate(), -8);
    e.sideToMove = Black;
    EXPECT_EQ(e.evaluate(), 8);

    EvaluationTerms t;
    e.evaluateTerms(t);
    EXPECT_TRUE(t.opening);
    EXPECT_FALSE(t.endgame);
    // Each of the eight empty squares of rank 6 counts one more for Black
    // than its mirror on rank 3 counts for White; everything else balances.
    EXPECT_EQ(t.squareControl[Black] - t.squareControl[White], 8);
    EXPECT_EQ(t.material[White], 8 * 100 + 2 * 330 + 2 * 330 + 2 * 520 + 980 + 9800);
    EXPECT_EQ(t.material[White], t.material[Black]);
    EXPECT_EQ(t.pawns[White], t.pawns[Black]);
    EXPECT_EQ(t.kings[White], t.kings[Black]);
    EXPECT_EQ(t.bishops[White], t.bishops[Black]);
    // a3: the b2 pawn and the b1 knight; c3: b2, d2 and b1.
    EXPECT_EQ(e.squareControl[sq("a3")], 2);
    EXPECT_EQ(e.squareControl[sq("c3")], 3);
    EXPECT_EQ(e.squareControl[sq("c6")], -3);
    EXPECT_EQ(e.squareControl[sq("d4")], 0);
    EXPECT_EQ(e.squareControl[sq("e2")], 0);  // occupied squares hold 0
}

TEST(Evaluation, EndgameIsJudgedByTheSmallerSide) {
    // Queen and rook (1500 without the king) against rook and bishop (850).
    EXPECT_TRUE(termsOf({"r1b1k3/8/8/8/8/8/8/QR2K3", White}).endgame);
    EXPECT_TRUE(termsOf({"QR2K3/8/8/8/8/8/8/r1b1k3", Black}).endgame);
    EXPECT_FALSE(termsOf({"qr2k3/8/8/8/8/8/8/QR2K3", White}).endgame);
    // The threshold is 1200: two rooks and a bishop (1370) each is no endgame,
    // a rook and two knights (1180) against anything is.
    EXPECT_FALSE(termsOf({"rrb1k3/8/8/8/8/8/8/RRB1K3", White}).endgame);
    EXPECT_TRUE(termsOf({"rnn1k3/8/8/8/8/8/8/QQQ1K3", White}).endgame);
}

TEST(Evaluation, BackwardPawn) {
    // Endgame (no pieces), no black pawn: both pawns are passed.
    // a2: backward -6, no enemy pawn on its file -4, passed 40 - 25 = 15,
    //     endgame material bonus 15; b3: table 5, passed 80 - 25 = 55, bonus 30.
    EXPECT_EQ(termsOf({"7k/8/8/8/8/1P6/P7/7K", White}).pawns[White], 20 + 90);
    // With b2 beside it, a2 is not backward: 30. b2 and b3 are doubled (-12
    // each) and b3 stands on b2's path (-10): b2 = -12 + 15 - 10 + 15, b3 = -12 + 90.
    EXPECT_EQ(termsOf({"7k/8/8/8/8/1P6/PP6/7K", White}).pawns[White], 30 + 8 + 78);
    // An enemy attacker of the backward pawn costs 4 more; the knight on b4
    // also attacks a6 on the a2 pawn's path (-10).
    EXPECT_EQ(termsOf({"7k/8/8/8/1n6/1P6/P7/7K", White}).pawns[White], 20 + 90 - 4 - 10);
    // Black mirrors it (b6 is on rank 6, so its path is looked at, but nothing attacks it).
    EXPECT_EQ(termsOf({"7k/p7/1p6/8/8/8/8/7K", Black}).pawns[Black], 20 + 90);
}

TEST(Evaluation, BlockedCentreCountsOncePerOwnPawn) {
    // Black pawns on every file keep the white pawns from being passed; the
    // knight on d3 differs from the one on a5 only by blocking d2.
    const EvaluationTerms blocked = termsOf({"4k3/pppppppp/8/8/8/3n4/PPPPPPPP/4K3", White});
    const EvaluationTerms free = termsOf({"4k3/pppppppp/8/n7/8/8/PPPPPPPP/4K3", White});
    EXPECT_EQ(blocked.pawns[White] - free.pawns[White], -120);
    EXPECT_EQ(blocked.pawns[Black], free.pawns[Black]);
    // Both centre pawns blocked, with seven pawns in all: 7 x -30.
    const EvaluationTerms both = termsOf({"4k3/pppppppp/8/8/8/3nn3/PPPPPPP1/4K3", White});
    const EvaluationTerms none = termsOf({"4k3/pppppppp/8/n7/n7/8/PPPPPPP1/4K3", White});
    EXPECT_EQ(both.pawns[White] - none.pawns[White], -210);
    // Black: a pawn on d7 with a piece on d6.
    const EvaluationTerms black = termsOf({"4k3/pppppppp/3N4/8/8/8/PPPPPPPP/4K3", White});
    const EvaluationTerms blackFree = termsOf({"4k3/pppppppp/8/8/N7/8/PPPPPPPP/4K3", White});
    EXPECT_EQ(black.pawns[Black] - blackFree.pawns[Black], -120);
}

TEST(Evaluation, PassedPawnPathSquares) {
    // A square on the path costs 10 when the enemy attacks it or when any piece stands on it.
    const EvaluationTerms occupied = termsOf({"k7/4n3/8/4P3/8/8/8/K7", White});
    const EvaluationTerms clear = termsOf({"k7/8/8/4P3/8/8/8/Kn6", White});
    EXPECT_EQ(occupied.pawns[White] - clear.pawns[White], -10);
    // A rook on the path's file attacks e6 and e7 and stands on e8: -30.
    const EvaluationTerms attacked = termsOf({"k3r3/8/8/4P3/8/8/8/K7", White});
    const EvaluationTerms aside = termsOf({"k7/8/8/4P3/8/8/8/K2r4", White});
    EXPECT_EQ(attacked.pawns[White] - aside.pawns[White], -30);
    // A white pawn on rank 3 skips the path squares; a black pawn on rank 6 does not.
    const EvaluationTerms rank3 = termsOf({"k3r3/8/8/8/8/4P3/8/K7", White});
    const EvaluationTerms rank3Aside = termsOf({"k7/8/8/8/8/4P3/8/K2r4", White});
    EXPECT_EQ(rank3.pawns[White], rank3Aside.pawns[White]);
    const EvaluationTerms rank6 = termsOf({"k7/8/4p3/8/8/8/8/K3R3", Black});
    const EvaluationTerms rank6Aside = termsOf({"k2R4/8/4p3/8/8/8/8/K7", Black});
    // e5..e2 attacked by the rook, e1 occupied by it.
    EXPECT_EQ(rank6.pawns[Black] - rank6Aside.pawns[Black], -50);
}

TEST(Evaluation, RookRankBonus) {
    // Mobility, open files and king distance are symmetric; the rank bonus is
    // on rank 7 for White but on rank 3 for Black.
    struct Case {
        const char* name;
        PositionSetup setup;
        int color;
        int bonusOverMirror;
    };
    const std::vector<Case> cases = {
        {"white rook a7", {"4k3/R7/8/8/8/8/8/4K3", White}, White, 10},
        {"black rook a3", {"4k3/8/8/8/8/r7/8/4K3", White}, Black, 10},
        {"black rook a2", {"4k3/8/8/8/8/8/r7/4K3", White}, Black, -10},
        {"white rook a6", {"4k3/8/R7/8/8/8/8/4K3", White}, White, -10},
        {"white rook a4", {"4k3/8/8/8/R7/8/8/4K3", White}, White, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EvaluationTerms t = termsOf(c.setup);
        const EvaluationTerms m = termsOf(mirrored(c.setup));
        EXPECT_EQ(t.rooks[c.color] - m.rooks[1 - c.color], c.bonusOverMirror);
    }
}

TEST(Evaluation, SquareControlCountsEachAttackerOnce) {
    // Only the first piece of a line counts: the d8 rook behind d7 adds nothing.
    auto xray = makeEngine({"3rk3/3r4/8/8/8/8/8/4K3", White});
    xray->evaluate();
    EXPECT_EQ(xray->squareControl[sq("d4")], -1);
    auto two = makeEngine({"4k3/3r4/8/8/r7/8/8/4K3", White});
    two->evaluate();
    EXPECT_EQ(two->squareControl[sq("d4")], -2);
    auto twoWhite = makeEngine({"4k3/8/8/8/R7/8/3R4/4K3", White});
    twoWhite->evaluate();
    EXPECT_EQ(twoWhite->squareControl[sq("d4")], 2);
    // Pawns only forwards, kings only next door, knights by jump, bishops only on diagonals.
    auto mixed = makeEngine({"4k3/b7/8/4p3/8/2P2N2/2K5/b7", White});
    mixed->evaluate();
    EXPECT_EQ(mixed->squareControl[sq("d4")], 1 - 1 + 1 - 1);  // c3 pawn, e5 pawn, f3 knight, a7 bishop
    EXPECT_EQ(mixed->squareControl[sq("b2")], 1 - 1);          // c2 king against the a1 bishop
    EXPECT_EQ(mixed->squareControl[sq("d3")], 1);              // c2 king
    EXPECT_EQ(mixed->squareControl[sq("d6")], 0);              // e5 pawn attacks downwards only
}

TEST(Evaluation, SquareControlScoring) {
    // Kings far apart, one black rook: the net control sums of the two sides.
    const EvaluationTerms t = termsOf({"7k/8/8/8/8/8/8/K7", White});
    const EvaluationTerms m = termsOf(mirrored({"7k/8/8/8/8/8/8/K7", White}));
    // Three squares next to each king: White gets 1 each, Black 2 each.
    EXPECT_EQ(t.squareControl[White], 3);
    EXPECT_EQ(t.squareControl[Black], 6);
    EXPECT_EQ(m.squareControl[White], 3);
    EXPECT_EQ(m.squareControl[Black], 6);
    // A knight on f6 joins the king on g8 and h7 (two black attackers: 3 each)
    // and adds six squares of its own (2 each); g7 stays at 2.
    const EvaluationTerms knight = termsOf({"7k/8/5n2/8/8/8/8/K7", White});
    EXPECT_EQ(knight.squareControl[Black], 3 + 3 + 2 + 6 * 2);
    EXPECT_EQ(knight.squareControl[White], 3);
    // Two white attackers give White just 2: king a1 and knight c3 share a2 and b1.
    const EvaluationTerms white = termsOf({"7k/8/8/8/8/2N5/8/K7", White});
    EXPECT_EQ(white.squareControl[White], 2 + 2 + 1 + 6 * 1);
    EXPECT_EQ(white.squareControl[Black], 6);
}

TEST(Evaluation, CapturedKingDominates) {
    auto e = makeEngine({"8/8/8/8/8/8/8/R3K3", White});
    EXPECT_GT(e->evaluate(), 9000);
    e->sideToMove = Black;
    EXPECT_LT(e->evaluate(), -9000);
}

TEST(Evaluation, KingFileAndShelterTerms) {
    struct Case {
        const char* name;
        PositionSetup setup;
        int kings;
    };
    // Not the endgame (queens and rooks on both sides keep the material up);
    // black king on h8 behind g7, h7 pawns for reference.
    const std::vector<Case> cases = {
        // g1 table 20; pawns on f2, g2, h2: no file bonus, shelter present, not castled and not on e1: -40.
        {"g1 sheltered", {"qr5k/6pp/8/8/8/8/5PPP/QR4K1", White}, 20 - 40},
        // castled instead: +10.
        {"g1 castled", {"qr5k/6pp/8/8/8/8/5PPP/QR4K1", White, 20, true}, 20 + 10},
        // h-pawn gone: the king file g keeps its pawn, the side file is h (f + 1): +23.
        {"g1 side file open", {"qr5k/6pp/8/8/8/8/5PP1/QR4K1", White}, 20 + 23 - 40},
        // g-pawn gone too: +23 for its own file.
        {"g1 both files open", {"qr5k/6pp/8/8/8/8/5P2/QR4K1", White}, 20 + 23 + 23 - 40},
        // No pawn next to the king: -8 more.
        {"g1 bare", {"qr5k/6pp/8/8/8/8/8/QR4K1", White}, 20 + 23 + 23 - 8 - 40},
        // King on a1 looks at file b; on h1 at no side file.
        {"a1 bare", {"qr5k/6pp/8/8/8/8/8/K2QR3", White}, -5 + 23 + 23 - 8 - 40},
        {"h1 bare", {"qr5k/6pp/8/8/8/8/8/3QR2K", White}, -2 + 23 - 8 - 40},
        {"e1 home", {"qr5k/6pp/8/8/8/8/3PPP2/QR2K3", White}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EvaluationTerms t = termsOf(c.setup);
        ASSERT_FALSE(t.endgame);
        EXPECT_EQ(t.kings[White], c.kings);
    }
}

// Positions of random legal games from the start, for properties that hold in any position.
std::vector<PositionSetup> randomGamePositions(unsigned seed, int games, int plies) {
    std::mt19937 random(seed);
    std::vector<PositionSetup> out;
    const std::string letters = "pnbrqk";
    for (int g = 0; g < games; ++g) {
        Engine e;
        for (int ply = 0; ply < plies; ++ply) {
            GeneratedMoves moves;
            e.orderedMoves(moves);
            std::vector<Move> legal;
            for (int i = 0; i < moves.count; ++i)
                if (e.isLegal(moves.moves[i])) legal.push_back(moves.moves[i]);
            if (legal.empty()) break;
            e.makeMove(legal[random() % legal.size()]);
            std::string placement;
            for (int rank = 7; rank >= 0; --rank) {
                int gap = 0;
                for (int file = 0; file < 8; ++file) {
                    const Square s = squareAt(file, rank);
                    if (e.pieceColor[s] == Empty) {
                        ++gap;
                        continue;
                    }
                    if (gap) placement += char('0' + gap);
                    gap = 0;
                    const char c = letters[e.pieceType[s]];
                    placement += e.pieceColor[s] == White ? char(c - 32) : c;
                }
                if (gap) placement += char('0' + gap);
                if (rank) placement += '/';
            }
            out.push_back({placement, e.sideToMove, e.plyCount, e.whiteCastled, e.blackCastled});
        }
    }
    return out;
}

TEST(Evaluation, MirroredPositionsScoreAlikeExceptTheirKnownAsymmetries) {
    for (const PositionSetup& setup : randomGamePositions(20240611, 12, 80)) {
        SCOPED_TRACE(setup.placement);
        auto e = makeEngine(setup);
        EvaluationTerms t;
        e->evaluateTerms(t);
        const EvaluationTerms m = termsOf(mirrored(setup));
        int whiteControlled = 0, whiteRooksOn7 = 0, whiteRooksOn6 = 0, whitePawnsOn3 = 0;
        for (Square s = 0; s < 64; ++s) {
            whiteControlled += e->squareControl[s] > 0;
            if (e->pieceColor[s] != White) continue;
            whiteRooksOn7 += e->pieceType[s] == Rook && s / 8 == 6;
            whiteRooksOn6 += e->pieceType[s] == Rook && s / 8 == 5;
            whitePawnsOn3 += e->pieceType[s] == Pawn && s / 8 == 2;
        }
        ASSERT_EQ(t.endgame, m.endgame);
        EXPECT_EQ(t.material[White], m.material[Black]);
        EXPECT_EQ(t.knights[White], m.knights[Black]);
        EXPECT_EQ(t.bishops[White], m.bishops[Black]);
        EXPECT_EQ(t.queens[White], m.queens[Black]);
        EXPECT_EQ(t.kings[White], m.kings[Black]);
        EXPECT_EQ(t.kings[Black], m.kings[White]);
        // Black's squares count one more each.
        EXPECT_EQ(m.squareControl[Black], t.squareControl[White] + whiteControlled);
        // White's rank-7 rooks earn 10; mirrored onto rank 3 a black rook earns it instead.
        EXPECT_EQ(t.rooks[White] - m.rooks[Black], 10 * whiteRooksOn7 - 10 * whiteRooksOn6);
        if (whitePawnsOn3 == 0 && !t.endgame) {
            EXPECT_EQ(t.pawns[White], m.pawns[Black]);
        }
    }
}

TEST(Evaluation, ControlMapEqualsTheAttackersOfEachEmptySquare) {
    // evaluate() builds the map from the pieces outwards; it must agree with
    // counting the attackers of each empty square on its own.
    for (const PositionSetup& setup : randomGamePositions(777, 6, 80)) {
        SCOPED_TRACE(setup.placement);
        auto e = makeEngine(setup);
        e->evaluate();
        const auto map = e->squareControl;
        e->squareControl = e->blankSquareControl;
        for (Square s = 0; s < 64; ++s) {
            if (e->pieceColor[s] == Empty) e->computeSquareControl(s);
            ASSERT_EQ(map[s], e->squareControl[s]) << "square " << s;
            if (e->pieceColor[s] == Empty) {
                EXPECT_EQ(map[s], e->countAttackers(s, White) - e->countAttackers(s, Black));
            }
        }
    }
}

}  // namespace
}  // namespace vrnlite
