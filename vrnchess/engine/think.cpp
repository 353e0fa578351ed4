#include "vrnchess/engine/engine.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/search/aspiration.h"

#include <algorithm>

namespace vrnchess {

Move Engine::think(int timeLimit, int depthLimit)
{
    ThinkLimits limits;
    limits.hardMilliseconds = timeLimit;
    limits.depth = depthLimit;
    return think(limits);
}

Move Engine::think(const ThinkLimits& limits)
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
    const int depthLimit = std::max(limits.depth, 1);
    AspirationWindow window;
    Move move{};
    const std::int64_t start = readClock();
    const std::int64_t deadline = start + limits.hardMilliseconds;
    s.nodeLimit = limits.nodes;
    depthReached = 1;
    int failedSearches = 0;
    if (helpers)
        helpers->start(*board, depthLimit);
    for (;;) {
        const int alpha = window.searchAlpha();
        const int beta = window.searchBeta();
        // A depth that another thread has already completed is taken as it
        // found it, and so is one completed while this thread searched it:
        // each depth in turn, as on one thread.
        const bool completedElsewhere =
            helpers && helpers->completedDepth().load(std::memory_order_relaxed) >= depthReached;
        if (!completedElsewhere)
            s.searchRoot(*board, depthReached, alpha, beta, deadline);
        SearchHelpers::Iteration done;
        if (completedElsewhere || s.overtaken)
            done = helpers->completed(depthReached);
        const bool adopted = done.depth != 0;
        if (adopted) {
            SearchHelpers::adopt(done, s);
            depthReached = done.depth;
        }
        move = s.bestLine[0];
        const int score = move.value;
        selectiveDepth = adopted ? done.selectiveDepth : s.selectiveDepth;
        const bool cutOff = !adopted && s.timedOut;
        const Bound bound = adopted ? Exact : score <= alpha ? UpperBound : score >= beta ? LowerBound : Exact;
        if (listener)
            listener->iterationDone({depthReached, score, readClock() - start, adopted ? 0 : s.nodes, thinkNodes(),
                                     selectiveDepth, s.bestLine, std::min<int>(s.bestLineShown, MaxPly), cutOff,
                                     bound});
        // The search sees a stop or the node count only every 1024 moves,
        // which a search answered from the table may never make.
        if (cutOff || s.stopRequested.load(std::memory_order_relaxed) || s.totalNodes >= limits.nodes)
            break;
        // Only a proven mate ends the deepening: a bound beyond a mate score
        // says only that the true score lies further out.
        if (bound == Exact && (score > MateFound || score < -MateFound))
            break;
        if (adopted) {
            window = AspirationWindow::around(score, depthReached);
        } else if (!window.record(score, depthReached)) {
            if (++failedSearches >= limits.researches) {
                window = AspirationWindow{};
                failedSearches = 0;
            }
            continue;
        } else if (helpers) {
            helpers->offer(s);
        }
        failedSearches = 0;
        if (depthReached >= depthLimit || readClock() - start >= limits.softMilliseconds)
            break;
        ++depthReached;
    }
    if (helpers)
        helpers->stop();
    s.nodeLimit = NoNodeLimit;
    // Also after the clock: the state must always be that of the move made.
    gameState = classifyResult(move);
    return move;
}

} // namespace vrnchess
