#pragma once

#include <istream>
#include <ostream>

namespace vrnchess {

class Engine;

// Drives `engine` over the UCI protocol: commands from `input`, answers and
// `info` lines to `output`. Starts with a line end and the answer to `uci`
// (the word that brought the program here). A search runs on a thread of its
// own while commands are read on. Returns at `quit` or end of input, with no
// search left running; the caller then ends the program.
void uciLoop(Engine& engine, std::istream& input, std::ostream& output);

} // namespace vrnchess
