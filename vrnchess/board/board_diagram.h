#pragma once

#include "vrnchess/board/board.h"

#include <string>

namespace vrnchess {

// The position as text for a person (the console's board, UCI's d): rank 8 at the top,
// White's pieces in capitals, files and ranks labelled, then whose turn it
// is, the castling rights and the FEN. Each line ends with "\n".
std::string boardDiagram(const Board& board);

} // namespace vrnchess
