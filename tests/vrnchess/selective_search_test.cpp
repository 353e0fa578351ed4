// The scaling rules' selectivity: killer moves, the pruning near the leaves
// and in the quiescence search, and the mates it must still find exactly.
#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/search/move_ordering.h"
#include "vrnchess/search/search.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

class SelectiveSearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        testLine().random.seed(11);
        testLine().history.clear();
        search = std::make_unique<Search>(testLine(), EvaluationParameters{});
        search->rules = SearchRules::scaling();
        board = std::make_unique<Board>(testLine().random);
        // A new board reseeds the generator from the clock's second, and the
        // ordering breaks its ties by the generator: seeded again, a search
        // counts the same nodes whenever it runs.
        testLine().random.seed(11);
    }

    void load(const char* fen) { ASSERT_TRUE(board->loadFen(fen)) << fen; }

    // The board's moves in the order the lazy ordering picks them.
    MoveList pickedMoves()
    {
        MoveList list;
        generateMoves(*board, list);
        std::uint64_t keys[MoveListCapacity];
        search->rankForPicking(*board, list, 0, keys);
        for (int k = 0; k < list.count; ++k)
            search->pickNext(list, k, keys);
        return list;
    }

    // Iterations 1 to `depth` with the full window; the last one's score.
    int deepen(int depth)
    {
        int score = 0;
        for (int d = 1; d <= depth; ++d)
            score = search->searchRoot(*board, d, -MateScore, MateScore, readClock() + 1000000);
        return score;
    }

    std::unique_ptr<Search> search;
    std::unique_ptr<Board> board;
};

// Mates for the side to move (moves > 0) and against it (moves < 0), as
// stockfish counts them: a mate is found, never shorter than it is (a
// defence pruned in check or under a mate threat shows a shorter one), and
// the short ones at their distance (a pruned quiet mating move shows a
// longer mate or none). The longer ones may come out longer still: the late
// quiet moves of the mating side are searched shallower.
TEST_F(SelectiveSearchTest, FindsEachMateAtItsDistance)
{
    struct Case {
        const char* fen;
        int moves;
    } const cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1},
        {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", 2},
        {"1k6/8/1K6/8/8/8/8/2Q5 w - - 0 1", 2},
        {"b7/8/3Nk3/3pB3/1R6/6P1/PPPK1Q2/8 w - - 1 37", 2},
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2},
        {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 2},
        {"r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", 2},
        {"6k1/8/8/5K2/8/8/8/R7 w - - 0 1", 3},
        {"5R2/4K2P/7R/8/8/4kr2/8/8 w - - 15 87", 6},
        {"8/8/8/8/8/2k5/8/1QK5 w - - 0 1", 4},
        {"7k/R7/8/8/8/8/8/1R4K1 b - - 1 1", -1},
        {"6k1/8/5K2/8/8/8/8/R7 b - - 1 1", -2},
        {"8/8/8/8/4Q3/2k5/8/2K5 b - - 1 1", -3},
    };
    for (const Case& c : cases) {
        SetUp();
        load(c.fen);
        const int plies = c.moves > 0 ? 2 * c.moves - 1 : -2 * c.moves;
        const int found = deepen(plies + 4);
        const int foundPlies = found > 0 ? MateScore - found : MateScore + found;
        EXPECT_GT(c.moves > 0 ? found : -found, MateFound) << c.fen;
        if (plies <= 4)
            EXPECT_EQ(foundPlies, plies) << c.fen;
        else
            EXPECT_GE(foundPlies, plies) << c.fen;
    }
}

