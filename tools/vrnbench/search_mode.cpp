#include "tools/vrnbench/bench_common.h"

#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/engine/bench.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/search_configuration.h"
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

// Takes a trailing `--search classic|scaling|weighted|network` off the
// arguments: the configuration the console plays, the one UCI plays by
// default (with the built-in network), that one on the weighted evaluation
// (UCI's Evaluation weighted), or the default again under the name scripts
// measured the network by. False (with a message) when malformed. `given`
// tells whether it was there.
bool takeConfiguration(int& argc, char** argv, SearchConfiguration& configuration, bool& given)
{
    given = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--search") != 0)
            continue;
        if (i + 1 < argc && std::strcmp(argv[i + 1], "classic") == 0)
            configuration = SearchConfiguration::classic();
        else if (i + 1 < argc && std::strcmp(argv[i + 1], "scaling") == 0)
            configuration = SearchConfiguration::scaling();
        else if (i + 1 < argc && std::strcmp(argv[i + 1], "weighted") == 0) {
            SearchChoice choice;
            choice.network = false;
            configuration = configurationFor(choice);
        } else if (i + 1 < argc && std::strcmp(argv[i + 1], "network") == 0) {
            SearchChoice choice;
            choice.network = true;
            configuration = configurationFor(choice);
        } else {
            std::fprintf(stderr, "vrnbench: --search needs classic, scaling, weighted or network\n");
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
int thinkAndReport(int timeLimit, int depthLimit, const char* fen, int threads,
                   const SearchConfiguration& configuration)
{
    PlayContext line;
    auto engine = std::make_unique<Engine>(line);
    engine->setThreads(threads);
    configure(*engine, configuration);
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

// search DEPTH [FEN] [--threads N] [--search classic|scaling|weighted|network]: no time limit to speak of.
int searchMode(int argc, char** argv)
{
    int threads = 1;
    SearchConfiguration configuration = SearchConfiguration::classic();
    bool configurationGiven = false;
    if (!takeThreads(argc, argv, threads) || !takeConfiguration(argc, argv, configuration, configurationGiven))
        return 2;
    int depth = 0;
    if (argc < 2 || !parseInt(argv[1], depth) || depth < 1 || depth > 60) {
        std::fprintf(stderr, "vrnbench: search needs a depth from 1 to 60\n");
        return 2;
    }
    return thinkAndReport(INT_MAX / 2, depth, argc > 2 ? argv[2] : nullptr, threads, configuration);
}

// think MILLISECONDS [FEN] [--threads N] [--search classic|scaling|weighted|network]: the console's depth limit of 12.
int thinkMode(int argc, char** argv)
{
    int threads = 1;
    SearchConfiguration configuration = SearchConfiguration::classic();
    bool configurationGiven = false;
    if (!takeThreads(argc, argv, threads) || !takeConfiguration(argc, argv, configuration, configurationGiven))
        return 2;
    int ms = 0;
    if (argc < 2 || !parseInt(argv[1], ms) || ms < 1) {
        std::fprintf(stderr, "vrnbench: think needs a positive number of milliseconds\n");
        return 2;
    }
    return thinkAndReport(ms, 12, argc > 2 ? argv[2] : nullptr, threads, configuration);
}

namespace {

// The node total of the bench positions, each position's line printed when
// `show` is set.
BenchTotal benchNodes(Engine* engine, int depth, bool show)
{
    if (!show)
        return runBench(*engine, depth);
    return runBench(*engine, depth, [](const char* fen, const Move& move, std::uint64_t nodes) {
        std::printf("%-72s %s %llu\n", fen, moveToText(move).c_str(), static_cast<unsigned long long>(nodes));
    });
}

} // namespace

// bench [DEPTH] [--search classic|scaling|weighted|network]: the fixed positions at a fixed
// depth from a fixed seed. The node total is the engine's signature. Without
// --search both searches run: the scaling one's total first, and the
// classic one's, which the console, XBoard and self-play play by, on the
// last line.
int benchMode(int argc, char** argv)
{
    SearchConfiguration configuration = SearchConfiguration::classic();
    bool configurationGiven = false;
    if (!takeConfiguration(argc, argv, configuration, configurationGiven))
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
    if (!configurationGiven || configuration == SearchConfiguration::classic())
        classic = std::make_unique<Engine>(line);
    std::unique_ptr<Engine> scaling;
    if (!configurationGiven || configuration != SearchConfiguration::classic()) {
        line.random.seed(BenchSeed);
        scaling = std::make_unique<Engine>(line);
        configure(*scaling, configurationGiven ? configuration : SearchConfiguration::scaling());
    }
    if (!configurationGiven) {
        const BenchTotal total = benchNodes(scaling.get(), depth, false);
        std::printf("bench scaling %llu nodes %lld ms %lld nps\n", static_cast<unsigned long long>(total.nodes),
                    static_cast<long long>(total.milliseconds), static_cast<long long>(total.nodesPerSecond()));
    }
    const BenchTotal total = benchNodes(classic ? classic.get() : scaling.get(), depth, true);
    const char* kind = classic                                          ? ""
                       : configuration == SearchConfiguration::scaling() ? "scaling "
                       : configuration.network                           ? "network "
                                                                         : "weighted ";
    std::printf("bench %s%llu nodes %lld ms %lld nps\n", kind, static_cast<unsigned long long>(total.nodes),
                static_cast<long long>(total.milliseconds), static_cast<long long>(total.nodesPerSecond()));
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
    SearchConfiguration configuration = SearchConfiguration::classic();
    bool configurationGiven = false;
    if (!takeConfiguration(argc, argv, configuration, configurationGiven))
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
        configure(*runs[c].engine, configuration);
    }
    int positions = 0;
    for (const char* fen : benchPositions()) {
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
