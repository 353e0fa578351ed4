// The bitboard evaluation against the mailbox reference: the same score for
// every position of a set of hand-picked and randomly played positions, under
// the default weights and under seeded random weight sets, so that a tuned
// engine plays exactly as it did before the evaluation was made fast.
#include "reference_evaluation.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/random.h"
#include "vrnchess/eval/evaluation.h"
#include "vrnchess/movegen/move_generator.h"

#include "known_positions.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

using reference::ReferenceEvaluation;

constexpr int TunableCount = 35;
// Every this many positions, each tunable weight is nudged to see whether its
// term takes part in the score.
constexpr int TermSampling = 8;

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The perft positions, the start of the random games below.
const auto& perftFens = testing_support::perftFens;

// Set-ups that random play seldom reaches: crowds of attackers (the king's
// attacker count and its quirks: two pawns read as one rook, a second queen
// as several pieces, the count's cap), pins of every kind, lines through
// several enemy pieces, pawns on every rank of a file.
const char* const setUpFens[] = {
    "7k/8/8/2QQQN2/2QnQ3/1NQQQ3/8/K7 b - - 0 1",
    "4k3/8/8/8/8/8/8/q3K2q w - - 0 1",
    "4k3/8/8/8/8/8/3q1q2/4K2q w - - 0 1",
    "4k3/8/8/8/8/3n1n2/3p1p2/4K3 w - - 0 1",
    "4k3/8/8/8/8/3n1n2/2n3n1/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/3p1p2/r3K3 w - - 0 1",
    "4k3/8/8/b7/8/8/8/r3K2q w - - 0 1",
    "k7/8/8/8/q2N4/8/2B5/K2R3q w - - 0 1",
    "4r2k/8/8/1b6/4N3/3N4/8/q3K3 w - - 0 1",
    "3qk3/8/1B6/4n3/Q7/8/8/4R2K b - - 0 1",
    "q3r2k/8/8/8/4N3/8/8/4K3 w - - 0 1",
    "4k3/8/8/4n3/8/8/8/4R2K b - - 0 1",
    "7k/6r1/8/4n3/8/8/8/B3K3 w - - 0 1",
    "r3k3/8/8/Q7/8/8/8/K7 w - - 0 1",
    "k2r1q1r/8/8/8/3Q4/8/8/K2R4 w - - 0 1",
    "4k3/4p3/4p3/4P3/4p3/4P3/4P3/4K3 w - - 0 1",
    "4k3/1p1p1p1p/p1p1p1p1/P1P1P1P1/1P1P1P1P/8/8/4K3 w - - 0 1",
    "6k1/5ppp/7P/8/8/8/5PP1/Q5K1 w - - 0 1",
    "1k5q/ppp5/8/8/8/8/PP6/1K6 w - - 0 1",
    "q5k1/5pp1/8/8/7p/8/5PPP/6K1 w - - 0 1",
    "q6k/8/8/8/8/8/8/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/Q6K b - - 0 1",
    "7k/8/8/1p6/n7/1P6/8/K7 w - - 0 1",
    "7k/8/6p1/7N/6P1/8/8/K7 w - - 0 1",
    "6k1/6B1/8/8/8/8/8/4K3 w - - 0 1",
    "7k/8/8/4N3/3p4/8/8/K7 w - - 0 1",
    "7k/8/8/8/2Pn4/8/8/K7 w - - 0 1",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
};

// The default weights, seeded random draws of the tunable ones, and piece
// values that put the weak-material threshold of 1000 right on the material
// of common endgames (a queen, two rooks, a rook and two minor pieces).
std::vector<EvaluationParameters> weightSets()
{
    std::vector<EvaluationParameters> sets(1);
    for (std::uint32_t seed : {1u, 77u, 4242u, 20240617u}) {
        testLine().random.seed(seed);
        EvaluationParameters weights;
        weights.randomize(testLine().random);
        sets.push_back(weights);
    }
    testLine().random.seed(31337);
    EvaluationParameters exactlyWeak;
    exactlyWeak.randomize(testLine().random);
    exactlyWeak.queenValue = 1000;
    exactlyWeak.rookValue = 500;
    exactlyWeak.bishopValue = 250;
    exactlyWeak.knightValue = 250;
    sets.push_back(exactlyWeak);
    EvaluationParameters justNotWeak = exactlyWeak;
    justNotWeak.queenValue = 1001;
    justNotWeak.rookValue = 501;
    justNotWeak.kingValue = 1;
    justNotWeak.pawnValue = 97;
    sets.push_back(justNotWeak);
    return sets;
}

