#include "vrnchess/engine/engine.h"

#include "vrnchess/movegen/move_generator.h"

namespace vrnchess {

Engine::Engine() : Engine(EvaluationParameters{}) {}

Engine::Engine(const EvaluationParameters& parameters)
    : search(std::make_unique<Search>(parameters)), board(std::make_unique<Board>())
{
}

void Engine::newGame(bool clearHashTable)
{
    gameState = InProgress;
    board->resetBoard();
    if (clearHashTable)
        search->hashTable->clear();
}

Reply Engine::reply(int timeLimit, int depthLimit)
{
    const GameState standing = standingState(*board);
    if (standing == DrawByRepetition || standing == DrawByFiftyMoveRule) {
        gameState = standing;
        Move none{};
        none.color = board->sideToMove;
        return {none, standing};
    }
    const Move move = think(timeLimit, depthLimit);
    return {move, gameState};
}

void Engine::takeBack(int plies)
{
    for (; plies > 0 && board->historyCount > 0; --plies)
        board->unmakeMove();
    gameState = standingState(*board);
}

GameState Engine::classifyResult(const Move& move)
{
    const int mover = board->sideToMove;
    if (move.isNone()) {
        // No legal move at the root.
        if (board->inCheck())
            return mover == White ? BlackMates : WhiteMates;
        return Stalemate;
    }
    board->makeMove(move);
    MoveList replies;
    generateMoves(*board, replies);
    GameState state = InProgress;
    if (replies.count == 0)
        state = board->inCheck() ? (mover == White ? WhiteMates : BlackMates) : Stalemate;
    else if (countRepetitions() >= 3)
        state = DrawByRepetition;
    else if (pliesSinceProgress(*board) >= 100)
        state = DrawByFiftyMoveRule;
    board->unmakeMove();
    if (state == InProgress && move.value <= -MateFound)
        state = mover == White ? WhiteResigns : BlackResigns;
    return state;
}

} // namespace vrnchess
