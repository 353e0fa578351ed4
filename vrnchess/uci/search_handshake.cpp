#include "vrnchess/uci/search_handshake.h"

#include "vrnchess/engine/engine.h"

#include <chrono>

namespace vrnchess {

SearchHandshake::SearchHandshake(Engine& thinking) : engine(thinking), clock([this] { engine.stopThinking(); }) {}

void SearchHandshake::begin(bool waitsForStop, const PonderClock& clockOfGo, std::int64_t hardMilliseconds)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopped = false;
        waitForStop = waitsForStop;
        ponder = clockOfGo;
    }
    searching = true;
    // Without the watch's thread the search still keeps its own deadline.
    if (hardMilliseconds < NoTimeLimit)
        clock.arm(std::chrono::steady_clock::now() + std::chrono::milliseconds(hardMilliseconds));
}

void SearchHandshake::onInputThread()
{
    clock.disarm();
    const std::lock_guard<std::mutex> lock(mutex);
    stopped = true;
}

void SearchHandshake::end()
{
    engine.listener = nullptr;
    searching = false;
}

void SearchHandshake::waitToAnswer(bool mateFound)
{
    clock.disarm();
    {
        std::unique_lock<std::mutex> lock(mutex);
        signal.wait(lock, [&] { return stopped || (!ponder.pondering && !(waitForStop && !mateFound)); });
    }
    // A ponderhit may have set the clock after the think ended.
    clock.disarm();
}

void SearchHandshake::iterationDone()
{
    bool ends = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Only a hit ponder has a clock the think does not keep itself.
        ends = ponder.hit && !ponder.allowsAnotherIteration(readClock(), engine.searchRules());
    }
    // The think ends at a stop request seen after its report, with this
    // iteration's line, as past its own soft limit.
    if (ends)
        engine.stopThinking();
}

void SearchHandshake::ponderHit()
{
    bool pondering = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        pondering = searching && ponder.pondering;
        if (pondering) {
            ponder.pondering = false;
            ponder.hit = true;
            const std::int64_t now = readClock();
            if (!ponder.allowsAnotherIteration(now, engine.searchRules())) {
                // The clock had run out while it pondered: the move of the
                // last completed iteration is played at once.
                engine.stopThinking();
            } else if (ponder.deadline() < NoTimeLimit) {
                // Armed under the lock, so that an answer waiting for the
                // hit disarms it afterwards.
                clock.arm(std::chrono::steady_clock::now() + std::chrono::milliseconds(ponder.deadline() - now));
            }
        }
    }
    if (!pondering) {
        // A ponderhit without pondering ends the search as `stop` does.
        stop();
        return;
    }
    // A search that ended while it pondered answers now.
    signal.notify_all();
}

void SearchHandshake::stop()
{
    if (!searching)
        return;
    engine.stopThinking();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
    }
    signal.notify_all();
    engine.waitForThink();
    clock.disarm();
    end();
}

} // namespace vrnchess
