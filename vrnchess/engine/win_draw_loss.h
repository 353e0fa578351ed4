#pragma once

#include "vrnchess/board/board.h"

namespace vrnchess {

// Chances of the side to move, per mille, summing to 1000.
struct WinDrawLoss {
    int win = 0;
    int draw = 0;
    int loss = 0;

    bool operator==(const WinDrawLoss&) const = default;
};

// The material the model reads: pawn 1, knight and bishop 3, rook 5, queen
// 9, both sides (78 at the start).
int winDrawLossMaterial(const Board& board);

// What the search's score (centipawns, side to move; mate scores included)
// says of the game's result with `material` on the board: a logistic win
// chance 1 / (1 + exp((a - score) / b)) and the mirror loss chance, a and b
// growing linearly with the material. The constants are fitted to the
// results of the engine's own games (tools/wdl/wdl_fit.py).
WinDrawLoss winDrawLoss(int score, int material);

} // namespace vrnchess