// A random legal game that seeks out the positions worth checking: it always
// promotes to a queen when it can, so queens pile up, and prefers captures and
// pawn moves, so material comes off and pawns run.
Move pickMove(const MoveList& list)
{
    int promotions[MoveListCapacity], captures[MoveListCapacity], pawnMoves[MoveListCapacity];
    int promotionCount = 0, captureCount = 0, pawnMoveCount = 0;
    for (int i = 0; i < list.count; ++i) {
        const Move& m = list.moves[i];
        if (m.isPromotion && m.promotionType == Queen)
            promotions[promotionCount++] = i;
        if (m.isCapture)
            captures[captureCount++] = i;
        if (m.pieceType == Pawn)
            pawnMoves[pawnMoveCount++] = i;
    }
    if (promotionCount)
        return list.moves[promotions[testLine().random.next() % promotionCount]];
    const int choice = testLine().random.next() % 10;
    if (choice < 4 && captureCount)
        return list.moves[captures[testLine().random.next() % captureCount]];
    if (choice < 7 && pawnMoveCount)
        return list.moves[pawnMoves[testLine().random.next() % pawnMoveCount]];
    return list.moves[testLine().random.next() % list.count];
}

// How often the positions met the situations that need care, so that a
// change of the games cannot quietly stop exercising them.
struct Coverage {
    int positions = 0;
    int opening = 0;      // fewer than 20 plies recorded
    int inCheck = 0;
    int manyQueens = 0;   // a side with two queens or more
    int weakOneSide = 0;  // one side's pieces play by the endgame terms, the other's not
    int nearThreshold = 0; // a side's piece material within 100 of the threshold
    bool termSeen[TunableCount] = {}; // a nudge of the weight moved some sampled score
};

class Comparer {
public:
    Comparer()
    {
        for (const EvaluationParameters& weights : weightSets()) {
            fast.push_back(std::make_unique<Evaluation>(weights));
            expected.push_back(std::make_unique<ReferenceEvaluation>(weights));
        }
        for (int index = 0; index < TunableCount; ++index) {
            EvaluationParameters weights;
            const int value = weights.getTunable(index);
            weights.setTunable(index, value - 1);
            if (weights.getTunable(index) == value)
                weights.setTunable(index, value + 1);
            nudged.push_back(std::make_unique<ReferenceEvaluation>(weights));
        }
    }

    // False after the first difference, which is reported.
    bool check(const Board& board)
    {
        for (size_t i = 0; i < fast.size(); ++i) {
            const int want = expected[i]->evaluate(board);
            if (alternateRules) {
                // The extended terms first, on the same object and its
                // pawn entries, then off again.
                fast[i]->rules = EvaluationRules::extended();
                extendedDiffers += fast[i]->evaluate(board) != want;
                fast[i]->rules = EvaluationRules::classic();
            }
            const int got = fast[i]->evaluate(board);
            if (got != want) {
                ADD_FAILURE() << board.toFen() << " at ply " << board.historyCount << ", weight set " << i
                              << ": " << got << ", reference " << want;
                return false;
            }
        }
        count(board);
        return true;
    }

    // The position at its own ply count and at both sides of the opening's end.
    bool checkAtPlies(Board& board)
    {
        const int plies = board.historyCount;
        bool ok = true;
        for (int count : {0, 19, 20, 60}) {
            board.historyCount = count;
            ok = ok && check(board);
        }
        board.historyCount = plies;
        return ok;
    }

