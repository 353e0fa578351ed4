#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/engine/think_limits.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vrnchess {

// The parameters of one `go` command; absent ones are nullopt.
struct GoRequest {
    std::optional<std::int64_t> time[2];      // wtime, btime (ms)
    std::optional<std::int64_t> increment[2]; // winc, binc (ms)
    std::optional<std::int64_t> movesToGo;
    std::optional<std::int64_t> moveTime;
    std::optional<std::int64_t> depth;
    std::optional<std::int64_t> nodes;
    std::optional<std::int64_t> mate; // moves
    // `perft N`: the move tree counted to N plies instead of a search.
    std::optional<std::int64_t> perft;
    bool infinite = false;
    bool ponder = false;
    // The words after `searchmoves`, as given; only the position can tell
    // which of them are its moves.
    std::vector<std::string> searchMoves;

    bool operator==(const GoRequest&) const = default;
};

// Reads the words after `go`. Whatever it cannot use is passed over with a
// line for the interface in `notes`, so that every `go` starts a search: an
// unknown word is skipped, a parameter without a whole number is ignored,
// and a number out of its range is taken as the nearest end of the range (a
// clock below 0, which interfaces send once their margin is spent, as 0).
GoRequest parseGo(std::span<const std::string_view> words, std::vector<std::string>& notes);

// The moves of `texts` (a request's searchMoves) legal in `board`'s
// position, each once, for ThinkLimits::rootMoves; a note names the rest.
// Empty, with a note, when none is legal: then every move is searched.
std::vector<Move> chosenMoves(Board& board, const std::vector<std::string>& texts, std::vector<std::string>& notes);

// Whether the search runs until `stop` and only then answers: `infinite`,
// `ponder`, or a `go` that limits nothing (a `mate` alone included, unless
// the mate is found: see matesWithin).
bool waitsForStop(const GoRequest& request, int sideToMove);

// Whether `score` proves what a `go mate` asked for: a mate in at most
// `moves` moves for the side to move, as the `info` lines show it.
bool matesWithin(int score, std::int64_t moves);

// The think's limits for the side to move, `overhead` ms lost per move (see
// TimeManager). The root moves stay open: only the position can resolve
// `searchMoves`.
ThinkLimits thinkLimits(const GoRequest& request, int sideToMove, std::int64_t overhead);

} // namespace vrnchess
