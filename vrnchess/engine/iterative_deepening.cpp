#include "vrnchess/engine/iterative_deepening.h"

#include "vrnchess/engine/think_limits.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/same_move.h"
#include "vrnchess/search/aspiration.h"

#include <algorithm>

namespace vrnchess {

bool setUpRoot(Search& search, Board& root, const DeepeningLimits& limits, MoveList& rootMoves)
{
    generateMoves(root, rootMoves);
    keepChosenMoves(rootMoves, search.chosenRootMoves);
    search.totalNodes = 0;
    if (rootMoves.count == 0 || limits.depth < 1)
        return false;
    // The root's first move stands for the think until an iteration
    // completes, so that one cut off at once still has a move.
    search.bestLine[0] = rootMoves.moves[0];
    search.bestLine[0].value = 0;
    search.bestLineLength = 1;
    search.bestLineShown = 1;
    return true;
}

void deepen(Search& search, Board& root, HelperPool* pool, const DeepeningLimits& limits, MainThreadDuties* duties)
{
    MoveList rootMoves;
    if (!setUpRoot(search, root, limits, rootMoves))
        return;

    const std::int64_t deadline = duties ? duties->deadline() : readClock() + NoTimeLimit;
    AspirationWindow window;
    int depth = 1;
    for (;;) {
        const int alpha = window.searchAlpha();
        const int beta = window.searchBeta();
        // A depth that another thread has already completed is taken as it
        // found it, and so is one completed while this thread searched it:
        // each depth in turn, as on one thread.
        const bool completedElsewhere = pool && pool->completedDepth().load(std::memory_order_relaxed) >= depth;
        if (!completedElsewhere)
            search.searchRoot(root, depth, alpha, beta, deadline);
        HelperPool::Iteration done;
        if (completedElsewhere || search.overtaken())
            done = pool->completed(depth);
        IterationOutcome outcome;
        outcome.adopted = done.depth != 0;
        if (outcome.adopted) {
            HelperPool::adopt(done, search);
            depth = done.depth;
        }
        outcome.depth = depth;
        outcome.score = search.bestLine[0].value;
        outcome.selectiveDepth = outcome.adopted ? done.selectiveDepth : search.selectiveDepth();
        outcome.cutOff = !outcome.adopted && search.iterationAborted();
        outcome.bound = outcome.adopted          ? Exact
                        : outcome.score <= alpha ? UpperBound
                        : outcome.score >= beta  ? LowerBound
                                                 : Exact;
        if (duties ? !duties->goOn(outcome) : outcome.cutOff)
            return;
        // The search sees a stop only every 1024 moves, which a search
        // answered from the table may never make.
        if (search.stopRequested.load(std::memory_order_relaxed))
            return;
        // Only a proven mate ends the deepening: a bound beyond a mate score
        // says only that the true score lies further out.
        if (outcome.bound == Exact && (outcome.score > MateFound || outcome.score < -MateFound))
            return;
        // A depth that keeps failing its window is searched with the full
        // one after AspirationWindow::MaxFailsPerDepth fails, which ends it.
        if (outcome.adopted)
            window = AspirationWindow::around(outcome.score, depth);
        else if (!window.record(outcome.score, depth))
            continue;
        else if (pool)
            pool->offer(search);
        if (depth >= limits.depth || (duties && !duties->beginAnother()))
            return;
        ++depth;
    }
}

} // namespace vrnchess
