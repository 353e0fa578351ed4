// The bitboard generator against the make/test/unmake reference: every node
// of small perft trees and of seeded random games must give the same moves,
// field for field and in the same order, the same attack answers on every
// square, and a board whose square sets and key stay in step with the mailbox.
#include "castling_rights_setup.h"
#include "reference_generator.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/movegen/move_generator.h"
#include "tests/vrnchess/test_line.h"

#include "tests/vrnchess/named_cases.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vrnchess {
namespace {

bool sameMove(const Move& a, const Move& b)
{
    return a.to == b.to && a.from == b.from && a.pieceType == b.pieceType && a.color == b.color
           && a.promotionType == b.promotionType && a.value == b.value && a.castling == b.castling
           && a.capturedType == b.capturedType && a.targetColor == b.targetColor && a.isCapture == b.isCapture
           && a.isPromotion == b.isPromotion && a.givesCheck == b.givesCheck;
}

std::string describe(const Move& m)
{
    return moveToText(m) + " type " + std::to_string(m.pieceType) + " color " + std::to_string(m.color)
           + " promotion " + std::to_string(m.promotionType) + " value " + std::to_string(m.value) + " castling "
           + std::to_string(m.castling) + " captured " + std::to_string(m.capturedType) + " target "
           + std::to_string(m.targetColor) + " capture " + std::to_string(m.isCapture) + " promotes "
           + std::to_string(m.isPromotion) + " check " + std::to_string(m.givesCheck);
}

// Empty string when equal, else the first difference.
std::string compareLists(const MoveList& fast, const MoveList& expected)
{
    for (int i = 0; i < fast.count && i < expected.count; ++i)
        if (!sameMove(fast.moves[i], expected.moves[i]))
            return "entry " + std::to_string(i) + ": got " + describe(fast.moves[i]) + ", expected "
                   + describe(expected.moves[i]);
    if (fast.count != expected.count)
        return "count " + std::to_string(fast.count) + ", expected " + std::to_string(expected.count);
    return {};
}

// Empty string when the square sets, king squares and key agree with the mailbox.
std::string inconsistency(const Board& b)
{
    Bitboard types[6] = {}, colors[2] = {};
    for (int s = 0; s < 64; ++s) {
        if (b.pieceColor[s] == NoColor)
            continue;
        if (b.pieceColor[s] < 0 || b.pieceColor[s] > 1 || b.pieceType[s] < Pawn || b.pieceType[s] > King)
            return "bad mailbox entry on square " + std::to_string(s);
        types[b.pieceType[s]] |= squareBit(s);
        colors[b.pieceColor[s]] |= squareBit(s);
    }
    for (int t = Pawn; t <= King; ++t)
        if (types[t] != b.typeBitboards[t])
            return "type set " + std::to_string(t) + " differs";
    for (int c : {White, Black}) {
        if (colors[c] != b.colorBitboards[c])
            return "colour set " + std::to_string(c) + " differs";
        if ((types[King] & colors[c]) != squareBit(b.kingSquare[c]))
            return "king square of colour " + std::to_string(c) + " differs";
    }
    if (b.occupied != (colors[White] | colors[Black]))
        return "occupancy differs";
    if (b.key != b.positionKey())
        return "running key differs from the key computed from scratch";
    return {};
}

// What a make/unmake pair must give back (types of empty squares may go stale).
struct Snapshot {
    std::int8_t pieceType[64];
    std::int8_t pieceColor[64];
    std::int8_t castlingRights[2];
    std::int8_t enPassantFile;
    std::int8_t sideToMove;
    std::int32_t historyCount;
    std::uint64_t key;

    explicit Snapshot(const Board& b)
    {
        for (int s = 0; s < 64; ++s) {
            pieceColor[s] = b.pieceColor[s];
            pieceType[s] = b.pieceColor[s] == NoColor ? std::int8_t{-1} : b.pieceType[s];
        }
        castlingRights[0] = b.castlingRights[0];
        castlingRights[1] = b.castlingRights[1];
        enPassantFile = b.enPassantFile;
        sideToMove = b.sideToMove;
        historyCount = b.historyCount;
        key = b.key;
    }

    bool operator==(const Snapshot&) const = default;
};

// How often the walks met the situations that need care, so that a change of
// the positions cannot quietly stop exercising them.
struct Coverage {
    long nodes = 0;
    long inCheck = 0;
    long enPassant = 0;
    long enPassantRefused = 0; // en passant candidates that expose the own king
    long promotions = 0;
    long castling = 0;
    long checks = 0;
    long undefended = 0;
    long nullMoves = 0;
};

class Checker {
public:
    explicit Checker(Board& board) : b(board) {}

