#pragma once

namespace vrnchess {

// The program's entry: the interactive console on standard input and output.
// Returns the exit status.
int runConsole();

} // namespace vrnchess
