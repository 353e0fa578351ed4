// The comparator, the sort that must survive it, the placement of the line
// and hash moves, and the transposition table.
#include "known_positions.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/search/hash_table.h"
#include "vrnchess/search/move_ordering.h"
#include "vrnchess/search/search.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace vrnchess {
namespace {

Move quiet(int from, int to, int type = Knight)
{
    Move m;
    m.from = static_cast<std::int8_t>(from);
    m.to = static_cast<std::int8_t>(to);
    m.pieceType = static_cast<std::int8_t>(type);
    m.targetColor = NoColor;
    return m;
}

Move capture(int type, int captured, bool undefended = false)
{
    Move m = quiet(10, 20, type);
    m.isCapture = 1;
    m.capturedType = static_cast<std::int8_t>(captured);
    m.targetColor = Black;
    m.value = undefended ? 1 : 0;
    return m;
}

Move withCheck(Move m)
{
    m.givesCheck = 1;
    return m;
}

Move promotion(int type, bool takes = false)
{
    Move m = quiet(52, 60, Pawn);
    m.isPromotion = 1;
    m.promotionType = static_cast<std::int8_t>(type);
    if (takes) {
        m.isCapture = 1;
        m.capturedType = Rook;
    }
    return m;
}

// Whether `a` goes first under every generator seed tried; 0 when it depends on the draw.
int verdict(const Move& a, const Move& b)
{
    std::set<int> answers;
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        testLine().random.seed(seed);
        Move x = a, y = b;
        answers.insert(compareMoves(x, y, testLine()));
    }
    return answers.size() == 1 ? *answers.begin() : 0;
}

