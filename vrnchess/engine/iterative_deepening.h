#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/engine/helper_pool.h"
#include "vrnchess/search/hash_table.h"
#include "vrnchess/search/search.h"

#include <cstdint>

namespace vrnchess {

// What one iteration of a think came to, as the main thread reports it.
struct IterationOutcome {
    int depth = 0;
    int score = 0;
    Bound bound = Exact;
    // Cut off by the clock, a stop, the node limit or overtaking: it found
    // nothing, and the line is that of the last completed iteration.
    bool cutOff = false;
    // Completed by another thread of the think and taken as found there.
    bool adopted = false;
    int selectiveDepth = 0;
    // In a think of several lines, which one this is (1: the best); 0 in
    // a think of one line.
    int lineNumber = 0;
};

// The main thread's duties beside the search that every thread of a think
// does: it keeps the clock, reports every iteration and decides when the
// think ends. The helpers have none of them.
class MainThreadDuties {
public:
    virtual ~MainThreadDuties() = default;
    // The hard limit: the search is cut off there.
    virtual std::int64_t deadline() const = 0;
    // Told of every iteration, completed or not; false ends the think.
    virtual bool goOn(const IterationOutcome& outcome) = 0;
    // Asked after each completed depth: false ends the think there.
    virtual bool beginAnother() const = 0;
};

// How deep a thread deepens.
struct DeepeningLimits {
    int depth = MainSearchPlyLimit;
};

// The root's moves (only the chosen ones where some of them are legal) and
// its first move as the think's line until an iteration completes; node
// counts start again. False when there is nothing to search: no move, or a
// depth limit of 0.
bool setUpRoot(Search& search, Board& root, const DeepeningLimits& limits, MoveList& rootMoves);

// The iterative deepening of every thread of a think: the root set-up, the
// aspiration windows and their re-searches, and in a parallel think the
// iterations shared through `pool` (offered when completed, taken when
// another thread completed a depth first). `duties` is the main thread's;
// null on a helper. Returns with search.bestLine holding the line of the
// last iteration completed or taken (untouched when the root has no move
// or the depth limit is 0).
void deepen(Search& search, Board& root, HelperPool* pool, const DeepeningLimits& limits, MainThreadDuties* duties);

} // namespace vrnchess
