#include "vrnchess/uci/search_handshake.h"

#include "vrnchess/engine/engine.h"

namespace vrnchess {

void SearchHandshake::begin(bool waitsForStop, bool ponders)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopped = false;
        waitForStop = waitsForStop;
        pondering = ponders;
    }
    searching = true;
}

void SearchHandshake::onInputThread()
{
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
    std::unique_lock<std::mutex> lock(mutex);
    signal.wait(lock, [&] { return stopped || (!pondering && !(waitForStop && !mateFound)); });
}

void SearchHandshake::ponderHit()
{
    bool wasPondering = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        wasPondering = searching && pondering;
        pondering = false;
    }
    if (!wasPondering) {
        // A ponderhit without pondering ends the search as `stop` does.
        stop();
        return;
    }
    // The clock of the `go` runs now, or ends the think where it has run out.
    engine.ponderHit();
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
    end();
}

} // namespace vrnchess