TEST(MoveOrdering, ComparatorRanksByTacticalValueThenQuietKeys)
{
    testLine().history.clear();
    struct Case {
        const char* name;
        Move first, second;
        int expected; // -1: first goes first; 0: decided at random
    } cases[] = {
        {"queen promotion before knight promotion", promotion(Queen), promotion(Knight), -1},
        {"capturing promotion before quiet one", promotion(Queen, true), promotion(Queen), -1},
        {"quiet queen promotion before capturing rook one", promotion(Queen), promotion(Rook, true), -1},
        {"knight takes queen before pawn takes knight", capture(Knight, Queen), capture(Pawn, Knight), -1},
        {"pawn takes knight ties with a quiet check", capture(Pawn, Knight), withCheck(quiet(1, 18)), 0},
        {"checking promotion before a quiet check", withCheck(promotion(Knight)), withCheck(quiet(1, 18)), -1},
        {"undefended victim by its type", capture(Queen, Rook, true), capture(Pawn, Knight), -1},
        {"even capture before quiet move", capture(Knight, Knight), quiet(1, 18), -1},
        {"quiet move before losing capture", quiet(1, 18), capture(Queen, Pawn), -1},
        {"losing captures tie at random", capture(Queen, Pawn), capture(Queen, Pawn), 0},
        {"advanced pawn move first", quiet(40, 48, Pawn), quiet(1, 18), -1},
        {"castling before a knight move", [] { Move m = quiet(4, 6, King); m.castling = 1; return m; }(),
         quiet(1, 18), -1},
        {"knight before bishop", quiet(1, 18, Knight), quiet(2, 11, Bishop), -1},
        {"queen before king step", quiet(3, 11, Queen), quiet(4, 12, King), -1},
        {"king step before pawn push", quiet(4, 12, King), quiet(8, 16, Pawn), -1},
        {"equal keys at random", quiet(1, 18), quiet(6, 21), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verdict(c.first, c.second), c.expected) << c.name;

    testLine().history.scores[White][6][21] = 5;
    EXPECT_EQ(verdict(quiet(6, 21), quiet(1, 18)), -1) << "higher history first";
    testLine().history.clear();
}

TEST(MoveOrdering, TiesMarkBothMovesAndChangeLaterComparisons)
{
    Move a = capture(Queen, Pawn), b = capture(Queen, Pawn);
    compareMoves(a, b, testLine());
    EXPECT_EQ(a.value, -1);
    EXPECT_EQ(b.value, -1);

    // A queen taking an undefended pawn (T 0) that loses its mark is valued
    // by the type difference from then on (T -4).
    Move free = capture(Queen, Pawn, true), other = capture(Queen, Pawn, true);
    EXPECT_EQ(verdict(free, quiet(1, 18)), -1); // a capture at T 0 leads the quiet moves
    compareMoves(free, other, testLine());                  // equal T 0, equal history: both marked
    EXPECT_EQ(free.value, -1);
    EXPECT_EQ(verdict(quiet(1, 18), free), -1);
}

TEST(MoveOrdering, SortSurvivesAComparatorThatAnswersAtRandom)
{
    testLine().random.seed(99);
    for (int round = 0; round < 2000; ++round) {
        const int count = testLine().random.next() % MoveListCapacity;
        std::vector<Move> moves(static_cast<size_t>(count));
        std::multiset<int> before, after;
        for (int i = 0; i < count; ++i) {
            moves[i] = quiet(i % 64, (i * 7) % 64);
            moves[i].value = static_cast<std::int16_t>(i);
            before.insert(i);
        }
        mergeSortMoves(moves.data(), count, [](Move&, Move&) { return testLine().random.next() % 3 - 1; });
        for (const Move& m : moves)
            after.insert(m.value);
        ASSERT_EQ(before, after);
    }
}

// The sort on records against the merge sort on the moves: the same order,
// the same marks and the same draws from the generator, on the captures and
// the full lists of every node of small trees, under histories that make
// some quiet moves tie and others not.
TEST(MoveOrdering, TheRecordSortFollowsTheComparatorExactly)
{
    using testing_support::perftFens;
    testLine().random.seed(12);
    int lists = 0;
    for (const char* fen : perftFens) {
        Board board;
        ASSERT_TRUE(board.loadFen(fen));
        testLine().history.clear();
        RandomGenerator& random = testLine().random;
        for (int i = 0; i < 300; ++i)
            testLine().history.scores[random.next() & 1][random.next() % 64][random.next() % 64] = random.next() % 4;
        const auto check = [&](MoveList& list) {
            MoveList expected = list;
            const std::uint32_t seed = static_cast<std::uint32_t>(testLine().random.next());
            testLine().random.seed(seed);
            sortMovesByComparator(expected.moves, expected.count, testLine());
            const int afterReference = testLine().random.next();
            testLine().random.seed(seed);
            sortMoves(list.moves, list.count, testLine());
            ASSERT_EQ(testLine().random.next(), afterReference) << fen;
            for (int i = 0; i < list.count; ++i)
                ASSERT_EQ(list.moves[i], expected.moves[i]) << fen << " entry " << i;
            ++lists;
        };
        MoveList root;
        generateMoves(board, root);
        for (int i = 0; i < root.count; ++i) {
            board.makeMove(root.moves[i]);
            MoveList all, captures;
            generateMoves(board, all);
            generateCaptures(board, captures);
            check(all);
            check(captures);
            board.unmakeMove();
        }
        check(root);
    }
    EXPECT_GT(lists, 500);
}

class OrderMovesTest : public testing::Test {
protected:
    void SetUp() override
    {
        testLine().history.clear();
        testLine().random.seed(3);
        search = std::make_unique<Search>(testLine(), EvaluationParameters{});
        ASSERT_TRUE(board.loadFen("4k3/8/8/3p4/4P3/8/8/4K1N1 w - - 0 1"));
        generateMoves(board, list);
    }

    void storeHashMove(const char* text)
    {
        search->table.own().store(board.key, 3, 0, moveFromText(board, text), Exact);
    }

    std::string front() const { return moveToText(list.moves[0]); }

    Board board;
    MoveList list;
    std::unique_ptr<Search> search;
};

TEST_F(OrderMovesTest, FirstIterationIsTheSortAlone)
{
    storeHashMove("g1f3");
    search->iterationDepth = 1;
    search->orderMoves(list, 1, board.key);
    EXPECT_EQ(front(), "e4d5"); // the capture leads
    EXPECT_TRUE(search->followingLine());
}

TEST_F(OrderMovesTest, HashMoveLeadsOffTheBestLine)
{
    storeHashMove("g1f3");
    search->iterationDepth = 3;
    search->bestLine[0] = Move{}; // a1a1: not on the line any more
    search->orderMoves(list, 1, board.key);
    EXPECT_FALSE(search->followingLine());
    EXPECT_EQ(front(), "g1f3");
    EXPECT_EQ(list.moves[0].value, 0);
    EXPECT_EQ(moveToText(list.moves[1]), "e4d5"); // the rest keeps its order
}

TEST_F(OrderMovesTest, EmptyHashMoveIsNeverPlaced)
{
    search->table.own().store(board.key, 3, 0, Move{}, UpperBound);
    search->iterationDepth = 3;
    search->bestLine[0] = Move{};
    search->orderMoves(list, 1, board.key);
    EXPECT_EQ(front(), "e4d5");
}

TEST_F(OrderMovesTest, OnTheLineTheLineMoveLeadsAndTheHashMoveIsIgnored)
{
    storeHashMove("g1f3");
    search->iterationDepth = 3;
    search->bestLine[0] = moveFromText(board, "e1d2");
    search->ply = 0; // the root has played the line's first move
    search->updatePV(search->bestLine[0]);
    search->bestLine[1] = moveFromText(board, "g1h3");
    search->orderMoves(list, 1, board.key);
    EXPECT_TRUE(search->followingLine());
    EXPECT_EQ(front(), "g1h3");

    // On the line but the line's move is not in the list: the sort stands.
    MoveList again;
    generateMoves(board, again);
    list = again;
    search->bestLine[1] = Move{};
    search->bestLine[1].from = 40;
    search->bestLine[1].to = 41;
    search->orderMoves(list, 1, board.key);
    EXPECT_EQ(front(), "e4d5");
}

TEST(HashTable, StoreRulesAndProbes)
{
    HashTable table(1u << 10);
    const std::uint64_t key = 0x1234567800000005ull;
    const std::uint64_t sameSlot = 0x8765432100000005ull; // equal low half, other high half
    Move m;
    m.from = 12;
    m.to = 28;
    m.value = 77;
    table.store(key, 5, 40, m, Exact);
    EXPECT_TRUE(table.probe(key).holds(key));
    EXPECT_FALSE(table.probe(sameSlot).holds(sameSlot));
    EXPECT_EQ(HashTable::entryMove(table.probe(key)).value, 0);
    EXPECT_EQ(HashTable::entryMove(table.probe(key)).to, 28);

    table.store(key, 4, -10, Move{}, UpperBound); // shallower: refused
    EXPECT_EQ(table.probe(key).score(), 40);
    table.store(key, 5, -10, Move{}, UpperBound); // equal depth: replaces
    EXPECT_EQ(table.probe(key).score(), -10);
    table.store(sameSlot, 1, 3, Move{}, LowerBound); // another position: always replaces
    EXPECT_TRUE(table.probe(sameSlot).holds(sameSlot));
    EXPECT_FALSE(table.probe(key).holds(key));

    table.clear();
    EXPECT_EQ(table.probe(sameSlot).bound, EmptySlot);
    EXPECT_FALSE(table.probe(sameSlot).holds(sameSlot));

    HashTable none(0);
    none.store(key, 1, 1, m, Exact); // a table without slots ignores stores
}

// A clear leaves every slot and tag as a new table has them, also where the
// table is smaller than the tags read at once.
TEST(HashTable, ClearEmptiesEverySlot)
{
    for (std::uint32_t count : {1u, 2u, 4u, 64u}) {
        HashTable table(count);
        Move m;
        m.from = 12;
        m.to = 28;
        for (std::uint64_t key = 1; key <= 3 * count; ++key)
            table.store(key * 0x9E3779B97F4A7C15ull, 3, 50, m, LowerBound);
        table.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(&table.entries[i]);
            EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(HashEntry), [](unsigned char b) { return b == 0; }))
                << count << " slots, slot " << i;
            EXPECT_EQ(table.tags[i], 0) << count << " slots, slot " << i;
        }
    }
}

