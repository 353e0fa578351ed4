// Chess960 and Double Chess960: move generation against stockfish's counts,
// castling made and taken back, the FEN forms of the rights, and castling
// under UCI as the king taking its rook.
#include "vrnchess/board/board.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/perft.h"
#include "vrnchess/uci/uci_move.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

// tests/vrnchess/data/chess960_perft.txt, written by
// tools/chess960/perft_table.py: positions from random Chess960 and Double
// Chess960 starts after random moves, with stockfish's counts to depth 5.
struct CountedPosition {
    std::string fen;
    std::vector<std::uint64_t> counts; // depth 1, 2, ...
};

const std::vector<CountedPosition>& countedPositions()
{
    static const std::vector<CountedPosition> positions = [] {
        std::vector<CountedPosition> read;
        std::ifstream file(std::string(VRNCHESS_SOURCE_DIR) + "/tests/vrnchess/data/chess960_perft.txt");
        for (std::string line; std::getline(file, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream fields(line);
            CountedPosition position;
            std::getline(fields, position.fen, ';');
            for (std::string count; std::getline(fields, count, ';');)
                position.counts.push_back(std::stoull(count));
            read.push_back(position);
        }
        return read;
    }();
    return positions;
}

std::unique_ptr<Board> chess960Board(const std::string& fen)
{
    auto board = std::make_unique<Board>();
    board->chess960 = true;
    std::string error;
    EXPECT_TRUE(board->loadFen(fen, &error)) << fen << ": " << error;
    return board;
}

// The first four fields, which the board keeps.
std::string placementToEnPassant(const std::string& fen)
{
    std::size_t at = 0;
    for (int field = 0; field < 4 && at != std::string::npos; ++field)
        at = fen.find(' ', at + 1);
    return fen.substr(0, at);
}

void expectCounts(int deepest)
{
    ASSERT_GE(countedPositions().size(), 100u);
    for (const CountedPosition& position : countedPositions()) {
        const auto board = chess960Board(position.fen);
        for (int depth = 1; depth <= deepest && depth <= static_cast<int>(position.counts.size()); ++depth)
            EXPECT_EQ(perft(*board, depth), position.counts[depth - 1]) << position.fen << " depth " << depth;
        EXPECT_EQ(board->toFen(true), placementToEnPassant(position.fen));
    }
}

TEST(Chess960Perft, CountsAsStockfishToDepthFour) { expectCounts(4); }

TEST(Chess960PerftDeep, CountsAsStockfishToDepthFive) { expectCounts(5); }

// Every castling of the table's trees to three plies, made and taken back:
// the running key stays the key computed afresh, and taking back restores
// the board exactly.
TEST(Chess960Castling, MakingAndTakingBackKeepsTheBoardAndItsKey)
{
    int castlings = 0;
    for (const CountedPosition& position : countedPositions()) {
        const auto board = chess960Board(position.fen);
        const auto walk = [&](auto& self, int depth) -> void {
            MoveList list;
            generateMoves(*board, list);
            for (int i = 0; i < list.count; ++i) {
                const Move m = list.moves[i];
                const std::string before = board->toFen(true);
                board->makeMove(m);
                if (m.castling) {
                    ++castlings;
                    EXPECT_EQ(board->key, board->positionKey()) << before << " " << uciMoveText(*board, m);
                    EXPECT_EQ(board->kingSquare[m.color], castlingKingTarget(m.color, m.castling));
                    EXPECT_EQ(board->castlingRights[m.color], 0);
                }
                if (depth > 1)
                    self(self, depth - 1);
                board->unmakeMove();
                EXPECT_EQ(board->toFen(true), before);
            }
        };
        walk(walk, 3);
    }
    EXPECT_GT(castlings, 100);
}

TEST(Chess960Fen, RightsReadAsXFenOrShredderFenAndWrittenAsEither)
{
    const struct {
        const char* given;
        const char* xFen;
        const char* shredder;
    } cases[] = {
        // The standard start, as both.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -"},
        {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
         "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq -",
         "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf -"},
        // An inner rook keeps its file in X-FEN: the outer one has no right.
        {"rkr5/8/8/8/8/8/8/RK4RR w GAca - 0 1", "rkr5/8/8/8/8/8/8/RK4RR w GQkq -",
         "rkr5/8/8/8/8/8/8/RK4RR w GAca -"},
        // Double Chess960: each side its own start.
        {"rbbqnkrn/pppppppp/8/8/8/8/PPPPPPPP/NRKBBQRN w KQkq - 0 1",
         "rbbqnkrn/pppppppp/8/8/8/8/PPPPPPPP/NRKBBQRN w KQkq -",
         "rbbqnkrn/pppppppp/8/8/8/8/PPPPPPPP/NRKBBQRN w GBga -"},
    };
    for (const auto& c : cases) {
        const auto board = chess960Board(c.given);
        EXPECT_EQ(board->toFen(), c.xFen);
        EXPECT_EQ(board->toFen(true), c.shredder);
        for (const char* form : {c.xFen, c.shredder}) {
            const auto again = chess960Board(form);
            EXPECT_EQ(again->toFen(true), c.shredder) << form;
        }
    }
    const struct {
        const char* fen;
        const char* reason;
    } refused[] = {
        {"rkr5/8/8/8/8/8/8/RK4R1 w F - 0 1", "FEN: a castling right without its rook on the back rank on that side of the king"},
        {"rkr5/8/8/8/8/8/8/RK4R1 w B - 0 1", "FEN: a castling right without its rook on the back rank on that side of the king"},
        {"rkr5/8/8/8/8/8/8/RK4R1 w GK - 0 1", "FEN: two castling rights for one side of a king"},
        {"rkr5/8/8/8/8/8/1K6/R5R1 w K - 0 1", "FEN: a castling right for a king off its back rank"},
        {"rkr5/8/8/8/8/8/8/RK4R1 w X - 0 1",
         "FEN: castling field must be - or letters of KQkq or of the rooks' files A-H, a-h"},
    };
    for (const auto& c : refused) {
        Board board;
        board.chess960 = true;
        std::string error;
        EXPECT_FALSE(board.loadFen(c.fen, &error)) << c.fen;
        EXPECT_EQ(error, c.reason) << c.fen;
    }
    // Without Chess960 the king must stand on e1 for KQ.
    Board standard;
    std::string error;
    EXPECT_FALSE(standard.loadFen("rkr5/8/8/8/8/8/8/RK4RR w KQ - 0 1", &error));
    EXPECT_EQ(error, "FEN: castling right K without the white king on e1 and a white rook on h1");
}

TEST(Chess960Uci, CastlingIsTheKingTakingItsRookWhateverTheStart)
{
    const struct {
        const char* fen;
        const char* castling[2]; // king side, queen side; "" when illegal
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", {"e1h1", "e1a1"}},
        // The king stays on g1 castling king side; it lands on the rook's b1 queen side.
        {"1r4kr/8/8/8/8/8/8/1R4KR w KQkq - 0 1", {"g1h1", "g1b1"}},
        // King on b1 with the queen-side rook on a1 beside it: the rook jumps over.
        {"rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1", {"b1h1", "b1a1"}},
        // The king passes its inner rook's square king side; queen side it
        // would land on an enemy rook, and its rook shields it from that one.
        {"4k3/8/8/8/8/8/8/2rRK1R1 w KQ - 0 1", {"e1g1", ""}},
        // King side the king would cross an attacked square; queen side the rook stays put.
        {"5r2/4k3/8/8/8/8/8/3RK1R1 w KQ - 0 1", {"", "e1d1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const auto board = chess960Board(c.fen);
        MoveList list;
        generateMoves(*board, list);
        std::string shown[2];
        for (int i = 0; i < list.count; ++i)
            if (list.moves[i].castling)
                shown[list.moves[i].castling - 1] = uciMoveText(*board, list.moves[i]);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(shown[side], c.castling[side]);
            if (*c.castling[side] == '\0')
                continue;
            std::string error;
            const Move read = uciMoveFromText(*board, c.castling[side], error);
            EXPECT_EQ(read.castling, side + 1) << error;
        }
    }
    // Without Chess960 castling stays the king's two-square step.
    Board standard;
    ASSERT_TRUE(standard.loadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    std::string error;
    EXPECT_EQ(uciMoveText(standard, uciMoveFromText(standard, "e1g1", error)), "e1g1");
    EXPECT_TRUE(uciMoveFromText(standard, "e1h1", error).isNone());
}

} // namespace
} // namespace vrnchess
