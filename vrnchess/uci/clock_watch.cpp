/*
 * Calls an action once when a deadline passes, from a thread that otherwise sleeps on a condition
 * variable. Arming, disarming and destruction change flags under one mutex and wake that thread,
 * which then reads them again.
 */
#include "vrnchess/uci/clock_watch.h"

#include <system_error>

namespace vrnchess {

ClockWatch::~ClockWatch()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
        armed = false;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

bool ClockWatch::arm(std::chrono::steady_clock::time_point deadline)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!thread.joinable()) {
            try {
                thread = std::thread(&ClockWatch::watch, this);
            } catch (const std::system_error&) {
                return false;
            }
        }
        due = deadline;
        armed = true;
    }
    changed.notify_all();
    return true;
}

void ClockWatch::disarm()
{
    std::unique_lock<std::mutex> lock(mutex);
    armed = false;
    changed.notify_all();
    // The action must not call this itself: it would wait for its own end.
    changed.wait(lock, [this] { return !acting; });
}

void ClockWatch::watch()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return quitting || armed; });
        if (quitting)
            return;
        const auto deadline = due;
        // True means a flag or the deadline changed, so the loop starts over; false means the
        // deadline passed with the watch still armed for it.
        if (changed.wait_until(lock, deadline, [&] { return quitting || !armed || due != deadline; }))
            continue;
        armed = false;
        acting = true;
        // Unlocked, so that arm does not block while the action runs.
        lock.unlock();
        action();
        lock.lock();
        acting = false;
        changed.notify_all();
    }
}

} // namespace vrnchess
