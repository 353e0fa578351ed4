/*
 * Replays the line against freshly generated moves, then takes back as many as it made.
 */
#include "vrnchess/search/legal_line.h"

#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/same_move.h"

namespace vrnchess {

int legalLineLength(Board& board, const Move* line, int length)
{
    int legal = 0;
    // A full history also ends the count, so a legal line can come out short.
    while (legal < length && board.historyCount < HistoryCapacity) {
        MoveList list;
        generateMoves(board, list);
        const Move* match = sameMoveIn(list, line[legal]);
        if (!match)
            break;
        board.makeMove(*match);
        ++legal;
    }
    for (int i = 0; i < legal; ++i)
        board.unmakeMove();
    return legal;
}

} // namespace vrnchess
