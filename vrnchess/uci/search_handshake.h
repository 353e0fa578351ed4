#pragma once

#include "vrnchess/uci/clock_watch.h"
#include "vrnchess/uci/ponder_clock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vrnchess {

class Engine;

// The hand-shake of one search between the input thread, which reads
// `stop` and `ponderhit`, and the think thread, which answers: the answer
// waits for `stop` when the `go` asked for it and, while pondering, for the
// `ponderhit` that puts the search on its `go`'s clock; a watch ends the
// think at its hard limit.
class SearchHandshake {
public:
    explicit SearchHandshake(Engine& thinking);
    ~SearchHandshake() { stop(); }
    SearchHandshake(const SearchHandshake&) = delete;
    SearchHandshake& operator=(const SearchHandshake&) = delete;

    // On the input thread before the think starts: whether its answer waits
    // for `stop` once off pondering, its ponder clock, and the hard limit
    // of its think (NoTimeLimit: none).
    void begin(bool waitForStop, const PonderClock& clock, std::int64_t hardMilliseconds);
    // The think runs on the input thread after all, which reads no `stop`
    // while it searches: its answer waits for nothing. end() follows it.
    void onInputThread();
    // After a think on the input thread.
    void end();

    // On the think thread once the think has chosen: returns when it may
    // answer. `mateFound`: a `go mate` whose mate is found waits for no stop.
    void waitToAnswer(bool mateFound);
    // On the think thread after each completed iteration of exact score:
    // ends the think whose ponder was hit and whose clock allows no other.
    void iterationDone();

    // `ponderhit`: the search goes on as a search on its `go`'s clock. One
    // that does not ponder ends as at `stop`.
    void ponderHit();
    // Ends a running search at once; returns after its answer.
    void stop();

private:
    Engine& engine;
    ClockWatch clock;
    std::mutex mutex;
    std::condition_variable signal;
    bool searching = false; // a search was started and has not been stopped
    bool stopped = false;   // `stop` (or its like) came
    // Under the mutex, like `stopped`: the running search's `go` waits for
    // `stop` once off pondering, and its ponder clock.
    bool waitForStop = false;
    PonderClock ponder;
};

} // namespace vrnchess
