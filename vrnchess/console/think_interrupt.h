#pragma once

#include <atomic>

namespace vrnchess {

class Engine;
class WordReader;

// For as long as it lives, the engine's think can be ended from outside with
// the best move found so far: by "stop" typed at the console (the reader
// watches for it) and by Ctrl-C, once catchInterrupt is in force.
class InterruptibleThink {
public:
    InterruptibleThink(Engine& engine, WordReader& reader);
    ~InterruptibleThink();
    InterruptibleThink(const InterruptibleThink&) = delete;
    InterruptibleThink& operator=(const InterruptibleThink&) = delete;

private:
    std::atomic<bool>& stop;
    WordReader& reader;
};

// While it lives (a console command writing a file), Ctrl-C ends the
// program only when it goes, with the file written whole.
class InterruptAfterWriting {
public:
    InterruptAfterWriting();
    ~InterruptAfterWriting();
    InterruptAfterWriting(const InterruptAfterWriting&) = delete;
    InterruptAfterWriting& operator=(const InterruptAfterWriting&) = delete;
};

// Ctrl-C at the console: during a think it ends the think as "stop" does;
// while a command writes a file, the program ends once it is written;
// anywhere else the program ends at once with status 0, with no file open.
// releaseInterrupt puts the default back, for the modes the console hands
// over to.
void catchInterrupt();
void releaseInterrupt();

} // namespace vrnchess
