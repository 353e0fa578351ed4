#include "tools/vrnbench/bench_common.h"

#include "vrnchess/tuning/concurrent_test_games.h"
#include "vrnchess/tuning/test_and_tune.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vrnbench {

using namespace vrnchess;

// match GAMES MILLISECONDS CORES [CORES...]: the console's test match with a
// shorter thinking time, once per number of cores, timed. One number of
// cores writes the match's files to the working directory; several write
// each run's to a folder cores-N. The games' console lines come first.
int matchMode(int argc, char** argv)
{
    int games = 0;
    int ms = 0;
    std::vector<int> coreCounts;
    bool valid = argc >= 4 && parseInt(argv[1], games) && games >= 0 && parseInt(argv[2], ms) && ms >= 1;
    for (int a = 3; valid && a < argc; ++a) {
        int cores = 0;
        valid = parseInt(argv[a], cores) && cores >= 1 && cores <= MaxCores;
        coreCounts.push_back(cores);
    }
    if (!valid) {
        std::fprintf(stderr, "vrnbench: match needs games (0 or more), milliseconds per move (1 or more) and "
                             "numbers of cores (1 to %d)\n",
                     MaxCores);
        return 2;
    }
    std::vector<long long> times;
    for (const int cores : coreCounts) {
        auto match = std::make_unique<TestAndTune>();
        match->testLimits = {ms, TestMoveLimits.depthLimit};
        match->cores = cores;
        if (coreCounts.size() > 1) {
            match->folder = "cores-" + std::to_string(cores);
            std::error_code error;
            std::filesystem::create_directories(match->folder, error);
        }
        const auto start = Clock::now();
        match->runTest(games);
        times.push_back(millisecondsSince(start));
        std::printf("\nmatch %d games %d ms cores %d time_ms %lld\n", games, ms, cores, times.back());
    }
    std::printf("match");
    for (std::size_t k = 0; k < times.size(); ++k)
        std::printf(" cores %d time_ms %lld ratio %.3f", coreCounts[k], times[k],
                    static_cast<double>(times[k]) / static_cast<double>(times[0] > 0 ? times[0] : 1));
    std::printf("\n");
    return 0;
}

// evolution GENERATIONS MILLISECONDS DEPTH MOVES: the tuner in the working
// directory with shorter games (a thinking time, a depth limit and a move
// limit of their own), timed; for files to look at and to feed other tools.
int evolutionMode(int argc, char** argv)
{
    int generations = 0;
    int ms = 0;
    int depth = 0;
    int moves = 0;
    if (argc != 5 || !parseInt(argv[1], generations) || generations < 0 || !parseInt(argv[2], ms) || ms < 1 ||
        !parseInt(argv[3], depth) || depth < 1 || depth > 60 || !parseInt(argv[4], moves) || moves < 1) {
        std::fprintf(stderr, "vrnbench: evolution needs generations (0 or more), milliseconds per move, a depth "
                             "(1 to 60) and a move limit (1 or more)\n");
        return 2;
    }
    auto tuner = std::make_unique<TestAndTune>();
    tuner->evolutionLimits = {ms, depth};
    tuner->moveLimit = moves;
    const auto start = Clock::now();
    tuner->runEvolution(generations);
    std::printf("\nevolution %d generations time_ms %lld\n", generations, millisecondsSince(start));
    return 0;
}

} // namespace vrnbench
