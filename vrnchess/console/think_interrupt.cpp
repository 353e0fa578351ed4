#include "vrnchess/console/think_interrupt.h"

#include "vrnchess/console/word_reader.h"
#include "vrnchess/engine/engine.h"

#include <csignal>
#include <cstdlib>

namespace vrnchess {

namespace {

// The stop flag of the think running at the console, if one is. A signal
// handler may only touch lock-free atomics.
std::atomic<std::atomic<bool>*> thinkToInterrupt{nullptr};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int)
{
    if (std::atomic<bool>* stop = thinkToInterrupt.load())
        stop->store(true);
    else
        std::_Exit(0);
}

} // namespace

InterruptibleThink::InterruptibleThink(Engine& engine, WordReader& wordReader)
    : stop(engine.search->stopRequested), reader(wordReader)
{
    stop.store(false);
    thinkToInterrupt.store(&stop);
    reader.watchForStop(&stop);
}

InterruptibleThink::~InterruptibleThink()
{
    reader.watchForStop(nullptr);
    thinkToInterrupt.store(nullptr);
    stop.store(false);
}

void catchInterrupt() { std::signal(SIGINT, onInterrupt); }

void releaseInterrupt() { std::signal(SIGINT, SIG_DFL); }

} // namespace vrnchess
