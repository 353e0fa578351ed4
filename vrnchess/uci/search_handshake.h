#pragma once

#include <condition_variable>
#include <mutex>

namespace vrnchess {

class Engine;

// The hand-shake of one search between the input thread, which reads
// `stop` and `ponderhit`, and the think thread, which answers: the answer
// waits for `stop` when the `go` asked for it and, while pondering, for the
// `ponderhit` that puts the search on its `go`'s clock (the engine's time
// manager keeps that clock).
class SearchHandshake {
public:
    explicit SearchHandshake(Engine& thinking) : engine(thinking) {}
    ~SearchHandshake() { stop(); }
    SearchHandshake(const SearchHandshake&) = delete;
    SearchHandshake& operator=(const SearchHandshake&) = delete;

    // On the input thread before the think starts: whether its answer waits
    // for `stop` once off pondering, and whether it ponders.
    void begin(bool waitForStop, bool pondering);
    // The think runs on the input thread after all, which reads no `stop`
    // while it searches: its answer waits for nothing. end() follows it.
    void onInputThread();
    // After a think on the input thread.
    void end();

    // On the think thread once the think has chosen: returns when it may
    // answer. `mateFound`: a `go mate` whose mate is found waits for no stop.
    void waitToAnswer(bool mateFound);

    // `ponderhit`: the search goes on as a search on its `go`'s clock. One
    // that does not ponder ends as at `stop`.
    void ponderHit();
    // Ends a running search at once; returns after its answer.
    void stop();

private:
    Engine& engine;
    std::mutex mutex;
    std::condition_variable signal;
    bool searching = false; // a search was started and has not been stopped
    bool stopped = false;   // `stop` (or its like) came
    // Under the mutex, like `stopped`: the running search's `go` waits for
    // `stop` once off pondering, and whether it ponders still.
    bool waitForStop = false;
    bool pondering = false;
};

} // namespace vrnchess
