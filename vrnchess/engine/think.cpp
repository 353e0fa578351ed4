#include "vrnchess/engine/engine.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/search/aspiration.h"

#include <algorithm>

namespace vrnchess {

Move Engine::think(int timeLimit, int depthLimit)
{
    Search& s = *search;
    // The root's moves decide what an interrupted first iteration returns
    // and whether there is anything to search at all.
    MoveList rootMoves;
    generateMoves(*board, rootMoves);
    if (rootMoves.count == 0) {
        Move none{};
        none.color = board->sideToMove;
        none.value = static_cast<std::int16_t>(board->inCheck() ? -MateScore : 0);
        depthReached = 0;
        selectiveDepth = 0;
        gameState = classifyResult(none);
        return none;
    }
    s.totalNodes = 0;
    s.bestLine[0] = rootMoves.moves[0];
    s.bestLine[0].value = 0;
    s.bestLineLength = 1;
    s.bestLineShown = 1;

    // With moves to choose from, at least one iteration runs: a zero limit
    // would otherwise return no move and claim a stalemate.
    if (depthLimit < 1)
        depthLimit = 1;
    AspirationWindow window;
    Move move{};
    const std::int64_t start = readClock();
    const std::int64_t deadline = start + timeLimit;
    depthReached = 1;
    while (depthReached <= depthLimit) {
        s.searchRoot(*board, depthReached, window.searchAlpha(), window.searchBeta(), deadline);
        move = s.bestLine[0];
        const int score = move.value;
        selectiveDepth = s.selectiveDepth;
        if (listener)
            listener->iterationDone({depthReached, score, readClock() - start, s.nodes, s.totalNodes,
                                     selectiveDepth, s.bestLine, std::min<int>(s.bestLineShown, MaxPly),
                                     s.timedOut != 0});
        if (s.timedOut)
            break;
        if (score > MateFound || score < -MateFound)
            break;
        if (window.record(score, depthReached))
            ++depthReached;
    }
    if (depthReached > depthLimit)
        --depthReached;
    // Also after the clock: the state must always be that of the move made.
    gameState = classifyResult(move);
    return move;
}

} // namespace vrnchess
