// The engine's turn in a game: what its reply shows, plays and announces,
// and the state it leaves, however the think ends.
#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vrnchess {
namespace {

void play(Board& board, const std::string& moves)
{
    std::istringstream words(moves);
    for (std::string word; words >> word;) {
        const Move move = moveFromText(board, word);
        ASSERT_FALSE(move.isNone()) << word;
        board.makeMove(move);
    }
}

// Knight and kings wander without capture and without a third occurrence of
// any position, so that only the fifty-move rule can end the game.
void wander(Board& board, int plies)
{
    for (int ply = 0; ply < plies; ++ply) {
        MoveList moves;
        generateMoves(board, moves);
        bool moved = false;
        for (int i = 0; i < moves.count && !moved; ++i) {
            if (moves.moves[i].isCapture)
                continue;
            board.makeMove(moves.moves[i]);
            if (countRepetitions(board) < 3)
                moved = true;
            else
                board.unmakeMove();
        }
        ASSERT_TRUE(moved) << "stuck after " << ply << " plies at " << board.toFen();
    }
}

constexpr const char* KnightAndKings = "7k/8/8/8/8/8/8/N6K w - - 0 1";

std::unique_ptr<Engine> engineAt(const char* fen)
{
    auto engine = std::make_unique<Engine>(testLine());
    engine->newGame(true);
    testLine().random.seed(7);
    EXPECT_TRUE(engine->position().loadFen(fen));
    return engine;
}

TEST(EngineReply, ActsOnTheThinkOrOnWhatStandsOnTheBoard)
{
    struct Case {
        const char* fen;
        const char* moves;
        GameState state;
        bool showsMove;
        bool playsMove;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", InProgress, true, true},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", WhiteMates, true, true},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "", WhiteMates, false, false},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", Stalemate, false, false},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "", BlackResigns, true, false},
        // The start position for the fourth time, White to move: drawn before any think.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", DrawByRepetition, false, false},
    };
    for (const Case& c : cases) {
        auto engine = engineAt(c.fen);
        play(engine->position(), c.moves);
        const std::string before = engine->position().toFen();
        const Reply reply = engine->reply(2000, 4);
        EXPECT_EQ(reply.state, c.state) << c.fen;
        EXPECT_EQ(engine->gameState, c.state) << c.fen;
        EXPECT_EQ(reply.showsMove(), c.showsMove) << c.fen;
        EXPECT_EQ(reply.playsMove(), c.playsMove) << c.fen;
        EXPECT_EQ(reply.endsGame(), c.state != InProgress) << c.fen;
        EXPECT_EQ(engine->position().toFen(), before) << "the reply leaves the board to its caller";
    }
}

TEST(EngineReply, FiftyMovesWithoutProgressEndTheGameBeforeOrByTheMove)
{
    auto engine = engineAt(KnightAndKings);
    Board& board = engine->position();
    wander(board, 99);
    MoveList captures;
    generateCaptures(board, captures);
    ASSERT_EQ(captures.count, 0) << board.toFen();

    // The hundredth ply is the engine's: any move it makes reaches the rule,
    // also when the clock cuts the think off in its first iterations.
    const Move move = engine->think(0, 40);
    EXPECT_TRUE(engine->mainSearch().iterationAborted());
    EXPECT_FALSE(move.isNone());
    EXPECT_EQ(engine->gameState, DrawByFiftyMoveRule) << moveToText(move);

    // Once the hundredth ply is on the board, the draw stands before any think.
    board.makeMove(move);
    const Reply standing = engine->reply(0, 40);
    EXPECT_EQ(standing.state, DrawByFiftyMoveRule);
    EXPECT_FALSE(standing.showsMove());

    // Taking a ply back gives the state of the position reached.
    engine->takeBack(1);
    EXPECT_EQ(engine->gameState, InProgress);
    EXPECT_EQ(board.historyCount, 99);
}

TEST(EngineReply, TakingBackAnEndGivesTheStateOfThePositionReached)
{
    auto engine = engineAt("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    Board& board = engine->position();
    play(board, "f2f3 e7e5 g2g4");
    const Reply mate = engine->reply(2000, 2);
    ASSERT_EQ(mate.state, BlackMates);
    board.makeMove(mate.move);
    engine->takeBack(1);
    EXPECT_EQ(engine->gameState, InProgress);
    EXPECT_EQ(board.historyCount, 3);
    // Back onto the mate, and beyond the start: as many plies as there are.
    board.makeMove(mate.move);
    engine->takeBack(0);
    EXPECT_EQ(engine->gameState, BlackMates);
    engine->takeBack(10);
    EXPECT_EQ(board.historyCount, 0);
    EXPECT_EQ(engine->gameState, InProgress);
}

} // namespace
} // namespace vrnchess
