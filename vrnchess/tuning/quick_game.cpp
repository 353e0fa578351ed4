/*
 * Plays one game between two engines and reports its moves, result and reason. playSeededGame
 * builds both engines on one line of play and passes them to playQuickGame, which plays the
 * opening and then lets the side to move think until an ending is found. Each engine has its own
 * board, and each move is made on both so that they stay in step.
 */
#include "vrnchess/tuning/quick_game.h"

#include "vrnchess/board/random.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/search/move_ordering.h"

#include <bit>
#include <memory>

namespace vrnchess {

std::string_view resultText(GameResult result)
{
    switch (result) {
    case GameResult::WhiteWins: return "1-0";
    case GameResult::BlackWins: return "0-1";
    case GameResult::Draw: break;
    }
    return "1/2-1/2";
}

bool noMatingMaterial(const Board& board)
{
    if (board.typeBitboards[Pawn] | board.typeBitboards[Rook] | board.typeBitboards[Queen])
        return false;
    // Both colours are counted together: a lone bishop gives 1 and ends the game, while a bishop
    // on each side gives 2 and play goes on.
    return std::popcount(board.typeBitboards[Knight] | board.typeBitboards[Bishop]) <= 1;
}

namespace {

struct Ending {
    GameResult result;
    const char* reason;
};

// How a state that ends the game ends it.
Ending endingOf(GameState state)
{
    switch (state) {
    case WhiteMates: return {GameResult::WhiteWins, "White mates"};
    case BlackMates: return {GameResult::BlackWins, "Black mates"};
    case BlackResigns: return {GameResult::WhiteWins, "Black resigns"};
    case WhiteResigns: return {GameResult::BlackWins, "White resigns"};
    case Stalemate: return {GameResult::Draw, "stalemate"};
    case DrawByRepetition: return {GameResult::Draw, "repetition"};
    case DrawByFiftyMoveRule: return {GameResult::Draw, "fifty moves"};
    case InProgress: break;
    }
    return {GameResult::Draw, "in progress"};
}

} // namespace

bool playQuickGame(Engine& white, Engine& black, const std::vector<std::string>& opening,
                   const ThinkLimits& limits, int plyLimit, std::uint32_t seed, QuickGame& game,
                   const PlyWatcher& watch)
{
    game = QuickGame{};
    white.newGame(true);
    black.newGame(true);
    white.playContext().random.seed(seed);
    // Engines from playSeededGame share one line of play, so a second seeding is needed only when
    // Black has its own.
    if (&black.playContext() != &white.playContext())
        black.playContext().random.seed(seed);
    const auto play = [&](const Move& move) {
        white.position().makeMove(move);
        black.position().makeMove(move);
        game.moves.push_back(move);
    };
    for (const std::string& word : opening) {
        const Move move = moveFromText(white.position(), word);
        // On failure the game keeps the moves played so far and the default Draw, which then is no
        // result; only the return value tells.
        if (move.isNone())
            return false;
        play(move);
    }
    const auto finish = [&](Ending ending) {
        game.result = ending.result;
        game.reason = ending.reason;
        return true;
    };
    for (;;) {
        Engine& mover = white.position().sideToMove == White ? white : black;
        // Tested before the engine thinks, so an opening that itself ends the game is caught
        // without a search.
        const GameState standing = standingState(mover.position());
        if (standing != InProgress)
            return finish(endingOf(standing));
        if (noMatingMaterial(mover.position()))
            return finish({GameResult::Draw, "no mating material"});
        // Opening plies count too: after an opening of 8 plies, a limit of 400 leaves 392 to the
        // engines.
        if (static_cast<int>(game.moves.size()) >= plyLimit)
            return finish({GameResult::Draw, "ply limit"});
        const Move move = mover.think(limits);
        const GameState state = mover.gameState;
        // A resignation ends the game before the move is played or shown to the watcher. Other
        // endings found by the think are handled after play(move), so that the mating or drawing
        // move is part of the record.
        if (isResignation(state))
            return finish(endingOf(state));
        if (watch)
            if (const std::optional<GameResult> decided = watch(mover.position(), move))
                return finish({*decided, "adjudicated"});
        play(move);
        if (state != InProgress)
            return finish(endingOf(state));
    }
}

} // namespace vrnchess

namespace vrnchess {

bool playSeededGame(const EvaluationParameters& white, const EvaluationParameters& black,
                    const std::vector<std::string>& opening, const ThinkLimits& limits, int plyLimit,
                    std::uint32_t seed, std::uint32_t tableSlots, QuickGame& game, PlayContext& line)
{
    // The history of quiet moves lives in the line, from one search to the
    // next: a game of its own starts without it.
    line.history.clear();
    line.random.seed(seed);
    auto whiteEngine = std::make_unique<Engine>(line, white);
    // Seeded again so that both engines are built from the same generator state; otherwise Black's
    // keys would depend on how many numbers White's construction drew.
    line.random.seed(seed);
    auto blackEngine = std::make_unique<Engine>(line, black);
    whiteEngine->resizeHashTable(tableSlots);
    blackEngine->resizeHashTable(tableSlots);
    // playQuickGame seeds the line once more after newGame, so the numbers drawn during play do
    // not depend on those used up while building the engines.
    return playQuickGame(*whiteEngine, *blackEngine, opening, limits, plyLimit, seed, game);
}

} // namespace vrnchess
