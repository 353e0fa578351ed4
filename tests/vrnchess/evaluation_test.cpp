// Static evaluation: worked values, colour symmetry, and every term shown to
// fire exactly where it should by nudging its weight.
#include "vrnchess/eval/evaluation.h"
#include "vrnchess/eval/weights_file.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/random.h"
#include "vrnchess/movegen/move_generator.h"

#include "known_positions.h"
#include "mirrored_fen.h"

#include "tests/vrnchess/named_cases.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>

namespace vrnchess {
namespace {

using testing_support::mirroredFen;

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::unique_ptr<Board> boardFrom(const std::string& fen, int historyCount = 0)
{
    auto board = std::make_unique<Board>();
    std::string error;
    EXPECT_TRUE(board->loadFen(fen, &error)) << fen << ": " << error;
    // Only the count is read by the evaluation; no entries are needed behind it.
    board->historyCount = historyCount;
    return board;
}

int evaluate(const Board& board, const EvaluationParameters& weights = EvaluationParameters(),
             const EvaluationRules& rules = EvaluationRules::classic())
{
    auto evaluation = std::make_unique<Evaluation>(weights);
    evaluation->rules = rules;
    return evaluation->evaluate(board);
}

// The score from White's side, whoever is to move.
int whiteScore(const std::string& fen, const EvaluationParameters& weights, int historyCount = 0)
{
    auto board = boardFrom(fen, historyCount);
    const int score = evaluate(*board, weights);
    return board->sideToMove == White ? score : -score;
}

TEST(Evaluation, MirroredFenHelper)
{
    EXPECT_EQ(mirroredFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQq e3 0 1"),
              "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w Qkq e6");
    EXPECT_EQ(mirroredFen("8/8/8/KPp4r/8/8/8/7k w - c6 0 1"), "7K/8/8/8/kpP4R/8/8/8 b - c3");
}

// ---------------------------------------------------------------------------
// Worked values.

struct WorkedCase {
    const char* name;
    const char* fen;
    int score; // for the side to move
};

const WorkedCase workedCases[] = {
    {"StartWhiteToMove", StartFen, 0},
    {"StartBlackToMove", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
    // The pawn goes from -40 to +8 in its table and the f1 bishop sees five squares.
    {"AfterE4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -53},
    // Pawn 100, table -40, isolated on e -20, passed one rank +20, path blocked by the
    // king; both kings on their endgame table (30 each).
    {"LonePawn", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 60},
    // Bishop 330, table -10, endgame +10, seven free squares: mobility +3.
    {"LoneBishop", "4k3/8/8/8/8/8/8/B3K3 w - - 0 1", 333},
    // White: bishop 330 - 10 + 10, mobility 0 (two squares, through the knight, one
    // more, stopped by the pawn), king 30. Black: knight 330 + 10 - 4 (king distance)
    // + 5 (outpost) - 20 (hanging); pawn 100 + 3 - 16 (isolated) + 40 + 20 (passed, free);
    // king 30. 360 - 498.
    {"BishopThroughKnight", "4k3/8/5p2/8/3n4/8/8/B3K3 w - - 0 1", -138},
};

class WorkedValue : public testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedValue, Matches)
{
    const WorkedCase& c = GetParam();
    EXPECT_EQ(evaluate(*boardFrom(c.fen)), c.score);
}

INSTANTIATE_TEST_SUITE_P(Positions, WorkedValue, testing::ValuesIn(workedCases), CaseName());

// ---------------------------------------------------------------------------
// Colour symmetry: a position and its mirror image with the other side to move
// score the same, in and after the opening.

const auto& symmetryFens = testing_support::perftFens;

// With the classic terms and with the extended ones.
void expectMirrorEqual(const Board& board, int historyCount)
{
    const std::string fen = board.toFen();
    auto mirrored = boardFrom(mirroredFen(fen), historyCount);
    for (const EvaluationRules& rules : {EvaluationRules::classic(), EvaluationRules::extended()})
        EXPECT_EQ(evaluate(board, {}, rules), evaluate(*mirrored, {}, rules))
            << fen << " at ply " << historyCount << (rules.extendedTerms ? ", extended" : "");
}

// Kings under attack, passed pawns with kings near and far, bishop pairs
// and queens with many squares: where each of the extended terms counts.
const char* const extendedTermFens[] = {
    "r1b2rk1/ppp2ppp/2n5/3qN3/3P4/2PB1Q2/P4PPP/R4RK1 w - - 0 1",
    "6k1/5p1p/6pQ/8/8/2B5/5PPP/6K1 b - - 0 1",
    "8/5k2/8/1P6/8/8/6K1/8 w - - 0 1",
    "8/1k6/8/6P1/8/8/1K6/3r4 b - - 0 1",
    "2b1kb2/8/8/8/8/8/8/2B1KB2 w - - 0 1",
    "r2qk2r/ppp2ppp/2n5/3Q4/8/2N5/PPP2PPP/R3K2R b KQkq - 0 1",
};

TEST(Evaluation, MirrorImageOfKnownPositionsScoresTheSame)
{
    for (const char* fen : symmetryFens)
        for (int plies : {0, 19, 20, 60}) {
            auto board = boardFrom(fen, plies);
            expectMirrorEqual(*board, plies);
        }
    for (const char* fen : extendedTermFens) {
        auto board = boardFrom(fen, 40);
        expectMirrorEqual(*board, 40);
    }
}

// What the extended terms add to the classic score, from White's side.
int extendedPart(const std::string& fen)
{
    auto board = boardFrom(fen, 40);
    const int part = evaluate(*board, {}, EvaluationRules::extended()) - evaluate(*board);
    return board->sideToMove == White ? part : -part;
}

// A queen and a knight on the squares around a castled king weigh far more
// than the same pieces elsewhere; without the queen the attack counts for
// nothing, and only the pieces' mobility tells the two apart.
TEST(Evaluation, TheExtendedTermsCountAnAttackOnTheKingWithTheQueen)
{
    const int queenAttack = extendedPart("6k1/5ppp/8/6NQ/8/8/5PPP/6K1 w - - 0 1");
    const int queenAway = extendedPart("6k1/5ppp/8/7Q/3N4/8/5PPP/6K1 w - - 0 1");
    EXPECT_GT(queenAttack - queenAway, 50);
    const int rookAttack = extendedPart("6k1/5ppp/8/6NR/8/8/5PPP/6K1 w - - 0 1");
    const int rookAway = extendedPart("6k1/5ppp/8/7R/3N4/8/5PPP/6K1 w - - 0 1");
    EXPECT_LT(rookAttack - rookAway, 0);
    EXPECT_GT(rookAttack - rookAway, -40);
}

// Random legal games from a fixed seed, every position compared with its
// mirror image; the game's own board, history and all, is the original.
TEST(Evaluation, MirrorImageOfRandomGamesScoresTheSame)
{
    // A generator of the test's own: every mirrored Board built below reseeds
    // the engine's generator from the clock, which would make the games differ
    // from run to run.
    std::mt19937 pick(20240617);
    auto board = std::make_unique<Board>();
    int positions = 0;
    for (int game = 0; game < 12; ++game) {
        ASSERT_TRUE(board->loadFen(StartFen));
        for (int ply = 0; ply < 100; ++ply) {
            MoveList list;
            generateMoves(*board, list);
            if (list.count == 0)
                break;
            board->makeMove(list.moves[pick() % static_cast<unsigned>(list.count)]);
            expectMirrorEqual(*board, board->historyCount);
            ++positions;
        }
    }
    EXPECT_GT(positions, 600);
}

// ---------------------------------------------------------------------------
// Terms. Each case nudges one weight by `step` and expects White's score to
// move by `delta`: the multiplicity of the term in that position (negative
// for Black's terms). queenValue, when set, applies to both evaluations, so
// that a queen can stand for an exact amount of piece material.

struct TermCase {
    const char* name;
    const char* fen;
    int index; // tunable index
    int delta;
    int step = 1;
    int historyCount = 0;
    int queenValue = 0; // 0: the default
};

enum Index {
    DoubledPawn, BackwardPawn, PassedPawnPerRank, PassedPawnFreePath, RookHalfOpenFile, RookOpenFile,
    RookOnSeventh, BishopLineOnHeavyPiece, RookLineOnQueenOrKing, KnightNearEnemyOpening, KnightNearEnemy,
    KnightOutpost, KnightKingDistance, BishopEndgame, BishopKingZone, HangingPiece, HangingPieceEndgame,
    PinnedPiece, PinnedPieceEndgame, IsolatedA, IsolatedB, IsolatedC, IsolatedD, IsolatedE, IsolatedF,
    IsolatedG, IsolatedH, ShieldPawnAdvancedOne, ShieldPawnAdvancedMore, ShieldPawnMissing,
    ShieldNoEnemyPawn, ShieldEnemyPawnNear, ShieldEnemyPawnFar, KingOpenFile, KingAttacker,
};

// A queen worth this much makes the king's shelter count exactly once.
constexpr int FullScale = 3100;

const TermCase termCases[] = {
    // Pawn structure.
    {"DoubledWhite", "7k/8/8/8/8/P7/P7/K7 w - - 0 1", DoubledPawn, 1},
    {"TripledBlack", "7k/p7/p7/p7/8/8/8/K7 w - - 0 1", DoubledPawn, -2},
    {"DoubledAreBothIsolated", "7k/8/8/8/8/P7/P7/K7 w - - 0 1", IsolatedA, 2},
    {"IsolatedUsesItsFile", "7k/8/8/8/2P5/8/8/K7 w - - 0 1", IsolatedC, 1},
    {"IsolatedNotOtherFiles", "7k/8/8/8/2P5/8/8/K7 w - - 0 1", IsolatedB, 0},
    {"IsolatedNotNextFile", "7k/8/8/8/2P5/8/8/K7 w - - 0 1", IsolatedD, 0},
    {"IsolatedBlackF", "7k/8/8/5p2/8/8/8/K7 w - - 0 1", IsolatedF, -1},
    {"IsolatedBlackH", "7k/8/7p/8/8/8/8/K7 w - - 0 1", IsolatedH, -1},
    {"IsolatedIsNotBackward", "7k/8/7p/8/2P5/8/8/K7 w - - 0 1", BackwardPawn, 0},
    {"BackwardWhite", "7k/8/8/8/4P3/3P4/8/K7 w - - 0 1", BackwardPawn, 1},
    {"BackwardBlack", "7k/8/3p4/4p3/8/8/8/K7 w - - 0 1", BackwardPawn, -1},
    {"LevelPawnsNotBackward", "7k/8/8/8/8/3PP3/8/K7 w - - 0 1", BackwardPawn, 0},
    {"PassedByRanks", "7k/8/8/4P3/8/8/8/K7 w - - 0 1", PassedPawnPerRank, 4},
    {"PassedFreePath", "7k/8/8/4P3/8/8/8/K7 w - - 0 1", PassedPawnFreePath, 1},
    {"PassedBlockedByKingRanks", "4k3/8/8/4P3/8/8/8/K7 w - - 0 1", PassedPawnPerRank, 4},
    {"PassedBlockedByKingNoFreePath", "4k3/8/8/4P3/8/8/8/K7 w - - 0 1", PassedPawnFreePath, 0},
    {"PassedBlackRanks", "7k/8/8/8/3p4/8/8/K7 w - - 0 1", PassedPawnPerRank, -4},
    {"PassedBlackFreePath", "7k/8/8/8/3p4/8/8/K7 w - - 0 1", PassedPawnFreePath, -1},
    {"PassedBesideEnemyPawn", "7k/8/8/3pP3/8/8/8/K7 w - - 0 1", PassedPawnPerRank, 4 - 3},
    {"NotPassedAgainstPawnAhead", "7k/8/3p4/8/4P3/8/8/K7 w - - 0 1", PassedPawnPerRank, 0},

    // Rooks.
    {"RookOpenFile", "7k/8/8/8/8/8/8/R6K w - - 0 1", RookOpenFile, 1},
    {"RookOpenIsNotHalfOpen", "7k/8/8/8/8/8/8/R6K w - - 0 1", RookHalfOpenFile, 0},
    {"RookHalfOpenFile", "7k/8/p7/8/8/8/8/R6K w - - 0 1", RookHalfOpenFile, 1},
    {"RookHalfOpenIsNotOpen", "7k/8/p7/8/8/8/8/R6K w - - 0 1", RookOpenFile, 0},
    {"RookBehindOwnPawn", "7k/8/p7/8/8/8/P7/R6K w - - 0 1", RookHalfOpenFile, 0},
    {"RookBehindOwnPawnNotOpen", "7k/8/p7/8/8/8/P7/R6K w - - 0 1", RookOpenFile, 0},
    {"BlackRookOpenFile", "r6k/8/8/8/8/8/8/7K w - - 0 1", RookOpenFile, -1},
    {"BlackRookHalfOpenFile", "r6k/8/8/8/8/P7/8/7K w - - 0 1", RookHalfOpenFile, -1},
    {"RookOnSeventh", "7k/R7/8/8/8/8/8/7K w - - 0 1", RookOnSeventh, 1},
    {"BlackRookOnSecond", "7k/8/8/8/8/8/7r/K7 w - - 0 1", RookOnSeventh, -1},
    {"RookLinesThroughQueenToKing", "k7/8/8/8/q7/8/8/R3K3 b - - 0 1", RookLineOnQueenOrKing, 2},
    {"BlackRookLinesThroughQueenToKing", "r3k3/8/8/Q7/8/8/8/K7 w - - 0 1", RookLineOnQueenOrKing, -2},
    {"RookLineNotOnRook", "r6k/8/8/8/8/8/8/R6K w - - 0 1", RookLineOnQueenOrKing, 0},

    // Bishops.
    {"BishopLinesThroughRookToKing", "7k/8/8/8/3r4/8/8/B3K3 w - - 0 1", BishopLineOnHeavyPiece, 2},
    {"BishopLooksThroughKnight", "7k/6r1/8/4n3/8/8/8/B3K3 w - - 0 1", BishopLineOnHeavyPiece, 2},
    {"BishopStoppedByEnemyPawn", "7k/6r1/8/4p3/8/8/8/B3K3 w - - 0 1", BishopLineOnHeavyPiece, 0},
    {"BishopStoppedByOwnPiece", "7k/6r1/8/4N3/8/8/8/B3K3 w - - 0 1", BishopLineOnHeavyPiece, 0},
    {"BishopSeesKingZoneFromAfar", "7k/8/8/8/8/8/1B6/4K3 b - - 0 1", BishopKingZone, 1},
    {"BishopKingZoneBlocked", "7k/8/8/8/3p4/8/1B6/4K3 w - - 0 1", BishopKingZone, 0},
    {"BishopNextToKingNotItsOwnSquare", "6k1/6B1/8/8/8/8/8/4K3 w - - 0 1", BishopKingZone, 2},
    {"BishopEndgame", "7k/8/8/8/8/8/8/1B2K3 w - - 0 1", BishopEndgame, 1},
    {"BishopEndgameNotAgainstMaterial", "q5rk/8/8/8/8/8/8/1B2K3 w - - 0 1", BishopEndgame, 0},
    {"WeakAtExactly1000", "q6k/8/8/8/8/8/8/1B2K3 w - - 0 1", BishopEndgame, 1, 1, 0, 1000},
    {"NotWeakAt1001", "q6k/8/8/8/8/8/8/1B2K3 w - - 0 1", BishopEndgame, 0, 1, 0, 1001},

    // Knights.
    {"KnightNearEnemyOpening", "7k/6p1/5p2/1p6/3N4/8/8/K7 w - - 0 1", KnightNearEnemyOpening, 2},
    {"KnightNearEnemyOpeningAtPly19", "7k/6p1/5p2/1p6/3N4/8/8/K7 w - - 0 1", KnightNearEnemyOpening, 2, 1, 19},
    {"KnightNearEnemyNotInOpening", "7k/6p1/5p2/1p6/3N4/8/8/K7 w - - 0 1", KnightNearEnemy, 0},
    {"KnightNearEnemyAtPly20", "7k/6p1/5p2/1p6/3N4/8/8/K7 w - - 0 1", KnightNearEnemy, 2, 1, 20},
    {"KnightNearEnemyOpeningEndsAtPly20", "7k/6p1/5p2/1p6/3N4/8/8/K7 w - - 0 1", KnightNearEnemyOpening, 0, 1, 20},
    {"KnightNearEnemyInTheCorner", "7k/8/8/8/8/1p6/8/N6K w - - 0 1", KnightNearEnemyOpening, 1},
    {"KnightNearEnemyNoWrap", "7k/8/8/p7/7N/p7/8/K7 w - - 0 1", KnightNearEnemyOpening, 0},
    {"KnightOutpost", "7k/8/8/4N3/3p4/8/8/K7 w - - 0 1", KnightOutpost, 1},
    {"KnightOutpostPawnCanAttack", "7k/8/3p4/4N3/8/8/8/K7 w - - 0 1", KnightOutpost, 0},
    {"KnightOutpostNotAgainstMaterial", "3qr2k/8/8/4N3/3p4/8/8/K7 w - - 0 1", KnightOutpost, 0},
    {"BlackKnightOutpost", "7k/8/8/4P3/3n4/8/8/K7 w - - 0 1", KnightOutpost, -1},
    {"OutpostBesidePawnOnItsRank", "7k/8/8/3pN3/8/8/8/K7 w - - 0 1", KnightOutpost, 1},
    {"BlackOutpostBesidePawnOnItsRank", "7k/8/8/8/2Pn4/8/8/K7 w - - 0 1", KnightOutpost, -1},
    {"KnightKingDistance", "7k/8/8/8/8/8/8/N3K3 w - - 0 1", KnightKingDistance, 4},
    {"KnightKingDistanceBothSides", "6nk/8/8/8/8/8/8/N3K3 w - - 0 1", KnightKingDistance, 4 - 1},

    // Threatened pieces.
    {"KnightAttackedByRookThoughDefended", "3r3k/8/8/8/3N4/2P5/8/K7 w - - 0 1", HangingPieceEndgame, 1},
    {"HangingOutsideTheEndgameIsOther", "3r3k/8/8/8/3N4/2P5/8/K7 w - - 0 1", HangingPiece, 0},
    {"HangingAgainstMaterial", "1q1r3k/8/8/8/3N4/2P5/8/K7 w - - 0 1", HangingPiece, 1},
    {"HangingAgainstMaterialNotEndgame", "1q1r3k/8/8/8/3N4/2P5/8/K7 w - - 0 1", HangingPieceEndgame, 0},
    {"OnlyTheUndefendedKnightHangs", "7k/8/4n3/8/3N4/2P5/8/K7 w - - 0 1", HangingPieceEndgame, -1},
    {"UndefendedKnightNextToKing", "4k3/4N3/8/8/8/8/8/K7 b - - 0 1", HangingPieceEndgame, 1},
    {"DefendedQueenNextToKing", "4k3/4Q3/8/8/8/8/4R3/K7 b - - 0 1", HangingPieceEndgame, 0},
    {"DefendedRookAttackedByBishop", "7k/8/8/8/8/2b5/3R4/3R3K w - - 0 1", HangingPieceEndgame, 1},
    {"DefendedRookAttackedByQueen", "7k/8/8/8/8/3q4/3R4/3R3K w - - 0 1", HangingPieceEndgame, 0},
    {"UndefendedQueenAttackedByRook", "7k/8/8/8/8/3q4/3R4/3R3K w - - 0 1", HangingPiece, -1},
    {"DefendedQueenAttackedByRook", "3rk3/8/8/8/3Q4/2P5/8/7K w - - 0 1", HangingPieceEndgame, 1},
    {"BlackKnightAttackedByPawn", "7k/8/8/1p6/n7/1P6/8/K7 w - - 0 1", HangingPieceEndgame, -1},
    {"WhiteKnightAttackedByPawn", "7k/8/6p1/7N/6P1/8/8/K7 w - - 0 1", HangingPieceEndgame, 1},
    {"PawnDoesNotAttackBackwards", "7k/8/8/1P6/n7/8/8/K7 w - - 0 1", HangingPieceEndgame, 0},
    {"PawnDoesNotAttackAcrossTheEdge", "7k/8/8/8/n7/8/7P/K7 w - - 0 1", HangingPieceEndgame, 0},

    // Pinned pieces.
    {"PinnedOnFile", "4r2k/8/8/8/4N3/8/8/4K3 w - - 0 1", PinnedPieceEndgame, 1},
    {"PinnedOnFileNotOutsideEndgame", "4r2k/8/8/8/4N3/8/8/4K3 w - - 0 1", PinnedPiece, 0},
    {"PinnedAgainstMaterial", "q3r2k/8/8/8/4N3/8/8/4K3 w - - 0 1", PinnedPiece, 1},
    {"PinnedAgainstMaterialNotEndgame", "q3r2k/8/8/8/4N3/8/8/4K3 w - - 0 1", PinnedPieceEndgame, 0},
    {"PinnedByBishop", "7k/8/8/1b6/8/3N4/8/5K2 w - - 0 1", PinnedPieceEndgame, 1},
    {"PinnedByQueenOnDiagonal", "7k/8/8/1q6/8/3N4/8/5K2 w - - 0 1", PinnedPieceEndgame, 1},
    {"RookDoesNotPinOnDiagonal", "7k/8/8/1r6/8/3N4/8/5K2 w - - 0 1", PinnedPieceEndgame, 0},
    {"BishopDoesNotPinOnFile", "4b2k/8/8/8/4N3/8/8/4K3 w - - 0 1", PinnedPieceEndgame, 0},
    {"OwnPieceBehindIsNoPin", "4r2k/8/8/4R3/4N3/8/8/4K3 w - - 0 1", PinnedPieceEndgame, 0},
    {"BlackPinned", "4k3/8/8/4n3/8/8/8/4R2K w - - 0 1", PinnedPieceEndgame, -1},

    // Attackers of the king.
    {"CheckByRook", "4r2k/8/8/8/8/8/8/4K3 w - - 0 1", KingAttacker, 1},
    {"DoubleCheck", "4r2k/8/8/8/8/3n4/8/4K3 w - - 0 1", KingAttacker, 2},
    {"CheckByPawn", "7k/8/8/8/8/8/3p4/4K3 w - - 0 1", KingAttacker, 1},
    {"TwoPawnsReadAsOneRook", "7k/8/8/8/8/8/3p1p2/4K3 w - - 0 1", KingAttacker, 1},
    {"QueenAndKnight", "4q2k/8/8/8/8/3n4/8/4K3 w - - 0 1", KingAttacker, 2},
    {"RookAndBishop", "4r2k/8/8/b7/8/8/8/4K3 w - - 0 1", KingAttacker, 2},
    // Set-up positions beyond a real double check: two of a kind count twice.
    {"TwoRooks", "4r2k/8/8/8/8/8/8/r3K3 w - - 0 1", KingAttacker, 2},
    {"TwoKnights", "7k/8/8/8/8/3n1n2/8/4K3 w - - 0 1", KingAttacker, 2},
    {"BlackInCheck", "4k3/8/8/8/8/8/8/4R2K b - - 0 1", KingAttacker, -1},
    {"NoCheck", "4k3/8/8/8/8/8/8/3R3K b - - 0 1", KingAttacker, 0},

    // King shelter of a castled king, the opponent's queen standing for full scale.
    {"ShelterIntact", "q5k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", ShieldPawnMissing, 0, 1, 0, FullScale},
    {"ShelterAdvancedOne", "q5k1/5ppp/8/8/8/7P/5PP1/6K1 w - - 0 1", ShieldPawnAdvancedOne, 1, 1, 0, FullScale},
    {"ShelterAdvancedMore", "q5k1/5ppp/8/8/7P/8/5PP1/6K1 w - - 0 1", ShieldPawnAdvancedMore, 1, 1, 0, FullScale},
    {"ShelterMissing", "q5k1/5ppp/8/8/8/8/5PP1/6K1 w - - 0 1", ShieldPawnMissing, 1, 1, 0, FullScale},
    {"ShelterTwoMissing", "q5k1/5ppp/8/8/8/8/5P2/6K1 w - - 0 1", ShieldPawnMissing, 2, 1, 0, FullScale},
    {"ShelterNoEnemyPawn", "q5k1/5pp1/8/8/8/8/5PPP/6K1 w - - 0 1", ShieldNoEnemyPawn, 1, 1, 0, FullScale},
    {"ShelterEnemyPawnNear", "q5k1/5pp1/8/8/8/7p/5PPP/6K1 w - - 0 1", ShieldEnemyPawnNear, 1, 1, 0, FullScale},
    {"ShelterEnemyPawnFar", "q5k1/5pp1/8/8/7p/8/5PPP/6K1 w - - 0 1", ShieldEnemyPawnFar, 1, 1, 0, FullScale},
    // The third file counts half, truncated towards zero: -25 / 2 = -12.
    {"ShelterThirdFileHalf", "q5k1/5ppp/8/8/8/8/6PP/6K1 w - - 0 1", ShieldPawnMissing, 1, 2, 0, FullScale},
    {"ShelterThirdFileTruncates", "q5k1/5ppp/8/8/8/8/6PP/6K1 w - - 0 1", ShieldPawnMissing, 0, 1, 0, FullScale},
    {"ShelterThirdFileTruncatesDown", "q5k1/5ppp/8/8/8/8/6PP/6K1 w - - 0 1", ShieldPawnMissing, -1, -1, 0, FullScale},
    {"ShelterQueenside", "1k5q/ppp5/8/8/8/8/1PP5/1K6 w - - 0 1", ShieldPawnMissing, 1, 1, 0, FullScale},
    {"ShelterQueensideThirdFile", "1k5q/ppp5/8/8/8/8/PP6/1K6 w - - 0 1", ShieldPawnMissing, 1, 2, 0, FullScale},
    {"ShelterKingOnC", "2k4q/ppp5/8/8/8/8/1PP5/2K5 w - - 0 1", ShieldPawnMissing, 1, 1, 0, FullScale},
    {"ShelterKingOnF", "q4k2/5ppp/8/8/8/8/5PP1/5K2 w - - 0 1", ShieldPawnMissing, 1, 1, 0, FullScale},
    {"ShelterQueensideThirdFileTruncates", "1k5q/ppp5/8/8/8/8/PP6/1K6 w - - 0 1", ShieldPawnMissing, 0, 1, 0, FullScale},
    {"BlackShelterAdvancedOne", "6k1/5pp1/7p/8/8/8/5PPP/Q5K1 w - - 0 1", ShieldPawnAdvancedOne, -1, 1, 0, FullScale},
    {"BlackShelterEnemyPawnNear", "6k1/5ppp/7P/8/8/8/5PP1/Q5K1 w - - 0 1", ShieldEnemyPawnNear, -1, 1, 0, FullScale},
    {"BlackShelterEnemyPawnFar", "6k1/5ppp/8/7P/8/8/5PP1/Q5K1 w - - 0 1", ShieldEnemyPawnFar, -1, 1, 0, FullScale},
    {"NoShelterInTheEndgame", "q5k1/5ppp/8/8/8/8/5PP1/6K1 w - - 0 1", ShieldPawnMissing, 0, 1, 0, 1000},
    {"KingOpenCentre", "q6k/8/8/8/8/8/8/4K3 w - - 0 1", KingOpenFile, 3, 1, 0, FullScale},
    {"KingOpenCentrePawnOnE", "q6k/4p3/8/8/8/8/8/4K3 w - - 0 1", KingOpenFile, 2, 1, 0, FullScale},
    {"KingOpenCentreOnD", "q6k/8/8/8/8/8/2P5/3K4 w - - 0 1", KingOpenFile, 2, 1, 0, FullScale},
    {"KingInCentreHasNoShelter", "q6k/8/8/8/8/8/8/4K3 w - - 0 1", ShieldPawnMissing, 0, 1, 0, FullScale},
    {"BlackKingOpenCentre", "4k3/8/8/8/8/8/8/Q6K w - - 0 1", KingOpenFile, -3, 1, 0, FullScale},
};

class Term : public testing::TestWithParam<TermCase> {};

TEST_P(Term, AppearsWithItsMultiplicity)
{
    const TermCase& c = GetParam();
    EvaluationParameters base;
    if (c.queenValue)
        base.queenValue = c.queenValue;
    EvaluationParameters nudged = base;
    nudged.setTunable(c.index, base.getTunable(c.index) + c.step);
    ASSERT_EQ(nudged.getTunable(c.index), base.getTunable(c.index) + c.step) << "step leaves the range";
    EXPECT_EQ(whiteScore(c.fen, nudged, c.historyCount) - whiteScore(c.fen, base, c.historyCount), c.delta);
}

INSTANTIATE_TEST_SUITE_P(Positions, Term, testing::ValuesIn(termCases), CaseName());

// The king's table value and shelter scale with the opponent's piece material
// over 3100, truncated towards zero, and give way to the endgame table at
// 1000. A king on e1 with the d, e and f files open has -30 of shelter.
TEST(Evaluation, KingShelterScalesWithOpposingMaterial)
{
    struct Case {
        int queenValue;
        int shelter;
    };
    const Case cases[] = {{1000, 0}, {1001, -9}, {1550, -15}, {3100, -30}, {3101, -30}, {4650, -45}};
    for (const Case& c : cases) {
        EvaluationParameters open;
        open.queenValue = c.queenValue;
        EvaluationParameters closed = open;
        closed.kingOpenFile = 0;
        const char* fen = "q6k/8/8/8/8/8/8/4K3 w - - 0 1";
        EXPECT_EQ(whiteScore(fen, open) - whiteScore(fen, closed), c.shelter) << "queen " << c.queenValue;
    }
}

// At 1000 the king stands on its endgame table (e1: 30); at 1001 on the
// middlegame table (0) plus the open files, -30 * 1001 / 3100 = -9.
TEST(Evaluation, KingTableSwitchesAtTheThreshold)
{
    const char* fen = "q6k/8/8/8/8/8/8/4K3 w - - 0 1";
    EvaluationParameters weights;
    weights.queenValue = 1000;
    EXPECT_EQ(whiteScore(fen, weights), 30 - 1000);
    weights.queenValue = 1001;
    EXPECT_EQ(whiteScore(fen, weights), -9 - 1001);
}

TEST(Evaluation, PieceValuesAndWeightsAreCopied)
{
    EvaluationParameters weights;
    weights.rookValue = 600;
    weights.isolatedPawn[4] = -33;
    auto evaluation = std::make_unique<Evaluation>(weights);
    weights.rookValue = 1;
    weights.isolatedPawn[4] = 0;
    const int expected[6] = {100, 330, 330, 600, 980, 0};
    for (int type = Pawn; type <= King; ++type)
        EXPECT_EQ(evaluation->pieceValues[type], expected[type]);
    EXPECT_EQ(evaluation->isolatedByFile[4], -33);
    // The lone e-pawn scores with the copy: 60 with -20 for isolation.
    EXPECT_EQ(evaluation->evaluate(*boardFrom("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1")), 60 - 13);
}

// Nothing carries from one call to the next, and the board is left alone.
TEST(Evaluation, RepeatedCallsAgreeAndLeaveTheBoard)
{
    auto evaluation = std::make_unique<Evaluation>(EvaluationParameters());
    auto kiwipete = boardFrom(symmetryFens[1]);
    auto lonePawn = boardFrom("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    const std::string fen = kiwipete->toFen();
    const int first = evaluation->evaluate(*kiwipete);
    EXPECT_EQ(evaluation->evaluate(*lonePawn), 60);
    EXPECT_EQ(evaluation->evaluate(*kiwipete), first);
    EXPECT_EQ(kiwipete->toFen(), fen);
}

// ---------------------------------------------------------------------------
// vrnbench eval.

struct BenchRun {
    std::string output;
    int status;
};

BenchRun runBench(const std::string& arguments)
{
    const std::string command = std::string(VRNBENCH_PROGRAM) + " " + arguments + " 2>/dev/null";
    BenchRun run{"", -1};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string lastLine(const std::string& text)
{
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return "";
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(VrnbenchEval, PrintsTheScoreForTheSideToMove)
{
    BenchRun start = runBench("eval");
    EXPECT_EQ(start.status, 0);
    EXPECT_EQ(lastLine(start.output), "eval 0");
    BenchRun e4 = runBench("eval 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1'");
    EXPECT_EQ(e4.status, 0);
    EXPECT_EQ(lastLine(e4.output), "eval -53");
    BenchRun split = runBench("eval 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(lastLine(split.output), "eval 60");
}

TEST(VrnbenchEval, EvaluatesWithTheWeightsOfAFile)
{
    const std::string fen = "r1bq1rk1/pp3ppp/2n1p3/3p4/1bPP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9";
    // Every weight at the end of its range away from zero.
    EvaluationParameters weights;
    for (const Tunable& tunable : tunables)
        tunable.field(weights) = tunable.low < 0 ? tunable.low : tunable.high;
    const std::string path = ::testing::TempDir() + "vrnbench-eval-weights.txt";
    ASSERT_EQ(writeWeightsFile(path, weights), "");
    Board board;
    ASSERT_TRUE(board.loadFen(fen));
    const int expected = std::make_unique<Evaluation>(weights)->evaluate(board);
    ASSERT_NE(expected, std::make_unique<Evaluation>(EvaluationParameters())->evaluate(board));
    EXPECT_EQ(lastLine(runBench("eval '" + fen + "' --weights " + path).output), "eval " + std::to_string(expected));
    EXPECT_EQ(lastLine(runBench("--weights " + path + " eval '" + fen + "'").output), "");
    EXPECT_NE(runBench("eval --weights " + path + ".none").status, 0);
    EXPECT_NE(runBench("eval --weights").status, 0);
}

TEST(VrnbenchEval, RejectsABadFen)
{
    for (const char* fen : {"'4k3/8/8 w - -'", "'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -'",
                            "'4k3/8/8/8/8/8/8/8 w - -'"}) {
        BenchRun run = runBench(std::string("eval ") + fen);
        EXPECT_NE(run.status, 0) << fen;
        EXPECT_EQ(run.output.find("eval "), std::string::npos) << fen;
    }
}

} // namespace
} // namespace vrnchess
