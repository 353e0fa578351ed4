// The static exchange: hand-counted exchanges on one square.
#include "vrnchess/board/board.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/search/exchange.h"

#include <gtest/gtest.h>

namespace vrnchess {
namespace {

TEST(StaticExchange, HandCountedExchanges)
{
    // pawn 100, knight and bishop 330, rook 520, queen 980
    const std::int32_t values[6] = {100, 330, 330, 520, 980, 0};
    struct Case {
        const char* fen;
        const char* move;
        int gain;
    } const cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100},          // undefended pawn
        {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},          // pawn for pawn
        {"4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", -880},       // queen for a pawn
        {"4k3/8/4b3/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", -230},       // knight for a pawn
        {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},        // the rook behind takes back
        {"3rk3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", -420},         // no rook behind
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},          // en passant
        {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},          // en passant, taken back
        {"8/8/8/8/8/3pk3/8/3RK3 w - - 0 1", "d1d3", -420},           // the king takes back
        {"8/8/8/8/8/3pk3/1N6/3RK3 w - - 0 1", "d1d3", 100},          // not onto a defended square
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 880},           // promotion
        {"2rk4/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7c8q", 420},          // rook and queen for the queen
        {"4k3/8/3n4/8/8/4P3/8/4K3 w - - 0 1", "e3e4", -100},         // a quiet move onto an attacked square
        {"4k3/8/2b5/3p4/4P3/5B2/8/4K3 w - - 0 1", "e4d5", 100},      // pawn, bishop for bishop
    };
    for (const Case& c : cases) {
        Board board;
        ASSERT_TRUE(board.loadFen(c.fen)) << c.fen;
        const Move m = moveFromText(board, c.move);
        ASSERT_FALSE(m.isNone()) << c.fen << " " << c.move;
        EXPECT_EQ(staticExchange(board, m, values), c.gain) << c.fen << " " << c.move;
    }
}

} // namespace
} // namespace vrnchess
