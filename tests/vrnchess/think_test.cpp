// Iterative deepening, time control and the game state a think leaves.
#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/think_limits.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/search/aspiration.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

std::unique_ptr<Engine> engineAt(const char* fen)
{
    auto engine = std::make_unique<Engine>(testLine());
    engine->newGame(true);
    testLine().random.seed(11);
    EXPECT_TRUE(engine->position().loadFen(fen)) << fen;
    return engine;
}

TEST(AspirationWindow, FailsWidenOneSideAndOnlyAnInsideScoreAdvances)
{
    AspirationWindow w;
    EXPECT_TRUE(w.record(30, 1)); // full window: inside
    EXPECT_EQ(w.alpha, 30 - 100);
    EXPECT_EQ(w.beta, 30 + 100);
    EXPECT_TRUE(w.record(10, 4));
    EXPECT_EQ(w.alpha, 10 - 50);
    EXPECT_EQ(w.beta, 10 + 50);
    EXPECT_FALSE(w.record(-40, 4)); // at alpha: fail low
    EXPECT_EQ(w.alpha, -10000);
    EXPECT_EQ(w.beta, -39);
    EXPECT_FALSE(w.record(-39, 4)); // at beta: fail high
    EXPECT_EQ(w.alpha, -40);
    EXPECT_EQ(w.beta, 10000);
    EXPECT_EQ(w.searchAlpha(), -40); // one fail of each kind: still the narrowed window
    EXPECT_TRUE(w.record(5, 7));
    EXPECT_EQ(w.beta, 5 + 20);
    EXPECT_TRUE(w.record(0, 30)); // beyond the table the last width holds
    EXPECT_EQ(w.beta, 20);

    AspirationWindow twice;
    twice.failLows = twice.failHighs = 2;
    twice.alpha = 3;
    twice.beta = 4;
    EXPECT_EQ(twice.searchAlpha(), -10000);
    EXPECT_EQ(twice.searchBeta(), 10000);
}

TEST(AspirationWindow, OneDepthEndsAfterBoundedResearchesWithTheFullWindow)
{
    // A score that flips by one point between a fail high and a fail low.
    AspirationWindow w;
    EXPECT_TRUE(w.record(100, 5));
    int score = 200;
    int searches = 0;
    while (!w.record(score, 5)) {
        ++searches;
        ASSERT_LE(searches, AspirationWindow::MaxFailsPerDepth) << "the depth never ends";
        // After a fail high the next search fails low at its alpha, and the other way round.
        score = w.beta == AspirationWindow::Full ? w.alpha : w.beta;
    }
    // The fails, then one search with the full window that ends the depth.
    EXPECT_EQ(searches, AspirationWindow::MaxFailsPerDepth);
    EXPECT_EQ(w.failsAtDepth, 0);

    // The full window's score ends the depth even outside the narrowed bounds.
    AspirationWindow twice;
    twice.failLows = twice.failHighs = 2;
    twice.alpha = 3;
    twice.beta = 4;
    EXPECT_TRUE(twice.record(50, 6));
    EXPECT_EQ(twice.alpha, 50 - 33);
    EXPECT_EQ(twice.beta, 50 + 33);

    // Fails of an earlier depth do not count towards the next one.
    AspirationWindow spread;
    spread.record(0, 4);
    EXPECT_FALSE(spread.record(500, 4));
    EXPECT_FALSE(spread.record(-500, 4));
    EXPECT_TRUE(spread.record(-510, 4));
    EXPECT_EQ(spread.failsAtDepth, 0);
    EXPECT_FALSE(spread.record(-600, 5));
    EXPECT_FALSE(spread.fullWindow());
    EXPECT_EQ(spread.searchAlpha(), -AspirationWindow::Full);
    EXPECT_EQ(spread.searchBeta(), -599);
}

// Records what every iteration of a think reported.
struct IterationRecorder : ThinkingListener {
    void iterationDone(const IterationReport& report) override { reports.push_back(report); }
    std::vector<IterationReport> reports;
};

