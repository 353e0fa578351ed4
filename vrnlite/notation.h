#pragma once

// The program's move texts: the short algebraic notation it prints and the
// four-character coordinate words it reads.
#include <string>

#include "vrnlite/engine.h"

namespace vrnlite {

// m in the short notation: "e4", "exd5", "e8=Q", "dxc8=N", "0-0", "0-0-0",
// "Ngf3", "Kef1". A piece move names its origin file only, unless another
// legal move of the same kind of piece from the same file reaches the same
// square; then the origin rank follows the file ("Ra1a3") so that the text
// names one move. m must be a move of the engine's current position.
std::string printMove(Engine& engine, const Move& m);

// Squares of a coordinate word such as "e7e5": the first four characters are
// used, anything after them is ignored. False, with from and to untouched,
// when the word is shorter or does not name two squares.
bool parseMoveWord(const std::string& word, Square& from, Square& to);

}  // namespace vrnlite