TEST_F(SelectiveSearchTest, KillersAreQuietMovesAndLeadTheQuietMovesOnlyWhereLegal)
{
    load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    deepen(6);
    int killersKept = 0;
    for (const auto& ply : search->killers)
        for (const Move& k : ply)
            if (!k.isNone()) {
                ++killersKept;
                EXPECT_FALSE(k.isCapture || k.isPromotion) << moveToText(k);
            }
    EXPECT_GT(killersKept, 4);

    // In a position of its own: one killer that is a move here, one from
    // elsewhere (a knight on a square where there is none).
    load("4k3/8/8/3p4/4P3/8/8/4K1N1 w - - 0 1");
    MoveList generated;
    generateMoves(*board, generated);
    search->iterationDepth = 1; // no line or table move
    Move stranger = moveFromText(*board, "g1h3");
    stranger.from = 40;
    stranger.to = 57;
    // Without the killer another quiet move leads by its history (the
    // search above left histories of its own, which may lead or trail).
    testLine().history.clear();
    testLine().history.scores[White][6][21] = 1000; // g1f3
    for (const SearchRules& rules : {SearchRules::classic(), SearchRules::scaling()}) {
        search->rules = rules;
        search->killers[1][0] = stranger;
        search->killers[1][1] = moveFromText(*board, "g1h3");
        MoveList list = generated;
        testLine().random.seed(5);
        search->orderMoves(list, 1, board->key);
        std::vector<std::string> texts, all;
        for (int i = 0; i < list.count; ++i)
            texts.push_back(moveToText(list.moves[i]));
        for (int i = 0; i < generated.count; ++i)
            all.push_back(moveToText(generated.moves[i]));
        EXPECT_EQ(texts[0], "e4d5"); // the capture stays ahead
        EXPECT_EQ(texts[1] == "g1h3", rules.killerMoves);
        std::sort(texts.begin(), texts.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(texts, all) << "the order holds the position's moves, no more";
    }
}

// Picked one at a time, the moves come as the sort would rank them: every
// move once; promotions and checks ahead of the quiet moves; the killers,
// newest first, ahead of the other quiet moves; and those by their history,
// best first.
TEST_F(SelectiveSearchTest, LazyOrderingPicksMovesByTheirRank)
{
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 2 8",
        "8/2P3k1/8/3pP3/8/5n2/1K1R4/8 w - d6 0 1",
    };
    RandomGenerator histories;
    histories.seed(3);
    for (const char* fen : fens) {
        SetUp();
        load(fen);
        MoveList generated;
        generateMoves(*board, generated);
        auto history = [](const Move& m) { return testLine().history.scores[m.color][m.from][m.to]; };
        // Histories of both signs, some of them equal.
        for (int i = 0; i < generated.count; ++i) {
            const Move& m = generated.moves[i];
            testLine().history.scores[m.color][m.from][m.to] = static_cast<int>(histories.next() % 5) * 300 - 600;
        }
        auto quiet = [](const Move& m) { return !m.isCapture && !m.isPromotion && !m.givesCheck; };
        std::vector<Move> quiets;
        for (int i = 0; i < generated.count; ++i)
            if (quiet(generated.moves[i]))
                quiets.push_back(generated.moves[i]);
        ASSERT_GE(quiets.size(), 2u) << fen;
        // The killers among the worst by history.
        std::sort(quiets.begin(), quiets.end(), [&](const Move& a, const Move& b) { return history(a) < history(b); });
        const Move promoted[2] = {quiets[0], quiets[1]}; // the newest killer, the other
        search->killers[0][0] = promoted[0];
        search->killers[0][1] = promoted[1];

        MoveList picked = generated;
        std::uint64_t keys[MoveListCapacity];
        search->rankForPicking(*board, picked, 0, keys);
        for (int k = 0; k < picked.count; ++k)
            search->pickNext(picked, k, keys);

        std::vector<std::string> all, got;
        for (int i = 0; i < generated.count; ++i)
            all.push_back(moveToText(generated.moves[i]));
        for (int i = 0; i < picked.count; ++i)
            got.push_back(moveToText(picked.moves[i]));
        std::sort(all.begin(), all.end());
        std::vector<std::string> gotSorted = got;
        std::sort(gotSorted.begin(), gotSorted.end());
        EXPECT_EQ(gotSorted, all) << fen;

        auto rankOf = [&](const Move& m) {
            for (int r = 0; r < 2; ++r)
                if (m == promoted[r])
                    return r;
            return 2;
        };
        bool quietSeen = false;
        int lastRank = 0;
        int lastHistory = 0;
        for (int i = 0; i < picked.count; ++i) {
            const Move& m = picked.moves[i];
            if (m.isPromotion || m.givesCheck) {
                EXPECT_FALSE(quietSeen) << fen << ": " << got[i] << " after a quiet move";
            }
            if (!quiet(m))
                continue;
            const int rank = rankOf(m);
            EXPECT_GE(rank, lastRank) << fen << ": " << got[i];
            if (rank == 2 && lastRank == 2) {
                EXPECT_LE(history(m), lastHistory) << fen << ": " << got[i] << " in " << testing::PrintToString(got);
            }
            quietSeen = true;
            lastRank = rank;
            lastHistory = history(m);
        }
    }
}

