#pragma once

#include "vrnchess/engine/search_configuration.h"
#include "vrnchess/engine/think_limits.h"
#include "vrnchess/tuning/labelled_position.h"
#include "vrnchess/tuning/opening_book.h"
#include "vrnchess/tuning/quick_game.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

namespace vrnchess {

// Self-play games whose positions are kept with the score of the search that
// played them and the game's result. The players are those UCI plays by
// default unless told otherwise: the scaling search scoring with the
// built-in network.
struct LabelSettings {
    SearchConfiguration configuration = SearchConfiguration::scaling();
    ThinkLimits limits; // per move: a node count or a depth, never a clock
    int plyLimit = 400;
    int threads = 1;
    // Game g opens with openings[g % size], or with 8 random plies from the
    // start when there are none, and then `randomPlies` random plies more
    // (see randomPlies), drawn from a generator seeded by `seed` and g.
    std::vector<OpeningLine> openings;
    int randomPlies = 4;
    std::uint32_t seed = 1;
    // A game is decided once the score stays at least `decidedScore` for
    // one side over `decidedPlies` plies in a row, and drawn once, from ply
    // `drawFromPly` on, it stays within `drawScore` of equality over
    // `drawPlies` plies in a row. Positions from there on are not kept.
    int decidedScore = 1000;
    int decidedPlies = 8;
    int drawScore = 8;
    int drawPlies = 16;
    int drawFromPly = 120;
};

// Whether a position a searched ply began from is kept, with the move the
// search chose and its score: not when the side to move is in check, the
// move captures or promotes, or the score is a mate's (a quiet position
// whose score its own evaluation can reach).
bool keepsLabel(const Board& position, const Move& chosen);

// Decides a game by the scores of its searched plies, from White's side (see
// LabelSettings).
class LabelAdjudicator {
public:
    explicit LabelAdjudicator(const LabelSettings& s) : settings(s) {}
    // The result once the score of the ply numbered `ply` from the start
    // decides the game.
    std::optional<GameResult> after(int whiteScore, int ply);

private:
    const LabelSettings& settings;
    int winning = 0; // plies in a row beyond the bound, > 0 for White
    int level = 0;   // plies in a row near equality
};

// The kept positions (keepsLabel) of game `game` in the order played, up to
// the ply that decides it. Under a node limit or a depth the game is a
// function of the settings and its number alone.
std::vector<LabelledPosition> labelledGame(const LabelSettings& settings, std::uint32_t game);

struct LabelProgress {
    long positions = 0; // in the file, the earlier runs' included
    long games = 0;     // written by this run
    long nextGame = 0;  // the first game not yet written
};

// Plays games from `firstGame` on, `settings.threads` at once, and appends
// their kept positions to `out` in game order, a game's at once, until the
// file holds `target` positions (`held` of them already): the last game's
// are cut there. Stops early, after the games being played, when `stop` is
// set. `progress` is called after each game written, on the writing thread.
void generateLabelledPositions(const LabelSettings& settings, long firstGame, long held, long target,
                               std::ostream& out, const std::atomic<bool>& stop,
                               const std::function<void(const LabelProgress&)>& progress);

// Where a run goes on in a file of labelled positions: the records before
// the last game that has any (that game may have been cut by a kill, and is
// played again from its start), and that game's number. A partial record at
// the end is not counted.
struct LabelFileState {
    long wholeRecords = 0;
    long keptRecords = 0;
    long nextGame = 0;
};
LabelFileState labelFileState(std::istream& in);

} // namespace vrnchess
