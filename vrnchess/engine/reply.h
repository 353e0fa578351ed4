#pragma once

#include "vrnchess/board/move.h"
#include "vrnchess/engine/game_state.h"

namespace vrnchess {

// What the game does after the engine's turn: every front end acts on this
// and none works a game end out for itself.
//
//   InProgress          show the move and play it
//   mate, stalemate,    show the move, play it, announce the result; with no
//   repetition, fifty   move to show (no legal move, or a draw that already
//                       stood on the board) only announce the result
//   resignation         show the move given up on, do not play it, announce
struct Reply {
    Move move;                 // the no-move value when there is none to show
    GameState state = InProgress;

    bool showsMove() const { return !move.isNone(); }
    bool playsMove() const { return showsMove() && !isResignation(state); }
    bool endsGame() const { return state != InProgress; }

    bool operator==(const Reply&) const = default;
};

} // namespace vrnchess
