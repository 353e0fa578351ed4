#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vrnchess {

// The thread a front end thinks on while it goes on reading its input. It
// starts with the first think and is then parked between thinks, as
// Stockfish's Thread::idle_loop parks its threads: the front end's searches
// all run on this one thread, in the one line of play its Engine keeps for
// it, so that the move-ordering history and the generator carry from one
// think to the next as they do for the console, which thinks on the main
// thread.
class ThinkThread {
public:
    ThinkThread() = default;
    // Waits for the job given last, then ends the thread.
    ~ThinkThread();
    ThinkThread(const ThinkThread&) = delete;
    ThinkThread& operator=(const ThinkThread&) = delete;

    // Runs `job` on the thread once the job given before has returned, and
    // returns at once. False, with the reason in `error`, when the thread
    // cannot be started: `job` does not run.
    bool run(std::function<void()> job, std::string& error);
    // Returns once the job given last has returned.
    void wait();

private:
    void idleLoop();

    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::function<void()> pending;
    bool working = false;
    bool quitting = false;
};

} // namespace vrnchess
