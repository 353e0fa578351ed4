#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"

#include <string>
#include <string_view>

namespace vrnchess {

// UCI's long algebraic notation for a move of `board`'s game: e2e4, e1g1 for
// castling, e7e8q with the promotion piece in lower case; "0000" for the
// no-move value. In Chess960 castling is the king taking its own rook (e1h1,
// or b1a1 for a king that stays on b1).
std::string uciMoveText(const Board& board, const Move& move);

// The legal move of `board` that `text` names, exactly: a promotion needs its
// piece letter (q, r, b or n, either case) and any other move has none;
// castling as uciMoveText writes it. Otherwise the no-move value, with the
// reason in `error`.
Move uciMoveFromText(Board& board, std::string_view text, std::string& error);

// `move` as the generator makes it in `board`'s position (matched by squares
// and promotion piece), or the no-move value when it is not legal there.
Move legalMatch(Board& board, const Move& move);

} // namespace vrnchess