    // Compares everything at the current node; false after the first failure.
    bool checkNode()
    {
        ++coverage.nodes;
        const std::string fen = b.toFen();
        if (const std::string fault = inconsistency(b); !fault.empty()) {
            ADD_FAILURE() << fen << ": " << fault;
            return false;
        }
        for (int s = 0; s < 64; ++s)
            for (int c : {White, Black})
                if (b.isAttacked(s, c) != reference::isAttacked(b, s, c)) {
                    ADD_FAILURE() << fen << ": isAttacked(" << s << ", " << c << ") differs";
                    return false;
                }
        const Snapshot before(b);
        generateMoves(b, fast);
        reference::generateMoves(b, expected);
        if (const std::string fault = compareLists(fast, expected); !fault.empty()) {
            ADD_FAILURE() << fen << ": generateMoves " << fault;
            return false;
        }
        generateCaptures(b, fastCaptures);
        reference::generateCaptures(b, expectedCaptures);
        if (const std::string fault = compareLists(fastCaptures, expectedCaptures); !fault.empty()) {
            ADD_FAILURE() << fen << ": generateCaptures " << fault;
            return false;
        }
        if (!(Snapshot(b) == before) || !inconsistency(b).empty()) {
            ADD_FAILURE() << fen << ": generating changed the board";
            return false;
        }
        count(before);
        return true;
    }

    // Makes the move and checks the board; unmake checks the way back.
    bool make(const Move& m)
    {
        b.makeMove(m);
        if (const std::string fault = inconsistency(b); !fault.empty()) {
            ADD_FAILURE() << "after " << moveToText(m) << ": " << fault;
            return false;
        }
        return true;
    }

    bool unmake(const Snapshot& before, const Move& m)
    {
        b.unmakeMove();
        if (const std::string fault = inconsistency(b); !fault.empty()) {
            ADD_FAILURE() << "after taking back " << moveToText(m) << ": " << fault;
            return false;
        }
        if (!(Snapshot(b) == before)) {
            ADD_FAILURE() << "taking back " << moveToText(m) << " did not restore " << b.toFen();
            return false;
        }
        return true;
    }

    bool tryNullMove()
    {
        if (b.inCheck())
            return true;
        ++coverage.nullMoves;
        const Snapshot before(b);
        b.makeNullMove();
        bool ok = inconsistency(b).empty() && checkNode();
        b.unmakeMove();
        ok = ok && inconsistency(b).empty() && Snapshot(b) == before;
        if (!ok)
            ADD_FAILURE() << "null move at " << b.toFen();
        return ok;
    }

    // Every node of the legal tree down to `depth` plies.
    bool walk(int depth)
    {
        if (!checkNode())
            return false;
        if (depth == 0)
            return true;
        MoveList moves;
        reference::generateMoves(b, moves);
        const Snapshot before(b);
        for (int i = 0; i < moves.count; ++i) {
            if (!make(moves.moves[i]) || !walk(depth - 1) || !unmake(before, moves.moves[i]))
                return false;
        }
        return true;
    }

    // A game of random legal moves from the current position, taken back at the end.
    bool playRandomGame(int maxPlies)
    {
        const int start = b.historyCount;
        bool ok = true;
        for (int ply = 0; ok && ply < maxPlies; ++ply) {
            if (ply % 7 == 3 && !tryNullMove())
                return false;
            ok = checkNode();
            if (!ok || expected.count == 0)
                break;
            ok = make(expected.moves[testLine().random.next() % expected.count]);
        }
        while (b.historyCount > start)
            b.unmakeMove();
        return ok && inconsistency(b).empty();
    }

    Coverage coverage;

private:
    void count(const Snapshot& before)
    {
        const int us = before.sideToMove;
        coverage.inCheck += reference::isAttacked(b, b.kingSquare[us], us);
        for (int i = 0; i < expected.count; ++i) {
            const Move& m = expected.moves[i];
            coverage.enPassant += m.pieceType == Pawn && m.isCapture && m.targetColor == NoColor;
            coverage.promotions += m.isPromotion;
            coverage.castling += m.castling != 0;
            coverage.checks += m.givesCheck;
            coverage.undefended += m.value;
        }
        // An en passant capture the rules allow but the king's safety forbids.
        if (b.enPassantFile != NoEnPassant) {
            const int rank = us == White ? 4 : 3;
            const int target = makeSquare(b.enPassantFile, us == White ? 5 : 2);
            for (int df : {-1, 1}) {
                const int file = b.enPassantFile + df;
                if (file < 0 || file > 7)
                    continue;
                const int s = makeSquare(file, rank);
                if (b.pieceColor[s] != us || b.pieceType[s] != Pawn)
                    continue;
                bool listed = false;
                for (int i = 0; i < expected.count; ++i)
                    listed |= expected.moves[i].from == s && expected.moves[i].to == target;
                coverage.enPassantRefused += !listed;
            }
        }
    }

