#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/engine/iterative_deepening.h"
#include "vrnchess/search/search.h"

namespace vrnchess {

// The iterative deepening of a think that shows several best lines (UCI's
// MultiPV), on the main thread. Each depth searches the root once per line
// with the full window, every time without the root moves of the lines
// already found at that depth, so that each line's score is its move's own
// score at the depth and never a bound. The lines of a completed depth are
// reported best first, numbered from 1 (IterationOutcome::lineNumber), at
// most as many as the root has moves to choose from (see keepChosenMoves).
//
// Helpers of a parallel think deepen on their own meanwhile and help
// through the shared table; the main thread neither takes nor offers
// iterations, since theirs search every root move together.
//
// Returns with search.bestLine holding the first line shown last. A depth
// cut off after some of its lines shows those, its best; one cut off in its
// first line shows what the search keeps of a cut-off iteration.
void deepenLines(Search& search, Board& root, int lineCount, const DeepeningLimits& limits,
                 MainThreadDuties& duties);

} // namespace vrnchess
