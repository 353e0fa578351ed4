// The limits a think takes besides time and depth: the soft limit, a stop
// request and the node count.
#include "vrnchess/board/random.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/think_limits.h"
#include "vrnchess/movegen/move_generator.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vrnchess {
namespace {

struct Iteration {
    int depth;
    Bound bound;
    bool cutOff;
    std::int64_t totalNodes;
};

// Keeps one entry for each report, so a depth that is searched again appears more than once.
class Recorder final : public ThinkingListener {
public:
    void iterationDone(const IterationReport& report) override
    {
        iterations.push_back({report.depth, report.bound, report.cutOff, report.totalNodes});
    }
    std::vector<Iteration> iterations;
};

// White is to move in each, and no pawn can promote at once.
constexpr const char* Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2k5/3p4/p2P1p2/P2P1P2/8/3K4/8 w - - 0 1",
};

// Seeding the generator shared through testLine() keeps a think independent of what earlier tests
// drew from it. The position is loaded after newGame so that it is the one searched.
struct Fixture {
    explicit Fixture(const char* fen)
    {
        engine->newGame(true);
        testLine().random.seed(5);
        EXPECT_TRUE(engine->position().loadFen(fen)) << fen;
        // The engine is given the address of this member, so a Fixture must stay where it was
        // built.
        engine->listener = &recorder;
    }
    // Comparing the two squares is enough because no root move in Positions is a promotion.
    bool isLegal(const Move& move)
    {
        MoveList list;
        generateMoves(engine->position(), list);
        for (int i = 0; i < list.count; ++i)
            if (list.moves[i].from == move.from && list.moves[i].to == move.to)
                return true;
        return false;
    }
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(testLine());
    Recorder recorder;
};

TEST(ThinkLimits, PastTheSoftLimitNoIterationBegins)
{
    for (const char* fen : Positions) {
        Fixture f(fen);
        // 30 ms left of a clock spread over 40 moves: nothing planned.
        ThinkLimits limits;
        limits.clock = GameClock{30, 0, 0, 0};
        limits.planByClock = true;
        const Move move = f.engine->think(limits);
        EXPECT_TRUE(f.isLegal(move)) << fen;
        ASSERT_FALSE(f.recorder.iterations.empty());
        // Depth 1, searched again only while it fails the window.
        for (const Iteration& i : f.recorder.iterations)
            EXPECT_EQ(i.depth, 1) << fen;
        // A search that fails its window gives only a bound, so the think may not stop on one even
        // though its time is gone.
        EXPECT_EQ(f.recorder.iterations.back().bound, Exact) << fen;
        EXPECT_EQ(f.engine->depthReached, 1) << fen;
    }
}

TEST(ThinkLimits, AStopRequestedBeforehandEndsAfterTheFirstSearch)
{
    for (const char* fen : Positions) {
        Fixture f(fen);
        // Raised before the think starts, so the request has to outlast whatever think sets up on
        // entry.
        f.engine->stopFlag().store(true);
        const Move move = f.engine->think(ThinkLimits{});
        // Lowered by the test that raised it, before anything is checked.
        f.engine->stopFlag().store(false);
        EXPECT_TRUE(f.isLegal(move)) << fen;
        EXPECT_EQ(f.recorder.iterations.size(), 1u) << fen;
        // The position was loaded without moves played, so a count of 0 shows that the search took
        // back every move it made.
        EXPECT_EQ(f.engine->position().historyCount, 0) << fen;
    }
}

TEST(ThinkLimits, TheNodeCountEndsTheThinkWithinAThousandMoves)
{
    for (const char* fen : Positions)
        for (const std::int64_t nodes : {1, 500, 50000}) {
            // A new engine for each limit, so that neither node totals nor stored results carry
            // over from the last think.
            Fixture f(fen);
            ThinkLimits limits;
            limits.nodes = nodes;
            const Move move = f.engine->think(limits);
            EXPECT_TRUE(f.isLegal(move)) << fen;
            // The count may overshoot by fewer than 1024 nodes: a limit of 1 must end below 1025
            // and one of 500 below 1524, still with a legal move.
            EXPECT_LT(f.engine->mainSearch().totalNodes, nodes + 1024) << fen << " " << nodes;
            // The limit is for this think only.
            EXPECT_EQ(f.engine->mainSearch().nodeLimit, NoNodeLimit);
        }
}

} // namespace
} // namespace vrnchess
