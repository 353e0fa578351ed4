#include "vrnchess/console/think_interrupt.h"

#include "vrnchess/console/word_reader.h"
#include "vrnchess/engine/engine.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace vrnchess {

namespace {

// The stop flag of the think running at the console, if one is. A signal
// handler may only touch lock-free atomics.
std::atomic<std::atomic<bool>*> thinkToInterrupt{nullptr};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// A command is writing a file; a Ctrl-C came while it did.
std::atomic<bool> writing{false};
std::atomic<bool> interruptedWhileWriting{false};

extern "C" void onInterrupt(int)
{
    if (std::atomic<bool>* stop = thinkToInterrupt.load())
        stop->store(true);
    else if (writing.load())
        interruptedWhileWriting.store(true);
    else
        std::_Exit(0);
}

} // namespace

InterruptibleThink::InterruptibleThink(Engine& engine, WordReader& wordReader)
    : stop(engine.stopFlag()), reader(wordReader)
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

InterruptAfterWriting::InterruptAfterWriting() { writing.store(true); }

InterruptAfterWriting::~InterruptAfterWriting()
{
    writing.store(false);
    if (interruptedWhileWriting.exchange(false)) {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

void catchInterrupt() { std::signal(SIGINT, onInterrupt); }

void releaseInterrupt() { std::signal(SIGINT, SIG_DFL); }

} // namespace vrnchess
