#pragma once

#include "vrnchess/search/play_context.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace vrnchess {

// Games or pairings started in the same second must not draw the same
// numbers: their places in a run are spread by a large odd constant, so two
// of them share a seed only if their start times differ by an unlikely
// 2^32-periodic amount.
inline constexpr std::uint32_t SeedSpacing = 2654435761u;

// Where a job plays: a slot is a line of play and a console of its own, and
// its line's history carries from one of its jobs to the next.
struct RunnerSlot {
    PlayContext& line;
    std::FILE* console;
    int index;
    // Jobs run at once, each slot on a thread of its own; false: one after
    // the other on the calling thread, in the caller's line when it gave one.
    bool atOnce;
};

// The text written to `buffer` since `start`; `start` moves past it.
std::string takeNewText(std::FILE* buffer, long& start);

// Jobs 0..jobs-1 played up to `threads` at once and committed on the calling
// thread strictly in job order, a finished job waiting for all before it, so
// that what a run leaves does not hang on which job finished first.
template <class Result>
struct OrderedRun {
    int jobs = 0;
    int threads = 1;
    // May `job` start once `committed` jobs are committed? Unset: always.
    // A job not ready is passed over for a later one that is.
    std::function<bool(int job, int committed)> ready;
    // On the calling thread just before `job` starts, for what it must read
    // as the commits so far left it.
    std::function<void(int job)> starting;
    // Plays `job` in `slot`: on a thread of the slot's own, or on the
    // calling thread when the jobs run one after the other.
    std::function<Result(int job, RunnerSlot& slot)> play;
    // On the calling thread, in job order. False stops the run: no job
    // starts after it, and those under way are played out and dropped.
    std::function<bool(int job, Result& result)> commit;
    // Asked before each job starts; false: none starts any more, and the
    // run ends once those under way are played and committed. Unset: always.
    std::function<bool()> startMore;
    // When set, each job's console lines reach it whole just before its
    // commit (jobs at once write to buffers of their own; one after the
    // other, straight to it).
    std::FILE* console = nullptr;
    // The calling thread's line, for jobs played one after the other;
    // unset: a line of the run's own.
    PlayContext* line = nullptr;
    // Told once when no thread (or console buffer) can be had; the jobs
    // left then run one after the other on the calling thread.
    std::function<void()> noThreads;
};

