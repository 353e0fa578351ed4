#pragma once

#include "vrnchess/board/board.h"

#include <cstdint>
#include <string>

namespace vrnchess {

// How a game stands. The numbers are the ones the game records have always
// used; keep them.
enum GameState : std::int32_t {
    DrawByRepetition = 0,
    Stalemate = 1,
    BlackResigns = 2,
    WhiteMates = 3,
    WhiteResigns = 4,
    BlackMates = 5,
    DrawByFiftyMoveRule = 6,
    InProgress = 7,
};

// "1-0 {White mates}\n" and the like; empty for a game in progress.
std::string gameResultText(GameState state);

// A resignation is announced with the move the engine would have played,
// which is not made; every other end is decided by the move (or by the lack
// of one) and stands on the board.
constexpr bool isResignation(GameState state) { return state == BlackResigns || state == WhiteResigns; }

// Stalemate, repetition and the fifty-move rule.
constexpr bool isDrawState(GameState state)
{
    return state == DrawByRepetition || state == Stalemate || state == DrawByFiftyMoveRule;
}

// Occurrences of the current position in the game, the current one included.
int countRepetitions(const Board& board);

// Plies since the last capture or pawn move: the game's own, after the
// count of the FEN it was set up from.
int pliesSinceProgress(const Board& board);

// The end that stands on the board with its side to move: mated or
// stalemated first (a mate on the hundredth ply is a mate), then the third
// occurrence, then a hundred plies without progress. InProgress otherwise.
GameState standingState(Board& board);

} // namespace vrnchess
