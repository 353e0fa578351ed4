/*
 * Chooses what the process does from its first argument and hands back the exit status. runProgram
 * checks the number of words before it acts on a form, so a surplus word ends in refuse and starts
 * nothing. For a bench it begins with the default depth, lets readDepth replace it, and runs the
 * positions on an engine made for that run alone.
 */
#include "vrnchess/console/command_line.h"

#include "vrnchess/console/console.h"
#include "vrnchess/engine/bench.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/search_configuration.h"
#include "vrnchess/engine/version.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

namespace vrnchess {

namespace {

// Deep enough that the speed measured is the search's, not the first
// iterations'; about two seconds on one core.
constexpr int ProgramBenchDepth = 9;
// readDepth tests against this and printUsage prints it, so the limit shown is the one applied.
constexpr int MaxBenchDepth = 30;

void printUsage(std::FILE* stream)
{
    std::fprintf(stream,
                 "usage: vrnchess [bench [DEPTH] | --help | --version]\n"
                 "  (no argument)  the interactive console; type help there for its commands,\n"
                 "                 xboard or uci to hand it to an interface\n"
                 "  bench [DEPTH]  search the bench positions as UCI plays, to DEPTH (default %d, at most %d),\n"
                 "                 and end with the line \"N nodes M nps\"\n"
                 "  --help         this text\n"
                 "  --version      the program's name and version\n",
                 ProgramBenchDepth, MaxBenchDepth);
}

int bench(int depth)
{
    // Declared before the engine built on it, so it is destroyed after it.
    PlayContext line;
    // The keys come from the generator as the engine is made.
    line.random.seed(BenchSeed);
    const auto engine = std::make_unique<Engine>(line);
    configure(*engine, SearchConfiguration::scaling());
    const BenchTotal total = runBench(*engine, depth, [](const char* fen, const Move&, std::uint64_t nodes) {
        std::printf("%-72s %llu\n", fen, static_cast<unsigned long long>(nodes));
    });
    std::printf("%llu nodes %lld nps\n", static_cast<unsigned long long>(total.nodes),
                static_cast<long long>(total.nodesPerSecond()));
    return 0;
}

bool readDepth(std::string_view text, int& depth)
{
    // from_chars skips no blanks and stops at the first character that does not fit: "9x" parses
    // as 9 but leaves `end` at the x, so it is refused. "31" fails only the range test, after
    // `depth` was overwritten; a caller must not use `depth` on false.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), depth);
    return error == std::errc() && end == text.data() + text.size() && depth >= 1 && depth <= MaxBenchDepth;
}

int refuse(const char* message, std::string_view argument)
{
    // A string_view need not end in a zero, so its length is passed as the precision.
    std::fprintf(stderr, "vrnchess: %s %.*s\n", message, static_cast<int>(argument.size()), argument.data());
    printUsage(stderr);
    return 2;
}

} // namespace

int runProgram(int argc, const char* const* argv)
{
    if (argc <= 1)
        return runConsole();
    const std::string_view first = argv[1];
    const bool help = first == "--help" || first == "-h";
    if ((help || first == "--version") && argc > 2)
        return refuse(help ? "--help takes nothing after it:" : "--version takes nothing after it:", argv[2]);
    if (help) {
        printUsage(stdout);
        return 0;
    }
    if (first == "--version") {
        std::printf("%s\n", ProgramName);
        return 0;
    }
    if (first == "bench") {
        int depth = ProgramBenchDepth;
        if (argc > 3)
            return refuse("bench takes at most a depth, not also", argv[3]);
        // With no depth given, argc is 2 and the default stands. "Shown below" is the usage text
        // that refuse prints after its message.
        if (argc == 3 && !readDepth(argv[2], depth))
            return refuse("bench: the depth must be a whole number from 1 to the most shown below, not", argv[2]);
        return bench(depth);
    }
    return refuse("unknown argument", first);
}

} // namespace vrnchess
