#include "vrnchess/engine/engine.h"

#include "vrnchess/movegen/move_generator.h"

#include <algorithm>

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
        this->clearHashTable();
}

void Engine::setThreads(int count)
{
    helpers.reset();
    search->sharedTable = nullptr;
    search->busyPositions = nullptr;
    search->completedDepth = nullptr;
    sharedTable.reset();
    if (count <= 1)
        return;
    // A failure from here on leaves the single-threaded search.
    auto table = std::make_unique<SharedHashTable>(std::max<std::uint32_t>(search->hashTable->entryCount, 1));
    auto team = std::make_unique<SearchHelpers>(count - 1, search->evaluation->parameters, *table);
    sharedTable = std::move(table);
    search->sharedTable = sharedTable.get();
    helpers = std::move(team);
    search->busyPositions = &helpers->busyPositions();
    search->completedDepth = &helpers->completedDepth();
}

void Engine::resizeHashTable(std::uint32_t slots)
{
    auto table = std::make_unique<HashTable>(slots);
    std::unique_ptr<SharedHashTable> shared;
    if (helpers)
        shared = std::make_unique<SharedHashTable>(std::max<std::uint32_t>(slots, 1));
    // Both allocated before either is replaced: a failure changes nothing.
    search->hashTable = std::move(table);
    if (helpers) {
        helpers->useTable(*shared);
        search->sharedTable = shared.get();
        sharedTable = std::move(shared);
    }
}

void Engine::clearHashTable()
{
    search->hashTable->clear();
    if (sharedTable)
        sharedTable->clear();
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
