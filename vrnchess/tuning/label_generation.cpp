/*
 * Turns self-play games into labelled positions for training and appends them to a stream.
 * playLabelledGame picks an opening, builds two players and lets playQuickGame call a watcher
 * after each search; the watcher feeds the adjudicator and collects quiet positions, whose result
 * is filled in when the game is over. generateLabelledPositions runs many such games on threads
 * and commits them in order until the target is reached. labelFileState reads such a file back to
 * find where a later run should start.
 */
#include "vrnchess/tuning/label_generation.h"

#include "vrnchess/engine/game_state.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/search/mate_score.h"
#include "vrnchess/selfplay/ordered_runner.h"
#include "vrnchess/tuning/quick_game.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <limits>

namespace vrnchess {

namespace {

// Small tables: the thinks are short, and many games run at once.
constexpr std::uint32_t GameTableSlots = 1u << 16;
// Random plies keep within this many centipawns of the best move's
// quiescence score, so that no side simply gives material away.
constexpr int RandomWindow = 30;
constexpr int RandomOpeningPlies = 8;

std::uint32_t gameSeed(std::uint32_t seed, std::uint32_t game)
{
    // Wraps modulo 2^32; because 40503 is odd, no two game numbers share a value under one seed.
    return seed * 2654435761u + game * 40503u + 1u;
}

std::unique_ptr<Engine> player(const LabelSettings& settings, PlayContext& line, std::uint32_t seed)
{
    // Seeding comes before the Engine is built because construction draws from the line's
    // generator. Both players are built with the same seed, so each starts from the same draws.
    line.random.seed(seed);
    auto engine = std::make_unique<Engine>(line, settings.configuration.weights);
    configure(*engine, settings.configuration);
    engine->resizeHashTable(GameTableSlots);
    return engine;
}

// The game's opening: the book's line, or random plies from the start, and
// then the random plies beyond it.
OpeningLine openingOf(const LabelSettings& settings, std::uint32_t game, Engine& scratch)
{
    // The scratch engine is reused from game to game, so the board, the history and the generator
    // are all reset here; otherwise the opening would depend on which games this slot played
    // before.
    scratch.newGame(true);
    scratch.playContext().history.clear();
    scratch.playContext().random.seed(gameSeed(settings.seed, game));
    OpeningLine opening;
    if (settings.openings.empty())
        opening = randomPlies(scratch, RandomOpeningPlies, RandomWindow);
    else
        opening = settings.openings[game % settings.openings.size()];
    // randomPlies leaves its moves made on the scratch board, whereas a book line is only text and
    // must be replayed. The empty line in the random case keeps the moves from being made twice,
    // and the further random plies then go on from the right position.
    for (const std::string& word : settings.openings.empty() ? OpeningLine{} : opening)
        scratch.position().makeMove(moveFromText(scratch.position(), word));
    for (std::string& word : randomPlies(scratch, settings.randomPlies, RandomWindow))
        opening.push_back(std::move(word));
    return opening;
}

LabelledPosition::Result labelOf(GameResult result)
{
    switch (result) {
    case GameResult::WhiteWins: return LabelledPosition::Result::WhiteWins;
    case GameResult::BlackWins: return LabelledPosition::Result::BlackWins;
    case GameResult::Draw: break;
    }
    return LabelledPosition::Result::Draw;
}

std::vector<LabelledPosition> playLabelledGame(const LabelSettings& settings, std::uint32_t game, PlayContext& line,
                                               Engine& scratch)
{
    // The opening comes first because the callers build scratch on this same line: choosing it
    // uses up the generator and fills the history, which are then reset for the players.
    const OpeningLine opening = openingOf(settings, game, scratch);
    const std::uint32_t seed = gameSeed(settings.seed, game) ^ 0x5bd1e995u;
    // The history of quiet moves lives in the line, from one search to the
    // next: a game of its own starts without it.
    line.history.clear();
    auto white = player(settings, line, seed);
    auto black = player(settings, line, seed);
    const ThinkLimits limits = settings.limits;

    std::vector<LabelledPosition> kept;
    LabelAdjudicator adjudicator(settings);
    const auto watch = [&](const Board& position, const Move& chosen) -> std::optional<GameResult> {
        // A search scores from the mover's side, so Black's value is negated: +50 with Black to
        // move is stored as -50.
        const int whiteScore = position.sideToMove == White ? chosen.value : -chosen.value;
        const int ply = position.historyCount;
        const std::optional<GameResult> decided = adjudicator.after(whiteScore, ply);
        // The adjudicator is asked for every ply, kept or not, since it counts plies in a row. The
        // ply that decides the game is not kept. The Draw stored here is a placeholder, and ply /
        // 2 + 1 numbers plies 0 and 1 as move 1 and ply 2 as move 2.
        if (!decided && keepsLabel(position, chosen))
            kept.push_back(LabelledPosition::of(position, pliesSinceProgress(position), ply / 2 + 1, whiteScore,
                                                LabelledPosition::Result::Draw, game));
        return decided;
    };
    QuickGame played;
    playQuickGame(*white, *black, opening, limits, settings.plyLimit, seed, played, watch);
    // The result is known only now, whether the watcher or the game itself ended play.
    for (LabelledPosition& position : kept)
        position.result = labelOf(played.result);
    return kept;
}

} // namespace

bool keepsLabel(const Board& position, const Move& chosen)
{
    // The absolute value rules out mate scores for either side.
    return !position.inCheck() && !chosen.isCapture && !chosen.isPromotion && std::abs(chosen.value) < MateFound;
}

std::optional<GameResult> LabelAdjudicator::after(int whiteScore, int ply)
{
    // Positive counts White's run and negative Black's. Scores of 1200, 1100, -1500 and 300
    // against a bound of 1000 give 1, 2, -1 and 0: a swing to the other side starts a new run at
    // once. The counts carry over between calls, so each game needs its own adjudicator, called
    // once per ply in order.
    winning = whiteScore >= settings.decidedScore    ? std::max(winning, 0) + 1
              : whiteScore <= -settings.decidedScore ? std::min(winning, 0) - 1
                                                     : 0;
    // With the defaults, scores within 8 from ply 120 on reach a level of 16, and so a draw, at
    // ply 135.
    level = ply >= settings.drawFromPly && std::abs(whiteScore) <= settings.drawScore ? level + 1 : 0;
    if (winning >= settings.decidedPlies)
        return GameResult::WhiteWins;
    if (-winning >= settings.decidedPlies)
        return GameResult::BlackWins;
    if (level >= settings.drawPlies)
        return GameResult::Draw;
    return std::nullopt;
}

std::vector<LabelledPosition> labelledGame(const LabelSettings& settings, std::uint32_t game)
{
    // A fresh line and a scratch engine with the same evaluation rules as in
    // generateLabelledPositions let a single game be played again outside a run.
    PlayContext line;
    auto scratch = std::make_unique<Engine>(line, settings.configuration.weights);
    scratch->setEvaluationRules(settings.configuration.evaluation);
    return playLabelledGame(settings, game, line, *scratch);
}

void generateLabelledPositions(const LabelSettings& settings, long firstGame, long held, long target,
                               std::ostream& out, const std::atomic<bool>& stop,
                               const std::function<void(const LabelProgress&)>& progress)
{
    LabelProgress state;
    state.positions = held;
    state.nextGame = firstGame;
    OrderedRun<std::vector<LabelledPosition>> run;
    // Games until the file holds its positions: more than any run plays.
    run.jobs = std::numeric_limits<int>::max();
    run.threads = settings.threads;
    run.startMore = [&] { return state.positions < target && !stop.load(); };
    // A scratch Engine per slot chooses the random openings.
    std::vector<std::unique_ptr<Engine>> scratch(static_cast<std::size_t>(std::max(1, settings.threads)));
    run.play = [&](int job, RunnerSlot& slot) {
        std::unique_ptr<Engine>& chooser = scratch[static_cast<std::size_t>(slot.index)];
        if (!chooser) {
            chooser = std::make_unique<Engine>(slot.line, settings.configuration.weights);
            chooser->setEvaluationRules(settings.configuration.evaluation);
        }
        // The game number comes from the job, not the slot, so the number of threads does not
        // change which games are played.
        return playLabelledGame(settings, static_cast<std::uint32_t>(firstGame + job), slot.line, *chooser);
    };
    // Written in game order, up to the target.
    run.commit = [&](int, std::vector<LabelledPosition>& positions) {
        // Games already under way when the target was reached still arrive here; they are dropped
        // without moving nextGame.
        if (state.positions >= target)
            return false;
        for (const LabelledPosition& position : positions) {
            // With 990 positions held, a target of 1000 and a game that kept 25, the first 10 are
            // written.
            if (state.positions == target)
                break;
            writeLabelledPosition(out, position);
            ++state.positions;
        }
        out.flush();
        // A game that kept no positions still counts and moves the run on.
        ++state.nextGame;
        ++state.games;
        progress(state);
        return true;
    };
    runInOrder(run);
}

LabelFileState labelFileState(std::istream& in)
{
    LabelFileState state;
    long lastGame = -1;
    while (const std::optional<LabelledPosition> position = readLabelledPosition(in)) {
        // Records of one game must lie together, as commit writes them. If game 0 has 3 records
        // and game 2 has 2, keptRecords ends at 3, wholeRecords at 5 and nextGame at 2. The
        // initial -1 matches no game number, so the first record always opens a new game.
        if (static_cast<long>(position->game) != lastGame) {
            lastGame = position->game;
            state.keptRecords = state.wholeRecords;
        }
        ++state.wholeRecords;
    }
    state.nextGame = lastGame < 0 ? 0 : lastGame;
    return state;
}

} // namespace vrnchess
