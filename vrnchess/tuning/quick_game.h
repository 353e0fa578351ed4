#pragma once

#include "vrnchess/board/move.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/think_limits.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrnchess {

enum class GameResult { WhiteWins, BlackWins, Draw };

// "1-0", "0-1" or "1/2-1/2".
std::string_view resultText(GameResult result);

// A game as the fast tools play it: the moves from the start position (the
// opening's first) and how it ended.
struct QuickGame {
    std::vector<Move> moves;
    GameResult result = GameResult::Draw;
    std::string reason; // "White mates", "Black resigns", "ply limit", ...
};

// Told of each ply an engine thought about, before it is played: the
// position, and the chosen move with the think's score for the side to move
// in its `value`. A result ends the game there, adjudicated, without the move.
using PlyWatcher = std::function<std::optional<GameResult>(const Board& position, const Move& chosen)>;

// A game between two Engines from the start position: first the opening's
// moves (legal coordinate moves), then each engine thinks under `limits`.
// It ends at mate, stalemate, the third repetition, the fifty-move rule, a
// resignation, a position where no side can mate (king and at most one
// minor piece against a bare king), or after `plyLimit` plies (a draw). Both
// engines start a new game with empty tables, and then the generator of
// their line of play (the move ordering's tie-breaks) is seeded with `seed`.
// An engine and its line carry more than that from one game into the next,
// so a game under a node limit replays exactly only as playSeededGame plays it. Returns false when an opening move is not legal.
bool playQuickGame(Engine& white, Engine& black, const std::vector<std::string>& opening,
                   const ThinkLimits& limits, int plyLimit, std::uint32_t seed, QuickGame& game,
                   const PlyWatcher& watch = {});

// The same between two Engines built for the game in `line` from these
// weights after seeding its generator with `seed` (their keys come from it),
// with tables of `tableSlots` entries, and with the line's history of quiet
// moves cleared first: under a node limit the game is a function of the
// weights, the opening and the seed alone.
bool playSeededGame(const EvaluationParameters& white, const EvaluationParameters& black,
                    const std::vector<std::string>& opening, const ThinkLimits& limits, int plyLimit,
                    std::uint32_t seed, std::uint32_t tableSlots, QuickGame& game, PlayContext& line);

// True when neither side has material left to mate with: no pawns, rooks or
// queens, and at most one knight or bishop on the board.
bool noMatingMaterial(const Board& board);

} // namespace vrnchess