template <class Result>
void runInOrder(OrderedRun<Result>& run)
{
    const auto isReady = [&](int job, int committed) { return !run.ready || run.ready(job, committed); };
    const auto mayStart = [&] { return !run.startMore || run.startMore(); };
    const auto start = [&](int job) {
        if (run.starting)
            run.starting(job);
    };
    if (run.threads <= 1) {
        std::unique_ptr<PlayContext> own;
        if (run.line == nullptr)
            own = std::make_unique<PlayContext>();
        RunnerSlot slot{run.line != nullptr ? *run.line : *own, run.console, 0, false};
        for (int job = 0; job < run.jobs && mayStart(); ++job) {
            start(job);
            Result result = run.play(job, slot);
            if (!run.commit(job, result))
                return;
        }
        return;
    }

    struct Slot {
        PlayContext line;
        std::FILE* buffer = nullptr;
        long bufferStart = 0;
        std::thread thread;
        int job = -1;
        bool done = false;
    };
    struct Played {
        std::optional<Result> result;
        std::string console;
    };
    std::vector<std::unique_ptr<Slot>> slots;
    for (int s = 0; s < run.threads && s < run.jobs; ++s) {
        slots.push_back(std::make_unique<Slot>());
        // New games seed as the caller's do: the console's from the calendar.
        if (run.line != nullptr)
            slots.back()->line.random.seedGamesAs(run.line->random);
    }
    // Only the jobs started and not yet committed: a run may be given more
    // jobs than it will play.
    std::map<int, Played> played;
    std::mutex lock;
    std::condition_variable finished;
    bool toldNoThreads = false;
    bool stopped = false;
    int committed = 0;
    int running = 0;

    const auto playIn = [&](int index, int job) {
        Slot& slot = *slots[static_cast<std::size_t>(index)];
        RunnerSlot where{slot.line, slot.buffer != nullptr ? slot.buffer : run.console, index, true};
        Result result = run.play(job, where);
        std::string text = slot.buffer != nullptr ? takeNewText(slot.buffer, slot.bufferStart) : std::string();
        {
            const std::lock_guard<std::mutex> hold(lock);
            played[job].result.emplace(std::move(result));
            played[job].console = std::move(text);
            slot.done = true;
        }
        finished.notify_all();
    };
    const auto tellNoThreads = [&] {
        if (!toldNoThreads && run.noThreads)
            run.noThreads();
        toldNoThreads = true;
    };
    const auto commitReady = [&] {
        for (;;) {
            std::optional<Result> result;
            std::string text;
            {
                const std::lock_guard<std::mutex> hold(lock);
                const auto next = played.find(committed);
                if (stopped || next == played.end() || !next->second.result)
                    return;
                result = std::move(next->second.result);
                text = std::move(next->second.console);
                played.erase(next);
            }
            if (run.console != nullptr && !text.empty()) {
                std::fwrite(text.data(), 1, text.size(), run.console);
                std::fflush(run.console);
            }
            const bool goOn = run.commit(committed, *result);
            ++committed;
            if (!goOn)
                stopped = true;
        }
    };

    const auto isStarted = [&](int job) {
        const std::lock_guard<std::mutex> hold(lock);
        return played.count(job) != 0;
    };
    while (!stopped && committed < run.jobs) {
        if (running == 0 && !mayStart())
            break;
        // Every free slot takes the earliest job that may start.
        bool playedHere = false;
        for (std::size_t index = 0; index < slots.size(); ++index) {
            Slot* slot = slots[index].get();
            if (slot->job >= 0)
                continue;
            if (!mayStart())
                break;
            int job = committed;
            while (job < run.jobs && (isStarted(job) || !isReady(job, committed)))
                ++job;
            if (job == run.jobs)
                break;
            if (run.console != nullptr && slot->buffer == nullptr)
                slot->buffer = std::tmpfile();
            const bool buffered = run.console == nullptr || slot->buffer != nullptr;
            if (!buffered && running > 0)
                break;
            {
                const std::lock_guard<std::mutex> hold(lock);
                played.try_emplace(job);
            }
            start(job);
            slot->job = job;
            slot->done = false;
            if (buffered) {
                try {
                    slot->thread = std::thread([&playIn, index, job] { playIn(static_cast<int>(index), job); });
                    ++running;
                    continue;
                } catch (const std::system_error&) {
                }
            }
            if (running > 0) {
                // Another try once a thread is over.
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    played.erase(job);
                }
                slot->job = -1;
                break;
            }
            // Nothing else runs, so this is the next job to commit: it is
            // played here, and committed at once.
            tellNoThreads();
            playIn(static_cast<int>(index), job);
            slot->job = -1;
            playedHere = true;
            break;
        }
        if (!playedHere && running > 0) {
            std::unique_lock<std::mutex> hold(lock);
            finished.wait(hold, [&] {
                for (const std::unique_ptr<Slot>& slot : slots)
                    if (slot->job >= 0 && slot->done)
                        return true;
                return false;
            });
        }
        for (const std::unique_ptr<Slot>& slot : slots) {
            bool over = false;
            {
                const std::lock_guard<std::mutex> hold(lock);
                over = slot->job >= 0 && slot->done;
            }
            if (over && slot->thread.joinable()) {
                slot->thread.join();
                slot->job = -1;
                --running;
            }
        }
        commitReady();
    }
    for (const std::unique_ptr<Slot>& slot : slots) {
        if (slot->thread.joinable())
            slot->thread.join();
        if (slot->buffer != nullptr)
            std::fclose(slot->buffer);
    }
}

} // namespace vrnchess
