#include "tools/vrnbench/bench_common.h"

#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/thinking_line.h"
#include "vrnchess/search/move_ordering.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace vrnbench {

using namespace vrnchess;

namespace {

// The most threads a mode accepts; more than the machine has only slows it.
constexpr int MaxThreads = 256;

// Takes a trailing `--threads N` off the arguments; false (with a message) when malformed.
bool takeThreads(int& argc, char** argv, int& threads)
{
    threads = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") != 0)
            continue;
        if (i + 1 >= argc || !parseInt(argv[i + 1], threads) || threads < 1 || threads > MaxThreads) {
            std::fprintf(stderr, "vrnbench: --threads needs a number from 1 to %d\n", MaxThreads);
            return false;
        }
        for (int j = i; j + 2 < argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        return true;
    }
    return true;
}

// Takes a trailing `--search classic|scaling` off the arguments; false (with
// a message) when malformed. `given` tells whether it was there.
bool takeSearchRules(int& argc, char** argv, SearchRules& rules, bool& given)
{
    given = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--search") != 0)
            continue;
        if (i + 1 < argc && std::strcmp(argv[i + 1], "classic") == 0)
            rules = SearchRules::classic();
        else if (i + 1 < argc && std::strcmp(argv[i + 1], "scaling") == 0)
            rules = SearchRules::scaling();
        else {
            std::fprintf(stderr, "vrnbench: --search needs classic or scaling\n");
            return false;
        }
        for (int j = i; j + 2 < argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        given = true;
        return true;
    }
    return true;
}

// The scaling search evaluates with the extended terms, as it does by
// default under UCI; the classic one as the console does.
EvaluationRules evaluationRulesOf(const SearchRules& rules)
{
    return rules == SearchRules::scaling() ? EvaluationRules::extended() : EvaluationRules::classic();
}

// Comma-separated thread counts, each from 1 to MaxThreads, appended to `counts`.
bool parseThreadList(const char* text, std::vector<int>& counts)
{
    std::string rest = text;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string item = rest.substr(0, comma);
        int count = 0;
        if (!parseInt(item.c_str(), count) || count < 1 || count > MaxThreads)
            return false;
        counts.push_back(count);
        if (comma == std::string::npos)
            return true;
        rest = rest.substr(comma + 1);
    }
}

// Thinks on the position and prints the thinking lines and the summary.
int thinkAndReport(int timeLimit, int depthLimit, const char* fen, int threads, const SearchRules& rules)
{
    PlayContext line;
    auto engine = std::make_unique<Engine>(line);
    engine->setThreads(threads);
    engine->setSearchRules(rules);
    engine->setEvaluationRules(evaluationRulesOf(rules));
    engine->newGame(true);
    if (!setUpBoard(engine->position(), fen))
        return 2;
    ThinkingLinePrinter thinkingLine(std::cout);
    engine->listener = &thinkingLine;
    const auto start = Clock::now();
    const Move move = engine->think(timeLimit, depthLimit);
    const long long ms = millisecondsSince(start);
    const auto nodes = static_cast<unsigned long long>(engine->thinkNodes());
    std::printf("bestmove %s score %d depth %d nodes %llu time_ms %lld nps %lld\n", moveToText(move).c_str(),
                move.value, engine->depthReached, nodes, ms, perSecond(nodes, ms));
    return 0;
}

} // namespace

// search DEPTH [FEN] [--threads N] [--search classic|scaling]: no time limit to speak of.
int searchMode(int argc, char** argv)
{
    int threads = 1;
    SearchRules rules;
    bool rulesGiven = false;
    if (!takeThreads(argc, argv, threads) || !takeSearchRules(argc, argv, rules, rulesGiven))
        return 2;
    int depth = 0;
    if (argc < 2 || !parseInt(argv[1], depth) || depth < 1 || depth > 60) {
        std::fprintf(stderr, "vrnbench: search needs a depth from 1 to 60\n");
        return 2;
    }
    return thinkAndReport(INT_MAX / 2, depth, argc > 2 ? argv[2] : nullptr, threads, rules);
}

