/*
 * Plays a match of game pairs between two sets of weights and reports the result as text.
 * versusMode turns the command line into one settings object, refusing unusable input before a
 * game starts, then hands control to playPairedMatch, which calls back with running statistics.
 * Progress lines and the final line both go through statisticsLine, so they show the same figures.
 * The exit code is 2 for unusable options or inputs, 1 for a game file that cannot be opened, and
 * 0 once the match has ended, whatever its outcome.
 */
#include "tools/vrnbench/bench_common.h"
#include "tools/vrnbench/mode_words.h"
#include "tools/vrnbench/options.h"

#include "vrnchess/tuning/opening_book.h"
#include "vrnchess/tuning/paired_match.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace vrnbench {

using namespace vrnchess;


namespace {

// A pair is two games, so 50 pairs read as 100 games. The log-likelihood ratio and its two bounds
// are appended only when a test was set up.
std::string statisticsLine(const PairStatistics& s, const std::optional<Sprt>& sprt)
{
    char line[320];
    const int games = static_cast<int>(s.pairCount() * 2);
    int length = std::snprintf(line, sizeof line, "%d games: +%ld =%ld -%ld, pairs [%ld %ld %ld %ld %ld], Elo %+.1f +/- %.1f",
                               games, s.wins, s.draws, s.losses, s.pairs[0], s.pairs[1], s.pairs[2], s.pairs[3],
                               s.pairs[4], s.elo(), s.eloError());
    // The count from the first snprintf is the position of its terminating null, so the second
    // call writes over that null and continues the same line.
    if (sprt && length > 0)
        std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), ", LLR %.2f (%.2f, %.2f)",
                      s.logLikelihoodRatio(sprt->elo0, sprt->elo1), sprt->lowerBound(), sprt->upperBound());
    return line;
}

} // namespace

// versus WEIGHTS: the weights of a file (engine 1) against the defaults (or
// --against's file) in game pairs from an opening set, all cores, with the
// Elo difference and, with --sprt, a sequential test that stops the match
// once it decides.
int versusMode(int argc, char** argv)
{
    ModeOptions options;
    if (!options.parse(argc, argv, {"against", "openings", "games", "ms", "nodes", "threads", "sprt", "alpha", "beta",
                                    "pgn", "max-plies", "every"}))
        return 2;
    if (options.positional.size() != 1 || !options.has("openings")) {
        std::fprintf(stderr, "usage: vrnbench versus WEIGHTS --openings FILE [--against WEIGHTS] [--games N] "
                             "[--ms MS | --nodes N] [--threads T] [--sprt ELO0,ELO1] [--alpha A] [--beta B] "
                             "[--pgn FILE] [--every PAIRS]\n");
        return 2;
    }
    PairedMatchSettings settings;
    ModeOptions weightsName;
    // The positional file name is wrapped as a named option so that engine 1 loads through the
    // same weightsOption as --against.
    weightsName.named.emplace_back("weights", options.positional[0]);
    long long games = 1000, ms = 0, nodes = 0, maxPlies = 400, every = 50;
    if (!weightsOption(weightsName, "weights", settings.engine1) || !weightsOption(options, "against", settings.engine2) ||
        !readOpeningsFile(options.text("openings", ""), settings.openings) ||
        !options.integer("games", 2, 100000000, games) || !options.integer("ms", 1, 1000000, ms) ||
        !options.integer("nodes", 1, 1LL << 40, nodes) || !options.integer("max-plies", 1, MaxGamePlies - 100, maxPlies) ||
        !options.integer("every", 1, 1000000, every) || !threadsOption(options, settings.threads))
        return 2;
    // Both ranges start at 1, so 0 still means the option was not given. The equality catches
    // neither given as well as both given.
    if ((ms > 0) == (nodes > 0)) {
        std::fprintf(stderr, "vrnbench: versus needs either --ms (time a move) or --nodes (nodes a move)\n");
        return 2;
    }
    if (ms > 0)
        settings.limits.moveMilliseconds = ms;
    else
        settings.limits.nodes = nodes;
    // Integer division drops an odd game: 1001 games become 500 pairs, and the announcement below
    // says 1000.
    settings.pairs = games / 2;
    settings.plyLimit = static_cast<int>(maxPlies);
    if (options.has("sprt")) {
        Sprt sprt;
        const std::string bounds = options.text("sprt", "");
        char* end = nullptr;
        // For "0,5" the first strtod stops at the comma and the second starts after it, giving 0
        // and 5. A missing comma or text after the second number is refused below. The comparisons
        // there are negated so that a NaN, which makes them false, is refused too.
        sprt.elo0 = std::strtod(bounds.c_str(), &end);
        const bool comma = *end == ',';
        sprt.elo1 = comma ? std::strtod(end + 1, &end) : 0.0;
        if (!comma || *end != '\0' || !(sprt.elo1 > sprt.elo0) || !options.number("alpha", sprt.alpha) ||
            !options.number("beta", sprt.beta) || !(sprt.alpha > 0 && sprt.alpha < 0.5) ||
            !(sprt.beta > 0 && sprt.beta < 0.5)) {
            std::fprintf(stderr, "vrnbench: --sprt needs ELO0,ELO1 with ELO0 < ELO1, and --alpha, --beta lie "
                                 "between 0 and 0.5\n");
            return 2;
        }
        settings.sprt = sprt;
    }
    // Declared outside the branch because playPairedMatch gets a pointer to it. Opening it before
    // the match means a bad path costs no games.
    std::ofstream pgn;
    if (options.has("pgn")) {
        pgn.open(options.text("pgn", ""));
        if (!pgn) {
            std::fprintf(stderr, "vrnbench: cannot write %s\n", options.text("pgn", "").c_str());
            return 1;
        }
    }
    std::printf("versus %s against %s: up to %lld games from %zu openings, %s %lld a move, %d threads\n",
                options.positional[0].c_str(), options.text("against", "the default weights").c_str(),
                static_cast<long long>(settings.pairs) * 2, settings.openings.size(), ms > 0 ? "ms" : "nodes", ms > 0 ? ms : nodes,
                settings.threads);
    std::fflush(stdout);
    const auto start = Clock::now();
    const PairedMatchResult result =
        playPairedMatch(settings, options.has("pgn") ? &pgn : nullptr, [&](const PairStatistics& s) {
            // The interval counts pairs, not games: the default of 50 prints at 100, 200 and 300
            // games.
            if (s.pairCount() % every != 0)
                return;
            std::printf("versus %s, %lld s\n", statisticsLine(s, settings.sprt).c_str(), millisecondsSince(start) / 1000);
            std::fflush(stdout);
        });
    const char* verdict = !settings.sprt ? "no test"
                          : result.verdict == Sprt::Verdict::AcceptElo1 ? "H1 accepted (elo1)"
                          : result.verdict == Sprt::Verdict::AcceptElo0 ? "H0 accepted (elo0)"
                                                                        : "undecided";
    const PairStatistics& s = result.statistics;
    // LOS looks at decisive games only: 60 wins and 40 losses give erf(20 / sqrt(200)), about
    // 0.954, hence 97.7%. With no decisive game the quotient would be 0/0, so 50% is used.
    std::printf("versus final %s, LOS %.1f%%, %s, time_ms %lld\n", statisticsLine(s, settings.sprt).c_str(),
                100.0 * (s.wins + s.losses == 0 ? 0.5
                                                 : 0.5 * (1.0 + std::erf((s.wins - s.losses) /
                                                                         std::sqrt(2.0 * (s.wins + s.losses))))),
                verdict, millisecondsSince(start));
    return 0;
}

} // namespace vrnbench
