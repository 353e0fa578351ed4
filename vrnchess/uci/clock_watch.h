#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vrnchess {

// Calls its action at a think's hard limit. The search looks at its deadline
// only in some nodes and can pass it by tens of ms, while a stop request
// ends it within 1024 moves. One thread for the session, started on first
// use and parked between thinks.
class ClockWatch {
public:
    explicit ClockWatch(std::function<void()> onDeadline) : action(std::move(onDeadline)) {}
    ~ClockWatch();
    ClockWatch(const ClockWatch&) = delete;
    ClockWatch& operator=(const ClockWatch&) = delete;

    // The action at `deadline` unless disarmed before. False when the watch's
    // thread cannot be started: nothing is watched then.
    bool arm(std::chrono::steady_clock::time_point deadline);
    // No action until the next arm; returns after an action under way.
    void disarm();

private:
    void watch();

    std::function<void()> action;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::steady_clock::time_point due;
    bool armed = false;
    bool acting = false;
    bool quitting = false;
};

} // namespace vrnchess