TEST(Think, ScoreFlippingBetweenFailHighAndLowStillEndsTheDepth)
{
    // At depth 5 the score of this game fails high and low by one point in
    // turn; the think searched that depth until the clock ended it.
    auto engine = engineAt("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    Board& b = engine->position();
    for (const char* m : {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "b7b5", "a4b3", "c8b7", "b1c3", "g8f6",
                          "d2d3", "h7h6", "e1g1", "f8d6", "c1e3", "c6a5", "d1d2", "b5b4", "c3d5", "a5b3", "d5f6", "g7f6",
                          "a2b3", "f6f5", "e3h6", "f5f4", "h6g7", "h8h5", "d3d4", "f7f6", "d2e2", "d8e7", "d4e5", "f6e5",
                          "f3d4", "e7f7", "d4f5", "h5f5", "e4f5", "f7g7", "e2h5", "e8d8", "h5g6", "g7g6"}) {
        const Move move = moveFromText(b, m);
        ASSERT_FALSE(move.isNone()) << m;
        b.makeMove(move);
    }
    ThinkLimits limits;
    limits.depth = 5;
    limits.nodes = 20'000'000;
    IterationRecorder recorder;
    engine->listener = &recorder;
    engine->think(limits);
    EXPECT_LT(engine->mainSearch().totalNodes, limits.nodes);
    EXPECT_EQ(engine->depthReached, 5);
    int atFive = 0;
    for (const IterationReport& r : recorder.reports)
        atFive += r.depth == 5;
    EXPECT_LE(atFive, AspirationWindow::MaxFailsPerDepth + 1);
}

TEST(Think, MateScoresAreTrueDistancesAndOnlyAProvenMateEndsTheDeepening)
{
    // A mate in 2 (no mate in 1): the table once handed a deeper node's mate
    // back at a shallower ply and showed it as a mate in 1, a lower bound
    // that also ended the deepening. Under both rules, on one thread and on
    // two, and on a table of a few buckets where mates found at one ply are
    // read back at another all the time.
    for (const SearchRules& rules : {SearchRules::classic(), SearchRules::scaling()})
        for (std::uint32_t slots : {HashTable::DefaultEntryCount, 64u})
            for (int threads : {1, 2}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(slots) + " slots, bucketed "
                             + std::to_string(rules.bucketedTable));
                auto engine = engineAt("b7/8/3Nk3/3pB3/1R6/6P1/PPPK1Q2/8 w - - 1 37");
                engine->setSearchRules(rules);
                engine->resizeHashTable(slots);
                engine->setThreads(threads);
                IterationRecorder recorder;
                engine->listener = &recorder;
                ThinkLimits limits;
                limits.depth = 4;
                const Move move = engine->think(limits);
                EXPECT_EQ(move.value, MateScore - 3) << moveToText(move);
                ASSERT_FALSE(recorder.reports.empty());
                EXPECT_EQ(recorder.reports.back().bound, Exact);
                for (const IterationReport& r : recorder.reports)
                    EXPECT_LE(r.score, MateScore - 3) << "depth " << r.depth;
            }
}

TEST(Think, ResultLines)
{
    EXPECT_EQ(gameResultText(WhiteMates), "1-0 {White mates}\n");
    EXPECT_EQ(gameResultText(BlackMates), "0-1 {Black mates}\n");
    EXPECT_EQ(gameResultText(WhiteResigns), "0-1 {White resigns}\n");
    EXPECT_EQ(gameResultText(BlackResigns), "1-0 {Black resigns}\n");
    EXPECT_EQ(gameResultText(Stalemate), "1/2-1/2 {Stalemate}\n");
    EXPECT_EQ(gameResultText(DrawByRepetition), "1/2-1/2 {Draw by repetition}\n");
    EXPECT_EQ(gameResultText(DrawByFiftyMoveRule), "1/2-1/2 {Draw by fifty move rule}\n");
    EXPECT_EQ(gameResultText(InProgress), "");
    EXPECT_EQ(gameResultText(static_cast<GameState>(8)), "");
}

