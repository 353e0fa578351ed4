/*
 * Combines the end states reported by two engines into one result, looking for a loss first and
 * for a draw only after that.
 */
#include "vrnchess/tuning/self_play_result.h"

#include "vrnchess/engine/engine.h"

namespace vrnchess {

bool hasLost(int state, bool playsWhite)
{
    if (playsWhite)
        return state == BlackMates || state == WhiteResigns;
    return state == WhiteMates || state == BlackResigns;
}

bool isDrawState(int state)
{
    return state == DrawByRepetition || state == Stalemate || state == DrawByFiftyMoveRule;
}

SelfPlayResult decideResult(int engine1State, int engine2State, bool engine1White)
{
    if (hasLost(engine1State, engine1White))
        return SelfPlayResult::Engine2Wins;
    // Each engine is asked only whether it has lost, so a mate reported by the winner alone still
    // gives None.
    if (hasLost(engine2State, !engine1White))
        return SelfPlayResult::Engine1Wins;
    if (isDrawState(engine1State) || isDrawState(engine2State))
        return SelfPlayResult::Draw;
    return SelfPlayResult::None;
}

} // namespace vrnchess
