#pragma once

#include "vrnchess/board/board.h"

#include <chrono>

namespace vrnbench {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Strict decimal integer: the whole text must be the number.
bool parseInt(const char* text, int& value);

// The start position when `fen` is null; prints the reason and returns false on a bad FEN.
bool setUpBoard(vrnchess::Board& board, const char* fen);

using Clock = std::chrono::steady_clock;
long long millisecondsSince(Clock::time_point start);
long long perSecond(unsigned long long count, long long milliseconds);

// Modes: argv[0] is the mode's name. Each returns the exit status.
int perftMode(int argc, char** argv);
int searchMode(int argc, char** argv);
int thinkMode(int argc, char** argv);
int benchMode(int argc, char** argv);
int depthTimeMode(int argc, char** argv);
int evalMode(int argc, char** argv);
int evalSpeedMode(int argc, char** argv);
int matchMode(int argc, char** argv);
int evolutionMode(int argc, char** argv);
int gamesMode(int argc, char** argv);
int labelMode(int argc, char** argv);
int labelTextMode(int argc, char** argv);
int openingsMode(int argc, char** argv);
int texelMode(int argc, char** argv);
int fitMode(int argc, char** argv);
int versusMode(int argc, char** argv);

} // namespace vrnbench