    Coverage coverage;
    // Each position is first scored with the extended terms, which must
    // leave nothing behind that changes the classic score after.
    bool alternateRules = false;
    int extendedDiffers = 0;

private:
    void count(const Board& board)
    {
        ++coverage.positions;
        coverage.opening += board.historyCount < 20;
        coverage.inCheck += board.inCheck();
        const ReferenceEvaluation& defaults = *expected[0];
        const bool weak[2] = {defaults.pieceMaterial[Black] <= 1000, defaults.pieceMaterial[White] <= 1000};
        coverage.weakOneSide += weak[White] != weak[Black];
        bool manyQueens = false, near = false;
        for (int c : {White, Black}) {
            manyQueens = manyQueens || std::popcount(board.pieces(c, Queen)) >= 2;
            near = near || (defaults.pieceMaterial[c] >= 900 && defaults.pieceMaterial[c] <= 1100);
        }
        coverage.manyQueens += manyQueens;
        coverage.nearThreshold += near;
        if (coverage.positions % TermSampling == 0) {
            const int score = expected[0]->evaluate(board);
            for (int index = 0; index < TunableCount; ++index)
                if (!coverage.termSeen[index] && nudged[index]->evaluate(board) != score)
                    coverage.termSeen[index] = true;
        }
    }

    std::vector<std::unique_ptr<Evaluation>> fast;
    std::vector<std::unique_ptr<ReferenceEvaluation>> expected;
    std::vector<std::unique_ptr<ReferenceEvaluation>> nudged; // default weights, one tunable moved by 1
};

TEST(EvaluationExactness, FixedPositionsScoreAsTheReference)
{
    Comparer comparer;
    auto board = std::make_unique<Board>();
    std::vector<const char*> fens(std::begin(perftFens), std::end(perftFens));
    fens.insert(fens.end(), std::begin(setUpFens), std::end(setUpFens));
    for (const char* fen : fens) {
        std::string error;
        ASSERT_TRUE(board->loadFen(fen, &error)) << fen << ": " << error;
        ASSERT_TRUE(comparer.checkAtPlies(*board));
    }
}

// Every position of seeded random games from each perft position; the game's
// own board, history and all, is the one evaluated.
TEST(EvaluationExactness, RandomGamesScoreAsTheReference)
{
    Comparer comparer;
    auto board = std::make_unique<Board>();
    testLine().random.seed(977);
    int game = 0;
    for (int round = 0; round < 4; ++round)
        for (const char* fen : perftFens) {
            ASSERT_TRUE(board->loadFen(fen));
            ++game;
            for (int ply = 0; ply < 200; ++ply) {
                MoveList list;
                generateMoves(*board, list);
                if (list.count == 0)
                    break;
                board->makeMove(pickMove(list));
                ASSERT_TRUE(comparer.check(*board)) << "game " << game << ", ply " << ply;
            }
        }
    const Coverage& c = comparer.coverage;
    EXPECT_GT(c.positions, 8000);
    EXPECT_GT(c.opening, 800);
    EXPECT_GT(c.inCheck, 300);
    EXPECT_GT(c.manyQueens, 400);
    EXPECT_GT(c.weakOneSide, 1000);
    EXPECT_GT(c.nearThreshold, 500);
    for (int index = 0; index < TunableCount; ++index)
        EXPECT_TRUE(c.termSeen[index]) << "the term of tunable " << index << " never took part";
}

// The extended terms switched on and off again between positions: the
// classic score is the reference's still, over the fixed positions and
// random games, while the extended one differs almost everywhere.
TEST(EvaluationExactness, TheExtendedTermsSwitchedOffScoreAsTheReference)
{
    Comparer comparer;
    comparer.alternateRules = true;
    auto board = std::make_unique<Board>();
    std::vector<const char*> fens(std::begin(perftFens), std::end(perftFens));
    fens.insert(fens.end(), std::begin(setUpFens), std::end(setUpFens));
    for (const char* fen : fens) {
        ASSERT_TRUE(board->loadFen(fen));
        ASSERT_TRUE(comparer.checkAtPlies(*board));
    }
    testLine().random.seed(4711);
    for (const char* fen : perftFens) {
        ASSERT_TRUE(board->loadFen(fen));
        for (int ply = 0; ply < 120; ++ply) {
            MoveList list;
            generateMoves(*board, list);
            if (list.count == 0)
                break;
            board->makeMove(pickMove(list));
            ASSERT_TRUE(comparer.check(*board)) << fen << ", ply " << ply;
        }
    }
    const int scored = comparer.coverage.positions * static_cast<int>(weightSets().size());
    EXPECT_GT(comparer.coverage.positions, 1000);
    EXPECT_GT(comparer.extendedDiffers, scored * 9 / 10);
}

} // namespace
} // namespace vrnchess