// Under the gravity rule a history score stays within its bound however
// often a move refutes or fails, and one the classic rule has grown far
// beyond it, up to the edge of its type, comes back without overflowing.
TEST(HistoryGravity, ScoresStayWithinTheirBound)
{
    constexpr int Bound = HistoryTable::GravityBound;
    const struct {
        std::int32_t start;
        int change;
    } cases[] = {
        {0, 12800}, {0, -12800}, {Bound, 12800}, {-Bound, -12800}, {Bound, -12800}, {0, 32}, {2000000000, 12800},
        {2000000000, -12800}, {-2000000000, 12800}, {2147483000, 12800}, {-2147483000, -12800},
    };
    for (const auto& c : cases) {
        auto table = std::make_unique<HistoryTable>();
        table->scores[White][12][28] = c.start;
        std::int32_t previous = c.start;
        for (int round = 0; round < 200; ++round) {
            table->addWithGravity(White, 12, 28, c.change);
            const std::int32_t now = table->scores[White][12][28];
            if (previous >= -Bound && previous <= Bound) {
                EXPECT_LE(now, Bound) << c.start << " " << c.change;
                EXPECT_GE(now, -Bound) << c.start << " " << c.change;
            }
            // Each change moves the score towards its sign's bound, or keeps it there.
            if (c.change > 0)
                EXPECT_TRUE(now >= previous || previous > Bound) << c.start << " " << c.change;
            else
                EXPECT_TRUE(now <= previous || previous < -Bound) << c.start << " " << c.change;
            previous = now;
        }
        EXPECT_LE(previous, Bound);
        EXPECT_GE(previous, -Bound);
        EXPECT_EQ(previous > 0, c.change > 0) << c.start << " " << c.change;
    }
}

// The quiescence search's pruning, seen in the moves it makes: a capture
// that loses on the exchange, or cannot reach alpha with its victim, is not
// made, a winning one is, and in check every evasion is.
TEST_F(SelectiveSearchTest, QuiescenceSkipsOnlyHopelessCapturesAndNeverInCheck)
{
    struct Case {
        const char* fen;
        int aboveStandPat; // alpha, from the static score; beta one more
        bool made;         // under the scaling rules; the classic rules make every capture
    } const cases[] = {
        {"4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1", -MateScore, false},      // queen for a pawn
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", -MateScore, true},         // pawn takes knight
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 400, false},               // a pawn cannot make up 400
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 250, true},                // but 250
        {"4k3/8/8/8/4p3/3n4/3PNP2/1Q1RKR2 w - - 0 1", 1000, true},       // in check: the only move
    };
    for (const SearchRules& rules : {SearchRules::classic(), SearchRules::scaling()}) {
        for (const Case& c : cases) {
            SetUp();
            search->rules = rules;
            load(c.fen);
            const int standPat = search->evaluation->evaluate(*board);
            const int alpha = c.aboveStandPat == -MateScore ? -MateScore : standPat + c.aboveStandPat;
            search->nodes = 1; // keeps the clock out of the way
            search->deadline = readClock() + 1000000;
            search->quiesce(*board, alpha, alpha == -MateScore ? MateScore : alpha + 1);
            EXPECT_EQ(search->nodes > 1, c.made || rules == SearchRules::classic()) << c.fen << " " << c.aboveStandPat;
        }
    }
}

// In check, the scaling rules' quiescence search searches the evasions
// without standing pat on a static score that the check is about to refute;
// the classic one stands pat and keeps that score.
TEST_F(SelectiveSearchTest, QuiescenceSearchesEvasionsWithoutStandingPat)
{
    const char* const forks[] = {
        "4k3/8/8/8/8/8/2n5/Q3K2R w - - 0 1", // the knight checks and takes the queen
        "4k3/8/8/8/8/3n4/1R6/4K3 w - - 0 1", // and the rook
    };
    for (const SearchRules& rules : {SearchRules::classic(), SearchRules::scaling()}) {
        for (const char* fen : forks) {
            SetUp();
            search->rules = rules;
            load(fen);
            const int standPat = search->evaluation->evaluate(*board);
            search->nodes = 1; // keeps the clock out of the way
            search->deadline = readClock() + 1000000;
            const int score = search->quiesce(*board, -MateScore, MateScore);
            if (rules.quiescenceEvasions)
                EXPECT_LE(score, standPat - 400) << fen;
            else
                EXPECT_EQ(score, standPat) << fen;
        }
    }
}

