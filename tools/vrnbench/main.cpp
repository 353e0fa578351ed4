// Developer benchmarks of vrnchess. Every mode prints its figures and ends
// with one summary line that scripts can parse.
#include "tools/vrnbench/bench_common.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace vrnbench {

// Accepts only text that is a number from end to end: `from_chars` stops at the first character it
// cannot use, so "12x" leaves `ptr` short of `end` and fails. Empty text, a leading space or plus
// sign, and a number too large for int fail too. `value` may already be changed when the result is
// false, as "12x" stores 12. `text` must not be null.
bool parseInt(const char* text, int& value)
{
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end && ptr != text;
}

// A null `fen` stands for the start position, so callers can pass on a missing argument as it is.
bool setUpBoard(vrnchess::Board& board, const char* fen)
{
    std::string error;
    if (board.loadFen(fen ? fen : StartFen, &error))
        return true;
    std::fprintf(stderr, "vrnbench: %s\n", error.c_str());
    return false;
}

long long millisecondsSince(Clock::time_point start)
{
    // The cast drops fractions, so work shorter than a millisecond gives 0.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

long long perSecond(unsigned long long count, long long milliseconds)
{
    // Multiplying first keeps the fraction: 1500 in 400 ms gives 3750, where dividing first would
    // give 3000. A time of 0 counts as 1 ms, which avoids a division by zero.
    return static_cast<long long>(count * 1000 / static_cast<unsigned long long>(milliseconds > 0 ? milliseconds : 1));
}

} // namespace vrnbench

namespace {

// `run` gets the arguments from the mode's name on, and its result becomes the exit status.
struct Mode {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);
};

constexpr Mode modes[] = {
    {"perft", "perft DEPTH [FEN]", vrnbench::perftMode},
    {"search", "search DEPTH [FEN] [--threads N] [--search classic|scaling|weighted|network]", vrnbench::searchMode},
    {"think", "think MILLISECONDS [FEN] [--threads N] [--search classic|scaling|weighted|network]", vrnbench::thinkMode},
    {"bench", "bench [DEPTH] [--search classic|scaling|weighted|network]", vrnbench::benchMode},
    {"depthtime", "depthtime DEPTH [--threads N[,N...]] [--search classic|scaling|weighted|network]", vrnbench::depthTimeMode},
    {"eval", "eval [FEN] [--weights FILE]", vrnbench::evalMode},
    {"evalspeed", "evalspeed [ROUNDS] [--extended]", vrnbench::evalSpeedMode},
    {"match", "match GAMES MILLISECONDS CORES [CORES...]", vrnbench::matchMode},
    {"evolution", "evolution GENERATIONS MILLISECONDS DEPTH MOVES [CORES...] [--seed N]", vrnbench::evolutionMode},
    {"openings", "openings COUNT [--plies P] [--balance CP] [--depth D] [--seed S]", vrnbench::openingsMode},
    {"games", "games FILE COUNT [--nodes N] [--threads T] [--openings FILE | --plies P] [--seed S] [--weights FILE]",
     vrnbench::gamesMode},
    {"label", "label FILE COUNT [--nodes N | --depth D] [--threads T] [--openings FILE] [--random-plies P] [--seed S] "
              "[--weights FILE] [--max-plies N]",
     vrnbench::labelMode},
    {"labeltext", "labeltext FILE", vrnbench::labelTextMode},
    {"texel", "texel WEIGHTS GAMES.pgn... [--threads T] [--skip-plies N] [--step S] [--passes N] [--start WEIGHTS] "
              "[--extended]",
     vrnbench::texelMode},
    {"fit", "fit WEIGHTS (GAMES.pgn... | --labels FILE [--lambda L]) [--threads T] [--skip-plies N] [--epochs N] "
            "[--start WEIGHTS] [--extended]",
     vrnbench::fitMode},
    {"versus", "versus WEIGHTS --openings FILE [--against WEIGHTS] [--games N] [--ms MS | --nodes N] [--threads T] "
               "[--sprt ELO0,ELO1] [--pgn FILE]",
     vrnbench::versusMode},
};

} // namespace

int main(int argc, char** argv)
{
    // The mode sees its own name as argv[0]: for "vrnbench perft 5" it gets argc 2 and "5" in
    // argv[1].
    if (argc >= 2)
        for (const Mode& mode : modes)
            if (std::strcmp(argv[1], mode.name) == 0)
                return mode.run(argc - 1, argv + 1);
    std::fputs("usage:\n", stderr);
    for (const Mode& mode : modes)
        std::fprintf(stderr, "  vrnbench %s\n", mode.usage);
    // Reached without a mode or with an unknown one; 2 is also what the modes return for bad
    // arguments.
    return 2;
}