// think MILLISECONDS [FEN] [--threads N] [--search classic|scaling]: the console's depth limit of 12.
int thinkMode(int argc, char** argv)
{
    int threads = 1;
    SearchRules rules;
    bool rulesGiven = false;
    if (!takeThreads(argc, argv, threads) || !takeSearchRules(argc, argv, rules, rulesGiven))
        return 2;
    int ms = 0;
    if (argc < 2 || !parseInt(argv[1], ms) || ms < 1) {
        std::fprintf(stderr, "vrnbench: think needs a positive number of milliseconds\n");
        return 2;
    }
    return thinkAndReport(ms, 12, argc > 2 ? argv[2] : nullptr, threads, rules);
}

namespace {

// Opening, middlegame and endgame positions, with checks and promotions.
constexpr const char* benchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 4",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 10",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 12",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BP3/1BN5/PPP1QPPP/2KR3R w - - 0 13",
    "r4rk1/pp1qppbp/2np1np1/8/2PNP3/2N1BP2/PP1Q2PP/R4RK1 w - - 0 12",
    "3r1rk1/p1q2ppp/2p1pn2/2b5/2B1P3/2N2Q2/PPP2PPP/3R1RK1 w - - 0 15",
    "2r2rk1/1bqnbppp/pp1ppn2/8/2PNP3/1PN1B3/P3BPPP/2RQ1RK1 w - - 0 13",
    "r1bqr1k1/ppp2pbp/2np1np1/4p3/2PPP3/2N2NP1/PP3PBP/R1BQR1K1 w - - 0 9",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/8/4k3/8/2p5/2P5/4K3/8 w - - 0 1",
    "8/5pk1/6p1/7p/7P/6P1/5PK1/8 w - - 0 1",
    "8/8/8/3k4/8/8/3K4/4R3 w - - 0 1",
    "8/1k6/8/8/8/8/6K1/5Q2 w - - 0 1",
    "8/3P4/8/8/8/2k5/8/2K5 w - - 0 1",
    "8/8/1p6/1P1k4/8/2K5/8/8 w - - 0 1",
    "4r1k1/5ppp/8/8/8/8/1Q3PPP/6K1 b - - 0 1",
    "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "6k1/pp4pp/2p5/3p4/3P2n1/2P1q3/PP4PP/R4Q1K w - - 0 1",
    "r5k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
    "2k5/8/8/8/8/8/1p6/3K4 b - - 0 1",
    "7k/P7/8/8/8/8/6p1/K7 w - - 0 1",
};

constexpr int BenchDepth = 5;
constexpr int DepthTimeResearches = 8;
constexpr std::uint32_t BenchSeed = 20261222;

// The node total of the bench positions under `rules`, each position's
// line printed when `show` is set; 0 when a position cannot be set up.
unsigned long long benchNodes(Engine* engine, int depth, bool show, long long& ms)
{
    unsigned long long total = 0;
    const auto start = Clock::now();
    for (const char* fen : benchPositions) {
        engine->newGame(true);
        engine->playContext().history.clear();
        if (!setUpBoard(engine->position(), fen))
            return 0;
        engine->playContext().random.seed(BenchSeed);
        const Move move = engine->think(INT_MAX / 2, depth);
        const auto nodes = static_cast<unsigned long long>(engine->thinkNodes());
        total += nodes;
        if (show)
            std::printf("%-72s %s %llu\n", fen, moveToText(move).c_str(), nodes);
    }
    ms = millisecondsSince(start);
    return total;
}

} // namespace

// bench [DEPTH] [--search classic|scaling]: the fixed positions at a fixed
// depth from a fixed seed. The node total is the engine's signature. Without
// --search both searches run: the scaling one's total first, and the
// classic one's, which the console, XBoard and self-play play by, on the
// last line.
int benchMode(int argc, char** argv)
{
    SearchRules rules;
    bool rulesGiven = false;
    if (!takeSearchRules(argc, argv, rules, rulesGiven))
        return 2;
    int depth = BenchDepth;
    if (argc >= 2 && (!parseInt(argv[1], depth) || depth < 1 || depth > 30)) {
        std::fprintf(stderr, "vrnbench: bench takes an optional depth from 1 to 30\n");
        return 2;
    }
    // The position keys come from the generator as each Engine is made: the
    // classic engine is made first, as it always was, and the scaling one
    // from the bench's seed, so that each total is the same alone or with
    // the other.
    PlayContext line;
    std::unique_ptr<Engine> classic;
    if (!rulesGiven || rules == SearchRules::classic())
        classic = std::make_unique<Engine>(line);
    std::unique_ptr<Engine> scaling;
    if (!rulesGiven || rules == SearchRules::scaling()) {
        line.random.seed(BenchSeed);
        scaling = std::make_unique<Engine>(line);
        scaling->setSearchRules(SearchRules::scaling());
        scaling->setEvaluationRules(evaluationRulesOf(SearchRules::scaling()));
    }
    long long ms = 0;
    if (!rulesGiven) {
        const unsigned long long total = benchNodes(scaling.get(), depth, false, ms);
        if (total == 0)
            return 2;
        std::printf("bench scaling %llu nodes %lld ms %lld nps\n", total, ms, perSecond(total, ms));
    }
    const unsigned long long total = benchNodes(classic ? classic.get() : scaling.get(), depth, true, ms);
    if (total == 0)
        return 2;
    if (rulesGiven && rules == SearchRules::scaling())
        std::printf("bench scaling %llu nodes %lld ms %lld nps\n", total, ms, perSecond(total, ms));
    else
        std::printf("bench %llu nodes %lld ms %lld nps\n", total, ms, perSecond(total, ms));
    return 0;
}

