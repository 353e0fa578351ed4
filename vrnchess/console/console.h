#pragma once

#include <iosfwd>

namespace vrnchess {

class Engine;
class WordReader;

// The program's entry: the interactive console on standard input and output.
// Returns the exit status.
int runConsole();

// What ended the console's command loop: the input, "quit", or a command
// that hands the program over to another mode, which the caller enters.
enum class ConsoleEnd { EndOfInput, Quit, Xboard, Uci, Test, Evolution };

struct ConsoleOutcome {
    ConsoleEnd end = ConsoleEnd::EndOfInput;
    int count = 0; // the games or generations given with "test" or "evolution"
    int cores = 1; // test games or tuner pairings played at once, as "cores" last set it
    int moveTime = 0; // milliseconds per move of "test" or "evolution" as "movetime" set it; 0: theirs
};

// The console's commands for `engine`, in its game as it stands, read from
// `reader` and answered on `output`; thinking lines go to the engine's
// listener, if any.
ConsoleOutcome consoleLoop(Engine& engine, WordReader& reader, std::ostream& output);

} // namespace vrnchess
