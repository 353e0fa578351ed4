/*
 * Turns a position into a game result: standingState looks for a legal move first, then holds the
 * repetition and progress counts against their limits, and gameResultText renders a state as text.
 */
#include "vrnchess/engine/game_state.h"

#include "vrnchess/movegen/move_generator.h"

namespace vrnchess {

std::string gameResultText(GameState state)
{
    switch (state) {
    case DrawByRepetition: return "1/2-1/2 {Draw by repetition}\n";
    case Stalemate: return "1/2-1/2 {Stalemate}\n";
    case BlackResigns: return "1-0 {Black resigns}\n";
    case WhiteMates: return "1-0 {White mates}\n";
    case WhiteResigns: return "0-1 {White resigns}\n";
    case BlackMates: return "0-1 {Black mates}\n";
    case DrawByFiftyMoveRule: return "1/2-1/2 {Draw by fifty move rule}\n";
    case InProgress: break;
    }
    return "";
}

int countRepetitions(const Board& board)
{
    // The position on the board counts as one, so two equal keys in the history make 3, the draw
    // threshold of standingState.
    int count = 1;
    for (int i = 0; i < board.historyCount; ++i)
        if (board.history[i].hash == board.key)
            ++count;
    return count;
}

int pliesSinceProgress(const Board& board) { return board.halfMoveClock; }

GameState standingState(Board& board)
{
    MoveList moves;
    generateMoves(board, moves);
    if (moves.count == 0) {
        if (!board.inCheck())
            return Stalemate;
        // The side to move is the one mated: White to move gives BlackMates.
        return board.sideToMove == White ? BlackMates : WhiteMates;
    }
    if (countRepetitions(board) >= 3)
        return DrawByRepetition;
    if (pliesSinceProgress(board) >= FiftyMoveRulePlies)
        return DrawByFiftyMoveRule;
    return InProgress;
}

} // namespace vrnchess
