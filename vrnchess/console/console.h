#pragma once

namespace vrnchess {

class Engine;

// The one Engine of the console and the XBoard driver.
inline Engine* consoleEngine = nullptr;

// The program's entry: the interactive console on standard input and output.
// Returns the exit status.
int runConsole();

} // namespace vrnchess
