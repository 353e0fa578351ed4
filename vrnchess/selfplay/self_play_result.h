#pragma once

#include "vrnchess/engine/game_state.h"

namespace vrnchess {

enum class SelfPlayResult { None, Engine1Wins, Engine2Wins, Draw };

// Did the engine with this state (its last think's) lose? A mated engine
// reports its opponent's mate, a hopeless one its own resignation; an engine
// announcing its own mate has lost nothing.
bool hasLost(GameState state, bool playsWhite);

// The game's result from the states the two engines' last thinks left:
// a loss of engine 1 is looked at first, then one of engine 2, then a draw
// reported by either.
SelfPlayResult decideResult(GameState engine1State, GameState engine2State, bool engine1White);

} // namespace vrnchess