// find against a model of the store rules: a slot holds the last position
// stored there, unless a shallower result of the same position was refused;
// keys share slots and the top byte, or only the slot; a clear empties all.
TEST(HashTable, FindFollowsTheStoreRules)
{
    constexpr std::uint32_t SlotCount = 1u << 4;
    HashTable table(SlotCount);
    testLine().random.seed(5);
    std::vector<std::uint64_t> keys = {0, 0x0100000000000003ull, 0x0000000000000003ull, 0x01000000ff000003ull};
    for (int i = 0; i < 60; ++i)
        keys.push_back(randomKey64(testLine().random) & 0x03000000ff00000full);
    struct Model {
        bool used = false;
        std::uint64_t key = 0;
        int depth = 0, score = 0;
    };
    Model model[SlotCount];
    const auto agree = [&] {
        for (std::uint64_t key : keys) {
            const Model& slot = model[key & (SlotCount - 1)];
            const HashEntry* found = table.find(key);
            ASSERT_EQ(found != nullptr, slot.used && slot.key == key) << key;
            if (found) {
                ASSERT_TRUE(found->holds(key));
                ASSERT_EQ(found->score(), slot.score);
                ASSERT_EQ(found->depth, slot.depth);
            }
        }
    };
    for (int round = 0; round < 400; ++round) {
        if (round == 200) {
            table.clear();
            for (Model& slot : model)
                slot.used = false;
            agree();
            EXPECT_EQ(table.probe(keys[1]).bound, EmptySlot);
        }
        const std::uint64_t key = keys[static_cast<size_t>(testLine().random.next()) % keys.size()];
        const int depth = testLine().random.next() % 6;
        table.store(key, depth, round, Move{}, Exact);
        Model& slot = model[key & (SlotCount - 1)];
        if (!(slot.used && slot.key == key && slot.depth > depth))
            slot = Model{true, key, depth, round};
        agree();
    }
}

} // namespace
} // namespace vrnchess
