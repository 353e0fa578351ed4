#pragma once

#include "vrnchess/board/move.h"
#include "vrnchess/engine/think_limits.h"
#include "vrnchess/search/search_rules.h"

#include <cstdint>
#include <mutex>

namespace vrnchess {

// How long one move may take on a game clock, in milliseconds from the
// start of the think: past `soft` no new iteration begins, at `hard` the
// search is cut off.
struct ClockBudget {
    std::int64_t soft = 0;
    std::int64_t hard = 0;

    bool operator==(const ClockBudget&) const = default;
};

// `remaining` and `increment` of the side to move, `movesToGo` moves until
// the clock is filled again (0: the rest of the game), `overhead` what the
// interface and the pipes lose per move. The hard limit stays below a share
// of the clock after the overhead, so that however many moves follow, the
// clock never runs out; the increment, less the overhead lost on every
// move, is spent nearly in full, as it comes back with every move.
//
// A search that drops an iteration the clock cuts off, and begins one up to
// the soft limit, gets a soft limit well below the time the move is planned
// to take. One that keeps the cut iteration's move and forecasts whether an
// iteration fits (see iterationFits) loses little to the cut: its soft
// limit is the planned time itself, of which the forecast spends about all.
ClockBudget clockBudget(std::int64_t remaining, std::int64_t increment, std::int64_t movesToGo,
                        std::int64_t overhead, const SearchRules& rules);

// Whether an iteration begun `elapsed` ms into a think on a game clock is
// expected to end in its time, under rules.iterationForecast (always true
// without it). The next depth takes up to about as long as all the depths
// before it together, so it must end by the hard limit: none is begun past
// half of it. It should end near the soft limit (the time the move was
// planned to take): begun up to three fifths of it, the last iteration ends
// on average about there, since the next depth mostly takes less than all
// before it; and one that runs long and is cut off still gives its move.
bool iterationFits(const SearchRules& rules, std::int64_t elapsed, std::int64_t soft, std::int64_t hard);

// How much of the time planned for a move on a game clock a think spends,
// by how settled its best move is. A move that the last several
// iterations all chose rarely changes at the next depth: the time saved
// goes to later moves. A move just chosen, or a score that fell against
// the iteration before, says the search is still finding out what the
// position holds, and the next depth is worth more.
class BestMoveStability {
public:
    // Told of each completed iteration of the think, in order: its best
    // move and score.
    void record(const Move& best, int score);

    // Per cent of the planned time the think may spend before it begins no
    // further iteration: from 60 for a move several iterations kept up to
    // 200 for a new move with a falling score.
    int scalePercent() const;

    // The soft limit `planned` scaled so, never past the hard limit.
    std::int64_t softLimit(std::int64_t planned, std::int64_t hard) const;

    bool operator==(const BestMoveStability&) const = default;

private:
    int iterations = 0;
    Move best{};
    // Completed iterations in a row, after the one that chose the best move,
    // that kept it.
    int kept = 0;
    int score = 0;
    // How far the score fell at the last iteration (0 when it rose).
    int fall = 0;
};

// The clock of one think, every rule of it in one place: the fixed time of
// a move (the console's and XBoard's limit, UCI's movetime), the budget of
// a game clock with its soft and hard limits, the forecast of whether an
// iteration fits, the best move's stability, the forced move, and a ponder
// whose clock starts at the hit.
//
// A fixed time is spent to its end: every depth that the depth limit
// allows is begun, and the last one is cut off there. Only a game clock
// alone, with nothing else to limit the think (ThinkLimits::planByClock),
// spends more or less of its plan as the search rules see fit.
//
// Started by the thread that starts the think, then read by the think's
// own thread (the deadline, beginAnother, record) while a front end's input
// thread may tell it of a ponderhit: those are safe together.
class TimeManager {
public:
    // The clock of a think that starts at `now` (readClock) under `limits`,
    // searched by `rules`, from a root of `rootMoves` legal moves. While
    // limits.ponder, no limit runs until ponderHit.
    void start(const ThinkLimits& limits, const SearchRules& rules, std::int64_t now, int rootMoves);

    // Where the search is cut off, in readClock() milliseconds, as if the
    // think did not ponder (the search holds it off while it does); far
    // out where no time limits the think.
    std::int64_t deadline() const { return hardDeadline; }
    // The think's start, which its reports count time from.
    std::int64_t startTime() const { return started; }

    // A completed iteration's best move and score, the best line's.
    void record(const Move& best, int score);
    // Asked after each completed depth: whether another one begins at `now`.
    bool beginAnother(std::int64_t now);

    // The interface played the move pondered on: the clock runs from now
    // on, counted from the think's start. False when the think is to end at
    // once, as it would have at its last completed depth (the clock ran out
    // while it pondered, or its rules end it there, a forced move among
    // them).
    bool ponderHit(std::int64_t now);

private:
    bool beginAnotherLocked(std::int64_t now) const;

    mutable std::mutex mutex;
    SearchRules rules;
    std::int64_t started = 0;
    std::int64_t hardDeadline = 0;
    std::int64_t hard = NoTimeLimit; // from the start
    std::int64_t soft = NoTimeLimit; // from the start: the plan of a game clock
    bool onGameClock = false;
    bool byClock = false;
    bool forced = false;
    bool pondering = false;
    BestMoveStability stability;
};

} // namespace vrnchess
