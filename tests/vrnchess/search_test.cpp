// The recursive search: terminal scores, repetition, null move, extensions,
// bounds, and the transposition table it leaves behind.
#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/search/move_ordering.h"
#include "vrnchess/search/search.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

class SearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        testLine().random.seed(7);
        testLine().history.clear();
        search = std::make_unique<Search>(testLine(), EvaluationParameters{});
        board = std::make_unique<Board>();
        search->deadline = readClock() + 1000000;
        search->nodes = 1; // keeps the clock out of the way
        search->iterationDepth = 10;
    }

    void load(const char* fen) { ASSERT_TRUE(board->loadFen(fen)) << fen; }

    void play(const char* text)
    {
        const Move m = moveFromText(*board, text);
        ASSERT_FALSE(m.isNone()) << text;
        board->makeMove(m);
    }

    // The stored entry of the position reached by `text` from here, or null,
    // found as the search's rules place it.
    const HashEntry* entryAfter(const char* text)
    {
        play(text);
        const std::uint64_t key = board->key;
        board->unmakeMove();
        const HashEntry* slot = search->table.own().find(key, search->rules.tableLayout());
        return slot && slot->bound != EmptySlot ? slot : nullptr;
    }

    // The stored entry of the position with the other side to move, or null.
    const HashEntry* entryAfterNullMove()
    {
        board->makeNullMove();
        const std::uint64_t key = board->key;
        board->unmakeMove();
        const HashEntry* slot = search->table.own().find(key, search->rules.tableLayout());
        return slot && slot->bound != EmptySlot ? slot : nullptr;
    }

    std::unique_ptr<Search> search;
    std::unique_ptr<Board> board;
};

TEST_F(SearchTest, MatedSideScoresByDistanceInTheMainSearchAndInQuiescence)
{
    load("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"); // back-rank mate on the board
    search->ply = 3;
    EXPECT_EQ(search->alphaBeta(*board, 2, -MateScore, MateScore), 3 - MateScore);
    const HashEntry& slot = search->table.own().probe(board->key);
    ASSERT_TRUE(slot.holds(board->key));
    EXPECT_EQ(slot.depth, 12);
    EXPECT_EQ(slot.bound, Exact);
    EXPECT_EQ(slot.score(), -MateScore); // held as a distance from the position
    EXPECT_TRUE(slot.move().isNone());

    search->table.own().clear();
    search->ply = 5;
    EXPECT_EQ(search->quiesce(*board, -MateScore, MateScore), 5 - MateScore);
    const HashEntry* mated = search->table.own().find(board->key);
    ASSERT_TRUE(mated);
    EXPECT_EQ(mated->score(), -MateScore); // mated in the position itself

    load("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"); // stalemate
    search->ply = 1;
    EXPECT_EQ(search->alphaBeta(*board, 3, -MateScore, MateScore), 0);
}

