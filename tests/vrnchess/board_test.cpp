// Board state, keys, and make/unmake.
#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>

namespace vrnchess {
namespace {

constexpr const char* Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Everything makeMove/unmakeMove must restore. Types of empty squares are stale.
struct Snapshot {
    std::array<int, 64> colors{}, types{};
    int kings[2], side, rights[2], enPassant, historyCount;
    std::uint64_t key;

    explicit Snapshot(const Board& b)
        : kings{b.kingSquare[0], b.kingSquare[1]}, side(b.sideToMove),
          rights{b.castlingRights[0], b.castlingRights[1]}, enPassant(b.enPassantFile),
          historyCount(b.historyCount), key(b.key)
    {
        for (int s = 0; s < 64; ++s) {
            colors[s] = b.pieceColor[s];
            types[s] = b.pieceColor[s] == NoColor ? -1 : b.pieceType[s];
        }
    }
    bool operator==(const Snapshot&) const = default;
};

std::unique_ptr<Board> boardFrom(const char* fen)
{
    auto board = std::make_unique<Board>();
    EXPECT_TRUE(board->loadFen(fen)) << fen;
    return board;
}

Move play(Board& board, const char* text)
{
    const Move m = moveFromText(board, text);
    EXPECT_FALSE(m.isNone()) << text;
    board.makeMove(m);
    return m;
}

TEST(Board, ConstructionGivesTheStartPosition)
{
    Board board;
    EXPECT_EQ(board.historyCount, 0);
    EXPECT_EQ(board.enPassantFile, -10);
    EXPECT_EQ(board.castlingRights[White], 3);
    EXPECT_EQ(board.castlingRights[Black], 3);
    EXPECT_EQ(board.sideToMove, White);
    EXPECT_EQ(board.kingSquare[White], 4);
    EXPECT_EQ(board.kingSquare[Black], 60);
    for (int s = 16; s < 48; ++s)
        EXPECT_EQ(board.pieceColor[s], NoColor);
    EXPECT_EQ(board.toFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

TEST(Board, KeysComeFromFiveFifteenBitDraws)
{
    testLine().random.seed(12345);
    std::uint64_t draws[5];
    for (auto& d : draws)
        d = static_cast<std::uint64_t>(testLine().random.next());
    testLine().random.seed(12345);
    EXPECT_EQ(randomKey64(testLine().random),
              (draws[0] << 60) ^ (draws[1] << 45) ^ (draws[2] << 30) ^ (draws[3] << 15) ^ draws[4]);
}

TEST(Board, StartKeyHoldsSideCastlingAndNoEnPassantFeatures)
{
    // A player's boards, whose keys come from their line's generator.
    Board board(testLine().random);
    std::uint64_t expected = board.zobristWhiteToMove ^ board.zobristCastling[3][White]
                             ^ board.zobristCastling[3][Black] ^ board.zobristEnPassant[8];
    for (int s = 0; s < 64; ++s)
        if (board.pieceColor[s] != NoColor)
            expected ^= board.zobristPiece[board.pieceType[s]][board.pieceColor[s]][s];
    EXPECT_EQ(board.positionKey(), expected);
    EXPECT_EQ(board.key, expected);

    Board other(testLine().random);
    EXPECT_NE(other.positionKey(), board.positionKey());
}

// Walks the whole tree: each make records the key before it, keeps the key
// equal to the one computed from scratch, and each unmake restores all.
void checkTree(Board& board, int depth)
{
    MoveList list;
    generateMoves(board, list);
    const Snapshot before(board);
    for (int i = 0; i < list.count; ++i) {
        board.makeMove(list.moves[i]);
        ASSERT_EQ(board.history[board.historyCount - 1].hash, before.key);
        ASSERT_EQ(board.key, board.positionKey()) << moveToText(list.moves[i]);
        if (depth > 1)
            checkTree(board, depth - 1);
        board.unmakeMove();
        ASSERT_EQ(Snapshot(board), before) << moveToText(list.moves[i]);
    }
}

TEST(Board, MakeAndUnmakeRestoreEveryFieldOverWholeTrees)
{
    for (const char* fen : {Kiwipete, "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                            "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"}) {
        auto board = boardFrom(fen);
        checkTree(*board, 3);
    }
}

TEST(Board, DoubleStepSetsEnPassantAndIsIrreversible)
{
    Board board;
    const std::uint64_t startKey = board.positionKey();
    play(board, "e2e4");
    EXPECT_EQ(board.enPassantFile, 4);
    EXPECT_EQ(board.history[0].hash, startKey);
    EXPECT_EQ(board.history[0].isIrreversible, 1);
    EXPECT_EQ(board.sideToMove, Black);
    board.unmakeMove();
    EXPECT_EQ(board.enPassantFile, -10);

    play(board, "g1f3");
    EXPECT_EQ(board.enPassantFile, -10);
    EXPECT_EQ(board.history[0].isIrreversible, 0);
}

TEST(Board, CastlingMovesTheRookAndClearsOnlyTheMoversRights)
{
    auto board = boardFrom("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const Snapshot before(*board);
    const Move castle = play(*board, "e1g1");
    EXPECT_EQ(castle.castling, 1);
    EXPECT_EQ(board->pieceColor[5], White);
    EXPECT_EQ(board->pieceType[5], Rook);
    EXPECT_EQ(board->pieceColor[7], NoColor);
    EXPECT_EQ(board->kingSquare[White], 6);
    EXPECT_EQ(board->castlingRights[White], 0);
    EXPECT_EQ(board->castlingRights[Black], 3);
    EXPECT_EQ(board->history[0].isIrreversible, 1);
    board->unmakeMove();
    EXPECT_EQ(Snapshot(*board), before);
}

TEST(Board, RightsFollowKingAndRookMoves)
{
    struct Case {
        const char* move;
        int white, black;
    } cases[] = {{"h1h2", 2, 3}, {"a1a2", 1, 3}, {"e1e2", 0, 3}, {"e1d1", 0, 3}};
    for (const Case& c : cases) {
        auto board = boardFrom("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        play(*board, c.move);
        EXPECT_EQ(board->castlingRights[White], c.white) << c.move;
        EXPECT_EQ(board->castlingRights[Black], c.black) << c.move;
    }
}

TEST(Board, CaptureOnARookCornerClearsTheVictimsRight)
{
    // The bishop takes the a8 rook; the other rook retakes on a8 with the king
    // unmoved. Castling with it would be illegal.
    auto board = boardFrom("r3k3/r7/8/8/8/8/8/4K2B w q - 0 1");
    play(*board, "h1a8");
    EXPECT_EQ(board->castlingRights[Black], 0);
    EXPECT_EQ(board->key, board->positionKey());
    play(*board, "a7a8");
    play(*board, "e1e2");
    EXPECT_TRUE(moveFromText(*board, "e8c8").isNone());
    board->unmakeMove();
    board->unmakeMove();
    board->unmakeMove();
    EXPECT_EQ(board->castlingRights[Black], QueenSideRight);
}

TEST(Board, EnPassantAndPromotionAreTakenBackExactly)
{
    auto board = boardFrom("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const Snapshot before(*board);
    play(*board, "e5d6");
    EXPECT_EQ(board->pieceColor[35], NoColor); // the d5 pawn is gone
    board->unmakeMove();
    EXPECT_EQ(Snapshot(*board), before);
    EXPECT_EQ(board->pieceType[35], Pawn);

    auto promotion = boardFrom("3r3k/2P5/8/8/8/8/8/4K3 w - - 0 1");
    const Snapshot start(*promotion);
    promotion->makeMove(moveFromText(*promotion, "c7d8N"));
    EXPECT_EQ(promotion->pieceType[59], Knight);
    promotion->unmakeMove();
    EXPECT_EQ(Snapshot(*promotion), start);
}

TEST(Board, AttackTestCases)
{
    struct Case {
        const char* fen;
        int square;
        bool attacked;
    } cases[] = {
        {"b6k/8/8/8/8/8/8/K7 w - - 0 1", 28, true},     // bishop a8 -> e4 along an empty diagonal
        {"b6k/1P6/8/8/8/8/8/K7 w - - 0 1", 28, false},  // own pawn on b7 blocks
        {"7k/8/8/3p4/8/8/8/K7 w - - 0 1", 28, true},    // black pawn d5 attacks e4
        {"7k/8/8/3p4/8/8/8/K7 w - - 0 1", 26, true},    //   and c4
        {"7k/8/8/3p4/8/8/8/K7 w - - 0 1", 27, false},   //   but not d4
        {"8/8/8/4k3/8/8/8/K7 w - - 0 1", 28, true},     // king e5 next to e4
        {"8/8/4k3/8/8/8/8/K7 w - - 0 1", 28, false},    // king e6 two away
        {"7k/8/8/8/8/5n2/8/K7 w - - 0 1", 11, true},    // knight f3 attacks d2
        {"7k/8/8/8/8/5n2/8/K7 w - - 0 1", 20, false},   //   but not e3
        {"7k/8/8/8/8/8/8/r3K3 w - - 0 1", 3, true},     // rook a1 along the rank
        {"7k/8/8/8/8/8/8/b3K3 w - - 0 1", 3, false},    // a bishop does not move along ranks
    };
    for (const Case& c : cases) {
        auto board = boardFrom(c.fen);
        EXPECT_EQ(board->isAttacked(c.square, White), c.attacked) << c.fen << " " << c.square;
    }
}

TEST(Board, FenErrorsLeaveTheBoardUnchanged)
{
    const char* bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",         // seven ranks
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", // nine squares
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq - 0 1", // castling letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1", // no pawn on e5
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",    // no black king
        "Pnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1",  // pawn on the last rank
        "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",                            // side not to move in check
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNZ w KQkq - 0 1",
    };
    for (const char* fen : bad) {
        Board board;
        std::string error;
        const std::string before = board.toFen();
        const bool loaded = board.loadFen(fen, &error);
        EXPECT_FALSE(loaded) << fen;
        EXPECT_FALSE(error.empty()) << fen;
        EXPECT_EQ(board.toFen(), before) << fen;
    }
}

struct FenCase {
    const char* fen;
    const char* reason; // empty: loads
};

// Each FEN loads, or is refused with its reason and the board left as it was.
void expectLoadedOrRefused(std::span<const FenCase> cases)
{
    for (const FenCase& c : cases) {
        Board board;
        const std::string before = board.toFen();
        std::string error;
        const bool loads = board.loadFen(c.fen, &error);
        EXPECT_EQ(loads, *c.reason == '\0') << c.fen;
        EXPECT_EQ(error, loads ? "" : c.reason) << c.fen;
        if (!loads) {
            EXPECT_EQ(board.toFen(), before) << c.fen;
        }
    }
}

// A right stands for a king and a rook still on the squares they start
// from; the counters are whole numbers, the move number from 1.
TEST(Board, FenRefusesRightsWithoutKingAndRookAndMalformedCounters)
{
    const FenCase cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",
         "FEN: castling right K without the white king on e1 and a white rook on h1"},
        {"4k3/8/8/8/8/8/8/3K3R w K - 0 1", "FEN: castling right K without the white king on e1 and a white rook on h1"},
        {"4k3/8/8/8/8/8/8/R3K2r w KQ - 0 1",
         "FEN: castling right K without the white king on e1 and a white rook on h1"},
        {"4k3/8/8/8/8/8/8/1R2K2R w KQ - 0 1",
         "FEN: castling right Q without the white king on e1 and a white rook on a1"},
        {"r3k1r1/8/8/8/8/8/8/4K3 w kq - 0 1", "FEN: castling right k without the black king on e8 and a black rook on h8"},
        {"r2k3r/8/8/8/8/8/8/4K3 w q - 0 1", "FEN: castling right q without the black king on e8 and a black rook on a8"},
        {"n3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "FEN: castling right q without the black king on e8 and a black rook on a8"},
        {"4k3/8/8/8/8/8/8/4K3 w - - -5 abc", "FEN: the half-move count must be a whole number from 0 to 9999"},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "FEN: the half-move count must be a whole number from 0 to 9999"},
        {"4k3/8/8/8/8/8/8/4K3 w - - +3 1", "FEN: the half-move count must be a whole number from 0 to 9999"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 10000 1", "FEN: the half-move count must be a whole number from 0 to 9999"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "FEN: the move number must be a whole number from 1 to 9999"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 -1", "FEN: the move number must be a whole number from 1 to 9999"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1x", "FEN: the move number must be a whole number from 1 to 9999"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999999999999", "FEN: the move number must be a whole number from 1 to 9999"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 junk", "FEN: more than 6 fields"},
        // What stands is taken, with or without its counters.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ""},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 99 9999", ""},
        {"4k2r/8/8/8/8/8/8/R3K3 w Qk -", ""},
        {"4k3/8/8/8/8/8/8/4K2R w K - 7", ""},
        {"4k3/8/8/8/8/8/8/4K3 w - -  0  1 ", ""},
    };
    expectLoadedOrRefused(cases);
}

// Per side at most 16 men, and no more pieces of a kind beyond those it
// starts with than pawns gone: what play can reach, and what bounds the move
// list (the first position has 263 legal moves).
TEST(Board, FenRefusesMaterialNoGameReaches)
{
    const FenCase cases[] = {
        {"QQQQQQnk/Q4Qnn/Q5QQ/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1", "FEN: more white pieces than a game can reach"},
        {"k7/pp6/8/8/8/8/QQQQQQQQ/QQQQQQQK w - -", "FEN: more white pieces than a game can reach"},
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/NNNNKNNN w - -", "FEN: more white pieces than a game can reach"},
        {"4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", ""},              // all 16 men
        {"4k3/8/8/8/8/8/PPPPPPPN/RNBQKBNR w - -", ""},              // a knight for a pawn
        {"4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNN w - -", "FEN: more white pieces than a game can reach"}, // a knight for no pawn
        {"4k3/8/8/8/8/Q7/PPPPPPPP/RNBQKBNR w - -", "FEN: more white pieces than a game can reach"}, // 17 men
        {"4k3/8/8/8/8/8/PPPPPPPQ/RNBQKBNR w - -", ""},              // a second queen for a pawn
        {"4k3/8/8/8/8/8/PPPPPPP1/RNBQKBNN w - -", ""},
        {"4k3/8/8/8/8/8/1PPPPPPP/RNBQKBBR w - -", ""},              // a third bishop for a pawn
        {"4k3/8/8/8/8/8/2PPPPPP/RNBQKBBB w - -", ""},
        {"4k3/8/8/8/8/8/1PPPPPPP/RNBQKBBB w - -", "FEN: more white pieces than a game can reach"},
        {"rnbqkbnr/pppppppp/8/8/8/8/8/4K3 w - -", ""},
        {"qnbqkbnr/pppppppp/8/8/8/8/8/4K3 w - -", "FEN: more black pieces than a game can reach"},
        {"qqqqkqqq/qq6/8/8/8/8/8/4K3 b - -", ""},                    // nine queens
        {"qqqqkqqq/qqq5/8/8/8/8/8/4K3 b - -", "FEN: more black pieces than a game can reach"},
        {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", ""}, // 218 legal moves
    };
    expectLoadedOrRefused(cases);
}

// Play keeps every right standing: a king or rook leaving home takes its
// rights, and so does a rook taken in its corner. So every position reached
// prints a FEN that loads again.
TEST(Board, RightsThatPlayLeavesLoadAgain)
{
    Board board;
    ASSERT_TRUE(board.loadFen("r3k2r/8/8/8/8/8/6b1/R3K2R b KQkq - 0 1"));
    board.makeMove(moveFromText(board, "g2h1"));
    board.makeMove(moveFromText(board, "a1a2"));
    board.makeMove(moveFromText(board, "e8d8"));
    EXPECT_EQ(board.toFen(), "r2k3r/8/8/8/8/8/R7/4K2b w - -");
    Board reloaded;
    std::string error;
    EXPECT_TRUE(reloaded.loadFen(board.toFen(), &error)) << error;
    EXPECT_EQ(reloaded.toFen(), board.toFen());
    EXPECT_EQ(reloaded.castlingRights[White], 0);
    EXPECT_EQ(reloaded.castlingRights[Black], 0);
}

// Only a double step of the side that just moved can leave an en-passant
// square: its pawn beyond the square, the square and the pawn's start empty.
TEST(Board, EnPassantSquareNeedsADoubleStepThatCanHaveHappened)
{
    struct Case {
        const char* fen;
        bool loads;
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", true},
        {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", false}, // a knight on the passed square
        {"r3k2r/p1ppqqb1/bn2pnp1/3pPp2/8/8/RPPP1PPP/RNBQKBNR w Kkq f6 0 1", false},
        {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", false}, // a pawn still on its start square
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", true},
        {"4k3/8/8/8/3Pp3/3B4/8/4K3 b - d3 0 1", false},
        {"4k3/8/8/8/3Pp3/8/3N4/4K3 b - d3 0 1", false},
    };
    for (const Case& c : cases) {
        Board board;
        std::string error;
        EXPECT_EQ(board.loadFen(c.fen, &error), c.loads) << c.fen;
        if (c.loads) {
            EXPECT_EQ(board.toFen(), std::string(c.fen).substr(0, std::string(c.fen).size() - 4)) << c.fen;
        } else {
            EXPECT_NE(error.find("en-passant"), std::string::npos) << c.fen << ": " << error;
        }
    }
}

} // namespace
} // namespace vrnchess