// depthtime DEPTH [--threads N[,N...]]: how long the think takes to
// complete DEPTH on each bench position, from an empty table, with the
// bench's seed. Several thread counts are measured side by side: each
// position is searched with every count in turn before the next one, so
// that a change in the machine's load meets all of them alike. The summary
// line of each count gives its mean and its speed-up over the first count.
int depthTimeMode(int argc, char** argv)
{
    SearchRules rules;
    bool rulesGiven = false;
    if (!takeSearchRules(argc, argv, rules, rulesGiven))
        return 2;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") != 0)
            continue;
        if (i + 1 >= argc || !parseThreadList(argv[i + 1], counts)) {
            std::fprintf(stderr, "vrnbench: --threads needs numbers from 1 to %d, separated by commas\n",
                         MaxThreads);
            return 2;
        }
        for (int j = i; j + 2 < argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    if (counts.empty())
        counts.push_back(1);
    int depth = 0;
    if (argc != 2 || !parseInt(argv[1], depth) || depth < 1 || depth > 30) {
        std::fprintf(stderr, "vrnbench: depthtime needs a depth from 1 to 30\n");
        return 2;
    }
    struct Run {
        std::unique_ptr<Engine> engine;
        unsigned long long nodes = 0;
        long long ms = 0;
    };
    PlayContext line;
    std::vector<Run> runs(counts.size());
    for (std::size_t c = 0; c < counts.size(); ++c) {
        // The same position keys for every engine.
        line.random.seed(BenchSeed);
        runs[c].engine = std::make_unique<Engine>(line);
        runs[c].engine->setThreads(counts[c]);
        runs[c].engine->setSearchRules(rules);
        runs[c].engine->setEvaluationRules(evaluationRulesOf(rules));
    }
    int positions = 0;
    for (const char* fen : benchPositions) {
        std::printf("%-72s", fen);
        for (std::size_t c = 0; c < counts.size(); ++c) {
            Engine& engine = *runs[c].engine;
            engine.newGame(true);
            line.history.clear();
            if (!setUpBoard(engine.position(), fen))
                return 2;
            line.random.seed(BenchSeed);
            ThinkLimits limits;
            limits.depth = depth;
            // As under UCI's `go depth`: with no clock, a score that keeps
            // failing the window would repeat the depth for ever.
            limits.researches = DepthTimeResearches;
            const auto start = Clock::now();
            const Move move = engine.think(limits);
            const long long ms = millisecondsSince(start);
            const auto nodes = static_cast<unsigned long long>(engine.thinkNodes());
            runs[c].nodes += nodes;
            runs[c].ms += ms;
            std::printf(" | t%d %s d%d %lld ms", counts[c], moveToText(move).c_str(), engine.depthReached, ms);
        }
        std::printf("\n");
        std::fflush(stdout);
        ++positions;
    }
    for (std::size_t c = 0; c < counts.size(); ++c)
        std::printf("depthtime %d threads %d mean_ms %.1f total_ms %lld nodes %llu nps %lld speedup %.2f\n", depth,
                    counts[c], static_cast<double>(runs[c].ms) / positions, runs[c].ms, runs[c].nodes,
                    perSecond(runs[c].nodes, runs[c].ms),
                    static_cast<double>(runs[0].ms) / static_cast<double>(std::max<long long>(runs[c].ms, 1)));
    return 0;
}

} // namespace vrnbench