    Board& b;
    MoveList fast, expected, fastCaptures, expectedCaptures;
};

struct TreeCase {
    const char* name;
    const char* fen;
    int depth;
};

const TreeCase trees[] = {
    {"Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
    {"RookEndgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
    {"Promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
    {"Talkchess", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
    {"PromotionCaptures", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 2},
    // En passant exposing the king along the rank, along a diagonal, uncovering a check,
    // giving check, and taking the checking pawn.
    {"EnPassantRankPin", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 3},
    {"EnPassantDiagonalPin", "8/8/3k4/8/2pP4/8/B7/3K4 b - d3 0 1", 3},
    {"EnPassantUncovers", "8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1", 2},
    {"EnPassantChecks", "8/4k3/8/3pP3/8/8/8/4K3 w - d6 0 1", 2},
    {"EnPassantEvades", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 3},
    // Double check: only king moves, and no castling although the right is there.
    {"DoubleCheck", "4k3/8/8/8/8/5n2/8/R3K2r w Q - 0 1", 2},
    // A king stepping off the line of its own rook checks by discovery.
    {"KingUncovers", "4k3/8/8/8/4K3/8/8/4R3 w - - 0 1", 2},
    // Castling rights without the rook in its corner, with the king off its square
    // (rights the loader refuses), through an attacked square, and with only b1 attacked.
    {"RightsWithoutRook", "r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1", 2},
    {"RightsKingMoved", "r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", 2},
    {"CastleThroughAttack", "r3k2r/8/8/8/8/2n5/8/R3K2R w KQkq - 0 1", 2},
    {"CastleB1Attacked", "r3k2r/8/8/8/8/n7/8/R3K2R w KQkq - 0 1", 2},
    {"CornerCapture", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 2},
};

class GeneratorTree : public testing::TestWithParam<TreeCase> {};

TEST_P(GeneratorTree, EveryNodeMatchesTheReference)
{
    auto board = std::make_unique<Board>();
    ASSERT_TRUE(testing_support::loadWithBareRights(*board, GetParam().fen));
    Checker checker(*board);
    EXPECT_TRUE(checker.walk(GetParam().depth));
}

INSTANTIATE_TEST_SUITE_P(SmallTrees, GeneratorTree, testing::ValuesIn(trees), CaseName());

TEST(GeneratorExactness, RandomGamesMatchTheReference)
{
    auto board = std::make_unique<Board>();
    Checker checker(*board);
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        // Pawns facing each other on every file: double steps, en passant and promotions.
        "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
        "r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R b KQkq - 0 1",
    };
    testLine().random.seed(20240607);
    for (int game = 0; game < 72; ++game) {
        ASSERT_TRUE(board->loadFen(starts[game % std::size(starts)]));
        ASSERT_TRUE(checker.playRandomGame(160)) << "game " << game;
    }
    const Coverage& c = checker.coverage;
    EXPECT_GT(c.nodes, 5000);
    EXPECT_GT(c.inCheck, 100);
    EXPECT_GT(c.enPassant, 20);
    EXPECT_GT(c.promotions, 100);
    EXPECT_GT(c.castling, 100);
    EXPECT_GT(c.checks, 500);
    EXPECT_GT(c.undefended, 500);
    EXPECT_GT(c.nullMoves, 500);
}

// The tree positions are chosen for the cases that need care; make sure they
// still reach every one of them.
TEST(GeneratorExactness, TreesReachTheHardCases)
{
    auto board = std::make_unique<Board>();
    Checker checker(*board);
    for (const TreeCase& t : trees) {
        ASSERT_TRUE(testing_support::loadWithBareRights(*board, t.fen));
        ASSERT_TRUE(checker.walk(1)) << t.name;
    }
    const Coverage& c = checker.coverage;
    EXPECT_GT(c.inCheck, 0);
    EXPECT_GT(c.enPassant, 0);
    EXPECT_GT(c.enPassantRefused, 0);
    EXPECT_GT(c.promotions, 0);
    EXPECT_GT(c.castling, 0);
}

} // namespace
} // namespace vrnchess
