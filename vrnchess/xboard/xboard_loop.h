#pragma once

namespace vrnchess {

class Engine;

// Drives `engine` from a graphical interface over the XBoard protocol,
// version 1 style, on standard input and output, logging every event to
// "xboard.txt" in the working directory. Returns at "quit" or end of input;
// the caller then ends the program.
void xboardLoop(Engine& engine);

} // namespace vrnchess
