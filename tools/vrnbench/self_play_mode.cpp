#include "tools/vrnbench/bench_common.h"
#include "tools/vrnbench/options.h"

#include "vrnchess/selfplay/test_and_tune.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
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
    // Matches one after the other play in one line, as the console's do.
    PlayContext line;
    for (const int cores : coreCounts) {
        auto match = std::make_unique<TestAndTune>(line);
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

namespace {

// A file's text without the lines that date its games ([Date ...], [Time ...]).
std::string undatedText(const std::string& path)
{
    std::ifstream file(path);
    std::string text, line;
    while (std::getline(file, line))
        if (line.rfind("[Date ", 0) != 0 && line.rfind("[Time ", 0) != 0)
            text += line + '\n';
    return text;
}

} // namespace

// evolution GENERATIONS MILLISECONDS DEPTH MOVES [CORES...] [--seed N]: the
// tuner with shorter games (a thinking time, a depth limit and a move limit
// of their own), timed. Without numbers of cores it runs on one, as the
// console's "evolution" does; one number runs on that many cores in the
// working directory; several run once per number, each in a folder cores-N
// starting from a copy of the working directory's members.txt (if any), and
// give the speed-ups. --seed N (or seed=N) makes the runs seeded: games limited by depth
// then give the same files on any number of cores, which is checked.
int evolutionMode(int argc, char** argv)
{
    ModeOptions options;
    if (!options.parse(argc, argv, {"seed"}))
        return 2;
    const std::vector<std::string>& words = options.positional;
    int generations = 0;
    int ms = 0;
    int depth = 0;
    int moves = 0;
    std::vector<int> coreCounts;
    std::optional<std::uint32_t> seed;
    long long seedValue = 0;
    bool valid = words.size() >= 4 && parseInt(words[0].c_str(), generations) && generations >= 0 &&
                 parseInt(words[1].c_str(), ms) && ms >= 1 && parseInt(words[2].c_str(), depth) && depth >= 1 &&
                 depth <= 60 && parseInt(words[3].c_str(), moves) && moves >= 1;
    if (options.has("seed")) {
        if (!options.integer("seed", 0, 0x7FFFFFFFLL, seedValue))
            return 2;
        seed = static_cast<std::uint32_t>(seedValue);
    }
    for (std::size_t a = 4; valid && a < words.size(); ++a) {
        int value = 0;
        // The older spelling of --seed, which scripts may still use.
        if (words[a].rfind("seed=", 0) == 0) {
            valid = parseInt(words[a].c_str() + 5, value) && value >= 0;
            seed = static_cast<std::uint32_t>(value);
            continue;
        }
        valid = parseInt(words[a].c_str(), value) && value >= 1 && value <= MaxCores;
        coreCounts.push_back(value);
    }
    if (!valid) {
        std::fprintf(stderr, "vrnbench: evolution needs generations (0 or more), milliseconds per move, a depth "
                             "(1 to 60), a move limit (1 or more), and may take numbers of cores (1 to %d) and "
                             "--seed N\n",
                     MaxCores);
        return 2;
    }
    const bool spread = coreCounts.size() > 1;
    std::vector<long long> times;
    std::vector<std::string> folders;
    PlayContext line;
    for (std::size_t run = 0; run < (coreCounts.empty() ? 1 : coreCounts.size()); ++run) {
        auto tuner = std::make_unique<TestAndTune>(line);
        tuner->evolutionLimits = {ms, depth};
        tuner->moveLimit = moves;
        tuner->seed = seed;
        tuner->cores = coreCounts.empty() ? 1 : coreCounts[run];
        if (spread) {
            tuner->folder = "cores-" + std::to_string(tuner->cores);
            std::error_code error;
            std::filesystem::create_directories(tuner->folder, error);
            std::filesystem::remove(tuner->filePath(PopulationFile), error);
            if (std::filesystem::exists(PopulationFile, error))
                std::filesystem::copy_file(PopulationFile, tuner->filePath(PopulationFile),
                                           std::filesystem::copy_options::overwrite_existing, error);
            for (const char* name : {EvolutionRecordFile, EvolutionStandardRecordFile, StatisticsFile})
                std::filesystem::remove(tuner->filePath(name), error);
        }
        folders.push_back(tuner->folder);
        const auto start = Clock::now();
        tuner->runEvolution(generations);
        times.push_back(millisecondsSince(start));
        std::printf("\nevolution %d generations time_ms %lld\n", generations, times.back());
        if (!coreCounts.empty())
            std::printf("evolution cores %d time_ms %lld per_generation_ms %lld\n", tuner->cores, times.back(),
                        generations > 0 ? times.back() / generations : 0);
        std::fflush(stdout);
    }
    if (!spread)
        return 0;
    std::printf("evolution");
    for (std::size_t k = 0; k < times.size(); ++k)
        std::printf(" cores %d time_ms %lld speedup %.2f", coreCounts[k], times[k],
                    static_cast<double>(times[0]) / static_cast<double>(times[k] > 0 ? times[k] : 1));
    std::printf("\n");
    if (seed) {
        bool same = true;
        for (std::size_t k = 1; k < folders.size(); ++k)
            for (const char* name : {PopulationFile, StatisticsFile, EvolutionRecordFile, EvolutionStandardRecordFile})
                if (undatedText(folders[k] + "/" + name) != undatedText(folders[0] + "/" + name)) {
                    std::printf("evolution files differ: %s/%s and %s/%s\n", folders[k].c_str(), name,
                                folders[0].c_str(), name);
                    same = false;
                }
        if (same)
            std::printf("evolution files of every run are those of cores %d (dates of games aside)\n", coreCounts[0]);
        return same ? 0 : 1;
    }
    return 0;
}

} // namespace vrnbench