// A capture by a piece worth more than its victim ranks below the quiet
// moves by the piece types alone; under the exchange ordering one that the
// exchange shows to trade even ranks above them, and one that loses stays below.
TEST_F(SelectiveSearchTest, ExchangeOrderingRanksCapturesByTheExchange)
{
    struct Case {
        const char* move;
        bool beforeQuietMoves; // under the exchange ordering; without it, never
    } const cases[] = {
        {"b5c6", true},  // the bishop for the knight, recaptured by a pawn
        {"d1d5", false}, // the queen for a pawn
    };
    for (const bool exchange : {false, true}) {
        SetUp();
        search->rules.exchangeOrdering = exchange;
        load("7k/1p6/2n1p3/1B1p4/8/8/8/3QK3 w - - 0 1");
        const MoveList list = pickedMoves();
        std::vector<std::string> order;
        for (int i = 0; i < list.count; ++i)
            order.push_back(moveToText(list.moves[i]));
        const auto firstQuiet = std::find_if(list.moves, list.moves + list.count, [](const Move& m) {
            return !m.isCapture && !m.isPromotion && !m.givesCheck;
        });
        ASSERT_NE(firstQuiet, list.moves + list.count);
        const std::ptrdiff_t quietAt = firstQuiet - list.moves;
        for (const Case& c : cases) {
            const auto at = std::find(order.begin(), order.end(), c.move);
            ASSERT_NE(at, order.end()) << c.move;
            EXPECT_EQ(at - order.begin() < quietAt, exchange && c.beforeQuietMoves)
                << c.move << " in " << testing::PrintToString(order);
        }
    }
}

// The continuation history ranks a quiet move by how it did in reply to the
// move just played (back 1, the opponent's) or to the side's own move before
// it (back 2): a reply it favours after that move goes before a rival the
// butterfly history favours, after that move only (not after another one
// to a different square), and not at all without the rule.
TEST_F(SelectiveSearchTest, ContinuationHistoryRanksTheReplyToTheMoveBefore)
{
    struct Case {
        std::vector<const char*> line; // from the start position
        std::vector<const char*> otherLine; // the same last mover, other squares
        int back;
        const char* reply;
        const char* rival;
    } const cases[] = {
        {{"e2e4"}, {"d2d4"}, 1, "g8f6", "b8c6"},
        {{"e2e4", "e7e5"}, {"d2d4", "e7e5"}, 2, "g1f3", "b1c3"},
        {{"g1f3", "d7d5"}, {"g1f3", "d7d6"}, 1, "b1a3", "a2a3"},
    };
    const auto play = [&](const std::vector<const char*>& line) {
        load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        Move last{};
        for (const char* text : line) {
            last = moveFromText(*board, text);
            EXPECT_FALSE(last.isNone()) << text;
            board->makeMove(last);
        }
        return last;
    };
    // Whether `reply` is picked before `rival`.
    const auto replyFirst = [&](const char* reply, const char* rival) {
        const MoveList list = pickedMoves();
        int replyAt = -1, rivalAt = -1;
        for (int i = 0; i < list.count; ++i) {
            const std::string text = moveToText(list.moves[i]);
            replyAt = text == reply ? i : replyAt;
            rivalAt = text == rival ? i : rivalAt;
        }
        EXPECT_GE(replyAt, 0) << reply;
        EXPECT_GE(rivalAt, 0) << rival;
        return replyAt < rivalAt;
    };
    for (const Case& c : cases) {
        for (const bool rule : {true, false}) {
            SetUp(); // the scaling rules
            if (!rule)
                search->rules.continuationHistory = false;
            play(c.line);
            const Move earlier = board->history[board->historyCount - c.back].move;
            const Move reply = moveFromText(*board, c.reply);
            const Move rival = moveFromText(*board, c.rival);
            testLine().history.scores[rival.color][rival.from][rival.to] = 2000;
            testLine().history.continuation->row(c.back, earlier).scores[reply.pieceType][reply.to] = 6000;
            EXPECT_EQ(replyFirst(c.reply, c.rival), rule) << c.reply << " after " << c.line.back() << " rule " << rule;
            play(c.otherLine);
            EXPECT_FALSE(replyFirst(c.reply, c.rival)) << c.reply << " after " << c.otherLine.back();
        }
    }
}

// The search fills the continuation history, and a line whose history is
// cleared searches as a new one: that too starts empty again, as the
// tuner's and the test games' repeatable games need.
TEST_F(SelectiveSearchTest, ClearedHistorySearchesAsANewLine)
{
    const char* const first = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 2 8";
    const char* const other = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    load(first);
    deepen(6);
    const std::int64_t fresh = search->totalNodes;
    const ContinuationHistory& filled = *testLine().history.continuation;
    const auto* entries = &filled.after[0][0][0].scores[0][0];
    EXPECT_TRUE(std::any_of(entries, entries + sizeof filled / sizeof *entries, [](std::int16_t e) { return e != 0; }));
    load(other);
    deepen(6);
    SetUp();
    load(first);
    deepen(6);
    EXPECT_EQ(search->totalNodes, fresh);
}

} // namespace
} // namespace vrnchess