TEST_F(SearchTest, MatesComeBackFromEitherTableAsDistancesFromTheReadingRoot)
{
    // White mates in one; searched at ply 3 the mate lies at ply 4, met again
    // at ply 1 it lies at ply 2.
    SharedHashTable shared(1u << 12);
    for (SharedHashTable* table : {static_cast<SharedHashTable*>(nullptr), &shared}) {
        search->table.share(table);
        search->table.own().clear();
        load("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
        search->ply = 3;
        EXPECT_EQ(search->alphaBeta(*board, 2, -MateScore, MateScore), MateScore - 4);
        search->ply = 1;
        const std::int64_t nodes = search->nodes;
        EXPECT_EQ(search->alphaBeta(*board, 2, -MateScore, MateScore), MateScore - 2) << (table ? "shared" : "own");
        EXPECT_EQ(search->nodes, nodes) << "answered by the table";
    }
    search->table.share(nullptr);
    EXPECT_EQ(scoreToTable(MateScore - 4, 3), MateScore - 1);
    EXPECT_EQ(scoreToTable(4 - MateScore, 3), -MateScore + 1);
    EXPECT_EQ(scoreToTable(MateFound, 3), MateFound); // not a mate
    for (int score : {-MateScore + 7, -MateFound - 1, -200, 0, MateFound, MateFound + 1, MateScore - 7})
        EXPECT_EQ(scoreFromTable(scoreToTable(score, 6), 6), score);
}

TEST_F(SearchTest, RepetitionIsADrawBelowTheRootOnly)
{
    load("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    for (const char* m : {"a1a2", "e8d8", "a2a1", "d8e8"})
        play(m);
    search->ply = 1;
    EXPECT_EQ(search->alphaBeta(*board, 2, -MateScore, MateScore), 0);
    search->ply = 0;
    EXPECT_GT(search->alphaBeta(*board, 2, -MateScore, MateScore), 300);
}

// Under the scaling rules a mate in two found at one count is no mate where
// the count reaches the rule's hundredth ply before it; a draw found there is
// kept out of the table, so the mate is found again at a lower count.
TEST_F(SearchTest, TheFiftyMoveRuleKeepsTableScoresToTheCountTheyHoldAt)
{
    search->rules = SearchRules::scaling();
    const std::string mateInTwo = "7k/8/8/5K2/8/8/8/R7 w - - ";
    const auto scoreAt = [&](int count, int alpha, int beta) {
        load((mateInTwo + std::to_string(count) + " 1").c_str());
        search->ply = 1;
        return search->alphaBeta(*board, 4, alpha, beta);
    };
    EXPECT_EQ(scoreAt(0, -MateScore, MateScore), MateScore - 4);
    EXPECT_EQ(scoreAt(97, -MateScore, MateScore), MateScore - 4); // mates on the hundredth ply
    // A null window just below the mate takes the table's score where it
    // holds (and no pruning by the static score so near a mate).
    const int nearMate = MateScore - 10;
    EXPECT_LE(scoreAt(98, nearMate, nearMate + 1), nearMate);
    EXPECT_EQ(scoreAt(98, -MateScore, MateScore), 0);
    EXPECT_GT(scoreAt(0, nearMate, nearMate + 1), nearMate);
    EXPECT_EQ(scoreAt(98, -MateScore, MateScore), 0);
    EXPECT_EQ(scoreAt(0, -MateScore, MateScore), MateScore - 4);
    search->rules = SearchRules::classic();
    search->table.own().clear();
    EXPECT_EQ(scoreAt(98, -MateScore, MateScore), MateScore - 4);
}

TEST_F(SearchTest, NullMoveDepthFollowsTheReduction)
{
    // White is a queen and a rook up: passing still fails high far above beta.
    struct Case {
        int depth;
        int storedDepth; // of the null-move child; -1 when it went to quiescence
    } cases[] = {{8, 4}, {6, 2}, {5, 2}, {4, 1}, {3, -1}, {2, -1}};
    for (const Case& c : cases) {
        SetUp();
        load("4k3/pppp4/8/8/8/8/8/QR2K3 w - - 0 1");
        search->ply = 2;
        EXPECT_EQ(search->alphaBeta(*board, c.depth, -MateScore, -5000), -5000) << c.depth;
        const HashEntry* child = entryAfterNullMove();
        if (c.storedDepth < 0) {
            EXPECT_EQ(child, nullptr) << c.depth;
        } else {
            ASSERT_NE(child, nullptr) << c.depth;
            EXPECT_EQ(child->depth, c.storedDepth) << c.depth;
        }
    }
}

TEST_F(SearchTest, NoNullMoveNearTheRootInCheckAfterANullMoveOrWithLittleMaterial)
{
    struct Case {
        const char* name;
        const char* fen;
        int ply;
        bool afterNullMove;
    } cases[] = {
        {"ply 0", "4k3/pppp4/8/8/8/8/8/QR2K3 w - - 0 1", 0, false},
        {"ply 1", "4k3/pppp4/8/8/8/8/8/QR2K3 w - - 0 1", 1, false},
        {"in check", "4k3/pppp4/8/8/8/8/4r3/QR2K3 w - - 0 1", 2, false},
        {"after a null move", "4k3/pppp4/8/8/8/8/8/QR2K3 b - - 0 1", 2, true},
        {"rook and bishop only", "4k3/pppp4/8/8/8/8/8/BR2K3 w - - 0 1", 2, false},
    };
    for (const Case& c : cases) {
        SetUp();
        load(c.fen);
        if (c.afterNullMove)
            board->makeNullMove();
        search->ply = c.ply;
        search->alphaBeta(*board, 5, -MateScore, -5000);
        const HashEntry* child = entryAfterNullMove();
        EXPECT_TRUE(child == nullptr || child->depth < 2) << c.name;
    }
}

TEST_F(SearchTest, SingleReplyInCheckIsSearchedOnePlyDeeper)
{
    // The rook checks along the h-file, the knight guards g1: Kg2 is the only reply.
    load("1k5r/8/8/8/8/8/4n3/7K w - - 0 1");
    search->ply = 1;
    search->alphaBeta(*board, 1, -MateScore, MateScore);
    const HashEntry* child = entryAfter("h1g2");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->depth, 2); // depth 1 + check 1 + single reply 1 - 1
}

TEST_F(SearchTest, BoundedExtensionsStopAtTwiceTheIterationDepth)
{
    // The single reply to a check is extended twice under both rules while
    // the line is short; under the scaling rules no longer once it is more
    // than twice the iteration's depth long, where the classic bound
    // (2 to the power of the depth) still extends.
    struct Case {
        SearchRules rules;
        int ply;
        int childDepth;
    } cases[] = {
        {SearchRules::classic(), 13, 2},
        {SearchRules::classic(), 40, 2},
        {SearchRules::scaling(), 13, 2},
        {SearchRules::scaling(), 15, 0},
        {SearchRules::scaling(), 40, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        search->rules = c.rules;
        search->iterationDepth = 7;
        load("1k5r/8/8/8/8/8/4n3/7K w - - 0 1");
        search->ply = c.ply - 1; // the reply is made at ply c.ply
        search->alphaBeta(*board, 1, -MateScore, MateScore);
        const HashEntry* child = entryAfter("h1g2");
        EXPECT_EQ(child ? child->depth : 0, c.childDepth) << c.rules.boundedExtensions << " ply " << c.ply;
    }
}

// Stops the search it watches as soon as the root's second move begins, so
// that at least one root move is searched in full and few others.
struct StopAtSecondRootMove : SearchProgress {
    explicit StopAtSecondRootMove(Search& s) : search(s) {}
    void searching(std::int64_t) override {}
    void rootMove(const Move& move, int number, std::int64_t) override
    {
        moves.push_back(move);
        if (number == 2)
            search.stopRequested.store(true);
    }
    Search& search;
    std::vector<Move> moves;
};

TEST_F(SearchTest, ACutIterationKeepsItsFirstSearchedMoveOnlyUnderTheScalingRules)
{
    for (const SearchRules& rules : {SearchRules::classic(), SearchRules::scaling()}) {
        SetUp();
        search->rules = rules;
        load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        search->searchRoot(*board, 2, -MateScore, MateScore, readClock() + 1000000);
        ASSERT_FALSE(search->iterationAborted());
        const Move before = search->bestLine[0];

        StopAtSecondRootMove stopper(*search);
        search->progress = &stopper;
        search->searchRoot(*board, 5, -MateScore, MateScore, readClock() + 1000000);
        search->progress = nullptr;
        EXPECT_TRUE(search->iterationAborted());
        ASSERT_GE(stopper.moves.size(), 2u);
        EXPECT_EQ(board->historyCount, 0);
        if (rules.keepCutIteration) {
            // The stop is seen within 1024 moves: a small second move may end
            // first, and others begin. The move being searched at the cut is
            // the last one told; the kept one is one of those before it.
            std::vector<std::string> complete;
            for (std::size_t i = 0; i + 1 < stopper.moves.size(); ++i)
                complete.push_back(moveToText(stopper.moves[i]));
            EXPECT_NE(std::find(complete.begin(), complete.end(), moveToText(search->bestLine[0])), complete.end())
                << moveToText(search->bestLine[0]);
            EXPECT_EQ(search->bestLine[0].value, search->rootScore());
            EXPECT_TRUE(search->rootRaised());
        } else {
            EXPECT_EQ(search->bestLine[0], before) << "the classic search drops the cut iteration";
        }
    }
}

TEST_F(SearchTest, ProgressIsToldOfEveryRootMoveInOrderAndOfTheCounters)
{
    struct Recorder : SearchProgress {
        void searching(std::int64_t) override { ++ticks; }
        void rootMove(const Move&, int number, std::int64_t) override { numbers.push_back(number); }
        int ticks = 0;
        std::vector<int> numbers;
    } recorder;
    load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    search->progress = &recorder;
    search->nextProgress = 0; // due at once, and then a second later
    search->searchRoot(*board, 3, -MateScore, MateScore, readClock() + 1000000);
    search->progress = nullptr;
    ASSERT_EQ(recorder.numbers.size(), 48u); // Kiwipete's moves
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(recorder.numbers[static_cast<std::size_t>(i)], i + 1);
    EXPECT_GE(recorder.ticks, 1);
}

TEST_F(SearchTest, RecaptureAfterAnEvenTradeIsExtended)
{
    // Black's knight has just taken a bishop on d4: recapturing extends;
    // after a bishop took a rook it does not.
    struct Case {
        const char* fen;
        const char* capture;
        bool extended;
    } cases[] = {
        {"4k3/8/8/8/3B4/1n2P3/8/4K3 b - - 0 1", "b3d4", true},
        {"4k3/8/8/8/3R4/2b1P3/8/7K b - - 0 1", "c3d4", false},
    };
    for (const Case& c : cases) {
        SetUp();
        load(c.fen);
        play(c.capture);
        search->ply = 1;
        search->alphaBeta(*board, 1, -MateScore, MateScore);
        const HashEntry* child = entryAfter("e3d4");
        EXPECT_EQ(child != nullptr && child->depth == 1, c.extended) << c.fen;
    }
}

TEST_F(SearchTest, FailHighReturnsItsOwnScoreAndFailLowReturnsAlpha)
{
    load("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"); // Ra8 mates
    search->ply = 1;
    const int high = search->alphaBeta(*board, 1, -MateScore, 0);
    EXPECT_EQ(high, MateScore - 2); // the quiescence search finds the mate at ply 2
    const HashEntry& slot = search->table.own().probe(board->key);
    ASSERT_TRUE(slot.holds(board->key));
    EXPECT_EQ(slot.bound, LowerBound);
    EXPECT_EQ(slot.score(), MateScore - 1); // a mate one ply from the position
    EXPECT_EQ(moveToText(HashTable::entryMove(slot)), "a1a8");

    search->table.own().clear();
    EXPECT_EQ(search->alphaBeta(*board, 1, 5000, 5001), 5000);
    const HashEntry& low = search->table.own().probe(board->key);
    ASSERT_TRUE(low.holds(board->key));
    EXPECT_EQ(low.bound, UpperBound);
    EXPECT_EQ(low.score(), 5000);
    EXPECT_TRUE(low.move().isNone());
}

// The moves `texts` names in the position of `fen`.
std::vector<Move> movesIn(const char* fen, std::initializer_list<const char*> texts)
{
    Board board;
    EXPECT_TRUE(board.loadFen(fen)) << fen;
    std::vector<Move> moves;
    for (const char* text : texts)
        moves.push_back(moveFromText(board, text));
    return moves;
}

TEST_F(SearchTest, ARootOnChosenMovesSearchesOnlyThose)
{
    const char* mateInOne = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"; // Ra8 mates
    load(mateInOne);
    search->chosenRootMoves = movesIn(mateInOne, {"g1f1", "a1a2"});
    const int score = search->searchRoot(*board, 4, -MateScore, MateScore, readClock() + 100000);
    const std::string best = moveToText(search->bestLine[0]);
    EXPECT_TRUE(best == "g1f1" || best == "a1a2") << best;
    EXPECT_LT(score, MateFound);
    // Naming none of the root's moves leaves all of them.
    search->chosenRootMoves = movesIn("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", {"h7h6"});
    EXPECT_GT(search->searchRoot(*board, 2, -MateScore, MateScore, readClock() + 100000), MateFound);
    EXPECT_EQ(moveToText(search->bestLine[0]), "a1a8");

    // One chosen move of many is no single reply: not extended.
    SetUp();
    load(mateInOne);
    search->chosenRootMoves = movesIn(mateInOne, {"a1a2"});
    search->alphaBeta(*board, 2, -MateScore, MateScore);
    const HashEntry* child = entryAfter("a1a2");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->depth, 1);
    EXPECT_EQ(entryAfter("a1a8"), nullptr) << "a move left out is never searched";
}

TEST_F(SearchTest, RootIterationLeavesTheBoardAndKeepsTheLine)
{
    load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const std::string fen = board->toFen();
    const int score = search->searchRoot(*board, 3, -MateScore, MateScore, readClock() + 100000);
    EXPECT_EQ(board->toFen(), fen);
    EXPECT_EQ(board->historyCount, 0);
    EXPECT_EQ(search->bestLine[0].value, score);
    EXPECT_GE(search->bestLineLength, 3);
    EXPECT_FALSE(moveFromText(*board, moveToText(search->bestLine[0])).isNone());

    // Out of time at once: the board is back at the root, the line unchanged.
    const Move before = search->bestLine[0];
    search->searchRoot(*board, 6, -MateScore, MateScore, readClock() - 1);
    EXPECT_TRUE(search->iterationAborted());
    EXPECT_EQ(board->toFen(), fen);
    EXPECT_EQ(search->bestLine[0].from, before.from);
    EXPECT_EQ(search->bestLine[0].to, before.to);
}

} // namespace
} // namespace vrnchess
