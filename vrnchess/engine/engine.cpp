#include "vrnchess/engine/engine.h"
#include "vrnchess/movegen/move_generator.h"

namespace vrnchess {

std::string gameResultText(int state)
{
    switch (state) {
    case DrawByRepetition: return "1/2-1/2 {Draw by repetition}\n";
    case Stalemate: return "1/2-1/2 {Stalemate}\n";
    case BlackResigns: return "1-0 {Black resigns}\n";
    case WhiteMates: return "1-0 {White mates}\n";
    case WhiteResigns: return "0-1 {White resigns}\n";
    case BlackMates: return "0-1 {Black mates}\n";
    case DrawByFiftyMoveRule: return "1/2-1/2 {Draw by fifty move rule}\n";
    default: return "";
    }
}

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

int Engine::countRepetitions() const
{
    int count = 1;
    for (int i = 0; i < board->historyCount; ++i)
        if (board->history[i].hash == board->key)
            ++count;
    return count;
}

namespace {

// Plies since the last capture or pawn move, as far as the game's history reaches.
int pliesSinceProgress(const Board& board)
{
    int plies = 0;
    for (int i = board.historyCount - 1; i >= 0; --i, ++plies) {
        const Move& m = board.history[i].move;
        if (!board.history[i].isNullMove && (m.isCapture || m.pieceType == Pawn))
            break;
    }
    return plies;
}

} // namespace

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
