/*
 * Hands one job at a time to a single long-lived thread. run() waits out the job before, starts
 * the thread on first use and sets pending and working; idleLoop() runs the job unlocked and then
 * clears working, which releases wait(), the next run() and the destructor.
 */
#include "vrnchess/engine/think_thread.h"

#include <system_error>

namespace vrnchess {

ThinkThread::~ThinkThread()
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return !working; });
        quitting = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

bool ThinkThread::run(std::function<void()> job, std::string& error)
{
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return !working; });
    if (!thread.joinable()) {
        try {
            thread = std::thread(&ThinkThread::idleLoop, this);
        } catch (const std::system_error& failure) {
            error = failure.what();
            return false;
        }
    }
    pending = std::move(job);
    // Set by the caller, so that a wait() straight after run() cannot return before the thread has
    // woken.
    working = true;
    lock.unlock();
    wake.notify_all();
    return true;
}

void ThinkThread::wait()
{
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return !working; });
}

void ThinkThread::idleLoop()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return quitting || working; });
        if (!working)
            return;
        std::function<void()> job = std::move(pending);
        lock.unlock();
        job();
        lock.lock();
        working = false;
        idle.notify_all();
    }
}

} // namespace vrnchess
