/*
 * Turns the states left by two engines into one match result, testing each engine for a loss from
 * its own side of the board.
 */
#include "vrnchess/selfplay/self_play_result.h"

namespace vrnchess {

bool hasLost(GameState state, bool playsWhite)
{
    if (playsWhite)
        return state == BlackMates || state == WhiteResigns;
    return state == WhiteMates || state == BlackResigns;
}

SelfPlayResult decideResult(GameState engine1State, GameState engine2State, bool engine1White)
{
    if (hasLost(engine1State, engine1White))
        return SelfPlayResult::Engine2Wins;
    // Engine 2 has the other colour, so the flag is negated.
    if (hasLost(engine2State, !engine1White))
        return SelfPlayResult::Engine1Wins;
    if (isDrawState(engine1State) || isDrawState(engine2State))
        return SelfPlayResult::Draw;
    return SelfPlayResult::None;
}

} // namespace vrnchess
