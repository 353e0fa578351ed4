#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/search/search.h"
#include "vrnchess/tuning/pgn_reader.h"

#include <cstdint>
#include <vector>

namespace vrnchess {

// A position of a game and the game's result, packed small: a fit holds
// millions of them. What the evaluation reads and nothing else: the pieces,
// the side to move and (for the opening's terms) the plies played.
struct TuningPosition {
    std::uint8_t squares[32]; // two squares a byte, a1 in the low half: 0 empty, 1 + type + 6 * colour
    std::uint8_t sideToMove;
    std::uint8_t plies;  // played before it, at most 255
    std::uint8_t result; // White's points times 2: 0, 1 or 2

    bool operator==(const TuningPosition&) const = default;
};

TuningPosition packPosition(const Board& board, int plies, GameResult result);
// Sets the pieces, the side to move and the kings' squares of `board` and
// its square sets; historyCount becomes the plies played, its history
// entries stay as they are. Enough for Evaluation::evaluate, not for moves.
void unpackPosition(const TuningPosition& position, Board& board);

// Which positions of a game the fit uses: past the first `skipPlies` plies,
// not in check, and quiet: the quiescence search of `search` (by its
// weights) finds nothing better than the static evaluation, so the score the
// fit sees is the one the search stands on.
struct PositionFilter {
    int skipPlies = 16;
};

// Appends the game's positions that pass the filter. `board` is scratch;
// the search's generator is reseeded (to the same value) before each
// quiescence search, so the same games always give the same positions.
void extractPositions(const ReadGame& game, const PositionFilter& filter, Search& search, Board& board,
                      std::vector<TuningPosition>& out);

} // namespace vrnchess