TEST(Think, FindsMates)
{
    struct Case {
        const char* fen;
        const char* solution; // empty: any mating move
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8"},
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "h1h8"},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1", "f3f7"},
        {"6k1/8/6K1/8/8/8/8/Q7 w - - 0 1", ""},                     // several mates in one
        {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", ""},                     // mate in 2
        {"1k6/8/1K6/8/8/8/8/2Q5 w - - 0 1", ""},                     // mate in 2
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1", "h5f7"},
        {"6k1/8/8/5K2/8/8/8/R7 w - - 0 1", ""},                      // mate in 3
    };
    for (const SearchRules& rules : {SearchRules::classic(), SearchRules::scaling()})
        for (const Case& c : cases) {
            auto engine = engineAt(c.fen);
            engine->setSearchRules(rules);
            const Move move = engine->think(20000, 8);
            EXPECT_GT(move.value, 9000) << c.fen << " " << moveToText(move) << " lmr " << rules.lateMoveReductions;
            if (*c.solution) {
                EXPECT_EQ(moveToText(move), c.solution) << c.fen;
            }
        }
}

TEST(Think, TheScalingRulesReachADepthWithAFractionOfTheNodes)
{
    // Kiwipete to depth 5 on one thread, from the same seed and an empty table.
    std::int64_t nodes[2] = {0, 0};
    Move moves[2];
    for (int i = 0; i < 2; ++i) {
        auto engine = engineAt("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        engine->setSearchRules(i == 0 ? SearchRules::classic() : SearchRules::scaling());
        ThinkLimits limits;
        limits.depth = 5;
        moves[i] = engine->think(limits);
        EXPECT_EQ(engine->depthReached, 5);
        nodes[i] = engine->mainSearch().totalNodes;
    }
    EXPECT_LT(nodes[1] * 3, nodes[0]) << nodes[1] << " against " << nodes[0];
    EXPECT_NEAR(moves[1].value, moves[0].value, 100) << "both see a balanced position";
}

TEST(Think, MateOnTheBoardIsAnnouncedAndPlayed)
{
    auto engine = engineAt("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    const Move move = engine->think(5000, 6);
    EXPECT_EQ(moveToText(move), "a1a8");
    EXPECT_EQ(engine->gameState, WhiteMates);
    EXPECT_EQ(engine->position().historyCount, 0); // think leaves the board as it was

    auto mated = engineAt("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    const Move none = mated->think(5000, 6);
    EXPECT_TRUE(none.isNone());
    EXPECT_EQ(none.color, Black);
    EXPECT_EQ(mated->gameState, WhiteMates); // names the winner

    auto stalemated = engineAt("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_TRUE(stalemated->think(5000, 6).isNone());
    EXPECT_EQ(stalemated->gameState, Stalemate);

    // A mate found by the search but not yet on the board is no result.
    auto mateInTwo = engineAt("7k/8/8/8/8/8/R7/1R4K1 w - - 0 1");
    const Move first = mateInTwo->think(5000, 5);
    EXPECT_GT(first.value, 9000);
    EXPECT_EQ(mateInTwo->gameState, InProgress);
}

TEST(Think, ForcedMateAgainstTheEngineIsAResignationNotAClaim)
{
    // Black to move is mated next move whatever it does: its score is hopeless,
    // but nothing stands on the board yet.
    auto engine = engineAt("k7/8/1K6/8/8/8/8/7R b - - 0 1");
    const Move move = engine->think(5000, 4);
    EXPECT_FALSE(move.isNone());
    EXPECT_LE(move.value, -9000);
    EXPECT_EQ(engine->gameState, BlackResigns);
}

TEST(Think, RepetitionAfterTheMoveIsADraw)
{
    auto engine = engineAt("7k/8/8/8/8/8/8/R6K w - - 0 1");
    Board& b = engine->position();
    for (const char* m : {"a1a2", "h8g8", "a2a1", "g8h8", "a1a2", "h8g8", "a2a1"})
        b.makeMove(moveFromText(b, m));
    // g8h8 now would make the third occurrence.
    EXPECT_EQ(engine->classifyResult(moveFromText(b, "g8h8")), DrawByRepetition);
    EXPECT_EQ(engine->classifyResult(moveFromText(b, "g8g7")), InProgress);
}

TEST(Think, DeadlineKeepsTheLastCompletedIteration)
{
    auto engine = engineAt("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const std::string fen = engine->position().toFen();
    engine->gameState = DrawByRepetition; // stale: a think cut off by the clock still decides
    const Move move = engine->think(150, 40);
    EXPECT_TRUE(engine->mainSearch().iterationAborted());
    EXPECT_EQ(engine->gameState, InProgress);
    EXPECT_GE(engine->depthReached, 2);
    EXPECT_LT(engine->depthReached, 40);
    EXPECT_EQ(engine->position().toFen(), fen);
    EXPECT_FALSE(moveFromText(engine->position(), moveToText(move)).isNone());

    // A first iteration that is cut off still returns a legal move.
    const Move first = engine->think(0, 40);
    EXPECT_EQ(engine->depthReached, 1);
    EXPECT_FALSE(moveFromText(engine->position(), moveToText(first)).isNone());
}

// Under a game clock the scaling search answers a root of one legal move
// after its first iteration; without a clock, or by the classic rules, it
// searches to its depth. The clock's limits lie far out: nothing here
// depends on how fast the machine is.
TEST(Think, OneLegalMoveOnAGameClockIsAnsweredAfterTheFirstIteration)
{
    struct Case {
        const char* fen;
        bool gameClock;
        SearchRules rules;
        int depth;
    };
    constexpr const char* Forced = "4k3/8/8/8/8/8/r7/K6r w - - 0 1";
    constexpr const char* TwoMoves = "4k3/8/8/8/8/8/r7/K7 w - - 0 1";
    const Case cases[] = {
        {Forced, true, SearchRules::scaling(), 1},
        {Forced, false, SearchRules::scaling(), 6},
        {Forced, true, SearchRules::classic(), 6},
        {TwoMoves, true, SearchRules::scaling(), 6},
    };
    for (const Case& c : cases) {
        auto engine = engineAt(c.fen);
        engine->setSearchRules(c.rules);
        MoveList moves;
        generateMoves(engine->position(), moves);
        ASSERT_EQ(moves.count, c.fen == Forced ? 1 : 2) << c.fen;
        ThinkLimits limits;
        // An hour's clock, or the same as a fixed time.
        if (c.gameClock) {
            limits.clock = GameClock{3'600'000 * 40, 0, 0, 0};
            limits.planByClock = true;
        } else {
            limits.moveMilliseconds = 3'600'000;
        }
        limits.depth = 6;
        const Move move = engine->think(limits);
        EXPECT_EQ(engine->depthReached, c.depth) << c.fen << " clock " << c.gameClock;
        EXPECT_FALSE(moveFromText(engine->position(), moveToText(move)).isNone()) << c.fen;
    }
}

TEST(Think, ZeroDepthLimitStillSearchesOnePly)
{
    auto engine = engineAt("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const Move move = engine->think(1000, 0);
    EXPECT_FALSE(move.isNone());
    EXPECT_EQ(engine->depthReached, 1);
    EXPECT_EQ(engine->gameState, InProgress);
}

TEST(Think, NeverReturnsAnIllegalMoveFromRandomPlay)
{
    auto engine = std::make_unique<Engine>(testLine());
    for (int game = 0; game < 6; ++game) {
        engine->newGame(game % 3 == 0);
        testLine().random.seed(static_cast<std::uint32_t>(500 + game));
        Board& b = engine->position();
        for (int ply = 0; ply < 60; ++ply) {
            MoveList legal;
            generateMoves(b, legal);
            const std::string fen = b.toFen();
            // Cut off after a varied number of moves, mostly in the middle
            // of an iteration, the same on any machine.
            ThinkLimits limits;
            limits.depth = 12;
            limits.nodes = 1024 * (1 + ply % 7);
            const Move move = engine->think(limits);
            ASSERT_EQ(b.toFen(), fen);
            if (legal.count == 0) {
                ASSERT_TRUE(move.isNone());
                break;
            }
            bool found = false;
            for (int i = 0; i < legal.count; ++i)
                found |= legal.moves[i].from == move.from && legal.moves[i].to == move.to
                         && legal.moves[i].promotionType == move.promotionType;
            ASSERT_TRUE(found) << fen << " " << moveToText(move);
            // Continue with a random legal move to reach varied positions.
            b.makeMove(legal.moves[testLine().random.next() % legal.count]);
        }
    }
}

} // namespace
} // namespace vrnchess
