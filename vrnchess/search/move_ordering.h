#pragma once

#include "vrnchess/board/move.h"

#include <cstdint>

namespace vrnchess {

// Process-wide history of quiet successes: [colour][from][to], raised by the
// remaining depth of every node whose alpha a move raised. Never cleared by
// the engine itself; shared by every Search of the process.
inline std::int32_t historyScore[2][64][64];

void clearHistoryScores();

// Negative puts `a` first, positive `b`; never 0. Not a consistent order:
// ties are broken at random and some ties mark both moves with value -1,
// which changes how they compare afterwards.
int compareMoves(Move& a, Move& b);

// Sorts list entries [0, count) with compareMoves. Merge sort: it terminates
// and stays in bounds whatever the comparator answers.
void sortMoves(Move* moves, int count);

} // namespace vrnchess
