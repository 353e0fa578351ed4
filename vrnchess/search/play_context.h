#pragma once

#include "vrnchess/board/move.h"
#include "vrnchess/board/random.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vrnchess {

// A bounded history score moved by `change`, scaled by how far it still is
// from the bound it moves towards, so that old successes fade. 64 bits: a
// score the classic rule has grown may be far beyond the bound; the clamp
// holds what rounding would let one past it.
template <class Score>
void addWithGravityTo(Score& h, int change, int bound)
{
    const std::int64_t moved = std::int64_t{h} + change - std::int64_t{h} * std::abs(change) / bound;
    h = static_cast<Score>(std::clamp<std::int64_t>(moved, -bound, bound));
}

// How a quiet move has done after one given earlier move of the line, by
// the move's piece type and destination; its colour follows from the row's.
struct PieceSquareScores {
    std::int16_t scores[6][64];
};

// The continuation history of the scaling search: quiet successes in reply
// to a move, [the opponent's last move or the side's own move before it]
// [that move's piece, colour * 6 + type][its destination], then the reply's
// piece type and destination. It tells apart what the butterfly history
// lumps together from every position: the answer to this particular
// threat. A row holds the replies of one colour only, which keeps it to a
// dozen cache lines. Moved by the gravity rule.
struct ContinuationHistory {
    PieceSquareScores after[2][12][64];

    // `back` 1 for the opponent's last move, 2 for the side's own before it.
    PieceSquareScores& row(int back, const Move& earlier)
    {
        return after[back - 1][earlier.color * 6 + earlier.pieceType][earlier.to];
    }
};

// The continuation rows a position's quiet moves are scored by: after the
// opponent's last move and after the side's own move before it; null where
// the line has no such move (or it was a null move).
struct FollowedMoves {
    PieceSquareScores* rows[2] = {nullptr, nullptr};

    int scoreOf(const Move& m) const
    {
        int s = 0;
        for (const PieceSquareScores* r : rows)
            if (r)
                s += r->scores[m.pieceType][m.to];
        return s;
    }
};

// History of quiet successes: [colour][from][to]. The classic rule raises
// it, without bound, by the remaining depth of every node whose alpha a
// move raised; the scaling search's moves it both ways within a bound
// (addWithGravity), and keeps the continuation history beside it. Never
// cleared by the engine itself.
struct HistoryTable {
    void clear()
    {
        std::memset(scores, 0, sizeof scores);
        std::memset(static_cast<void*>(continuation.get()), 0, sizeof *continuation);
    }

    // Under the scaling search's gravity rule scores stay within this bound
    // either way: each change is scaled by how far the score still is from
    // the bound it moves towards.
    static constexpr int GravityBound = 16384;
    void addWithGravity(int color, int from, int to, int change)
    {
        addWithGravityTo(scores[color][from][to], change, GravityBound);
    }

    std::int32_t scores[2][64][64] = {};
    // On the heap: over a megabyte, and a line of play may live on a
    // thread's stack. Allocated once with the line, zeroed.
    std::unique_ptr<ContinuationHistory> continuation = std::make_unique<ContinuationHistory>();
};

// What the searches of one line of play share, and who plays the line owns:
// the move-ordering history and the generator. The console's context is
// shared by its Engine, the XBoard driver's thinks, the tuner and a test
// match on one core, so both carry from think to think and from game to
// game there (in a self-play game both Engines use it in turn). A line
// played at once with others owns its own: a test-match or tuner thread, an
// engine's think thread, a helper of a parallel think. Nothing in it is
// locked: one thread plays a line at a time.
struct PlayContext {
    HistoryTable history;
    RandomGenerator random;
};

} // namespace vrnchess
