#include "tools/vrnbench/bench_common.h"

#include "vrnchess/eval/evaluation.h"
#include "vrnchess/eval/weights_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace vrnbench {

using namespace vrnchess;

namespace {

// Middlegames of typical openings, quiet and tactical, both sides to move.
constexpr const char* MiddlegameFens[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r1bq1rk1/2p1bppp/p1np1n2/1p2p3/4P3/1BP2N1P/PP1P1PP1/RNBQR1K1 b - - 0 9",
    "rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 6",
    "r1bq1rk1/pp1nbppp/2p1pn2/3p2B1/2PP4/2N1PN2/PPQ2PPP/R3KB1R w KQ - 0 8",
    "r1bq1rk1/pppnn1bp/3p2p1/3Ppp2/2P1P3/2N2P2/PP2BBPP/R2QNRK1 w - - 0 12",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11",
    "r2qr1k1/1b1nbppp/p2ppn2/1p6/3NP3/P1N1BP2/1PPQB1PP/2KR3R b - - 0 13",
    "3r1rk1/pp3ppp/2n1bq2/2b1p3/4P3/2NB1N2/PPQ2PPP/3R1RK1 w - - 0 15",
};

constexpr int DefaultRounds = 200000;

} // namespace

// eval [FEN] [--weights FILE]: the static evaluation for the side to move,
// with the default weights or those of a weights file or a members.txt (its
// average). The FEN may be one argument or its fields as separate arguments.
int evalMode(int argc, char** argv)
{
    std::string fen;
    EvaluationParameters weights;
    int fenWords = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--weights") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vrnbench: --weights needs a file\n");
                return 2;
            }
            const WeightsRead read = readWeightsOrPopulation(argv[++i]);
            if (!read.ok) {
                std::fprintf(stderr, "vrnbench: %s\n", read.error.c_str());
                return 2;
            }
            weights = read.weights;
            continue;
        }
        if (fenWords++ > 0)
            fen += ' ';
        fen += argv[i];
    }
    auto board = std::make_unique<Board>();
    if (!setUpBoard(*board, fenWords > 0 ? fen.c_str() : nullptr))
        return 2;
    auto evaluation = std::make_unique<Evaluation>(weights);
    std::printf("fen %s\n", board->toFen().c_str());
    std::printf("eval %d\n", evaluation->evaluate(*board));
    return 0;
}

// evalspeed [ROUNDS] [--extended]: every middlegame position evaluated
// ROUNDS times; with --extended also with the extended terms, the two
// measured in turn, a round of each at a time, so that a change in the
// machine's load meets both alike.
int evalSpeedMode(int argc, char** argv)
{
    bool extended = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--extended") == 0) {
            extended = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    int rounds = DefaultRounds;
    if (argc > 1 && (!parseInt(argv[1], rounds) || rounds < 1)) {
        std::fprintf(stderr, "vrnbench: evalspeed needs a positive number of rounds\n");
        return 2;
    }
    constexpr int PositionCount = static_cast<int>(std::size(MiddlegameFens));
    auto boards = std::make_unique<Board[]>(PositionCount);
    for (int i = 0; i < PositionCount; ++i)
        if (!setUpBoard(boards[i], MiddlegameFens[i]))
            return 2;
    const int kinds = extended ? 2 : 1;
    std::unique_ptr<Evaluation> evaluations[2];
    for (int kind = 0; kind < kinds; ++kind) {
        evaluations[kind] = std::make_unique<Evaluation>(EvaluationParameters());
        evaluations[kind]->rules = kind == 0 ? EvaluationRules::classic() : EvaluationRules::extended();
    }

    // The sum of all scores doubles as a signature of the evaluation.
    long long signature[2] = {};
    for (int i = 0; i < PositionCount; ++i) {
        std::printf("%3d", i + 1);
        for (int kind = 0; kind < kinds; ++kind) {
            const int score = evaluations[kind]->evaluate(boards[i]);
            std::printf(" %6d", score);
            signature[kind] += score;
        }
        std::printf("  %s\n", MiddlegameFens[i]);
    }
    long long sum[2] = {};
    Clock::duration spent[2] = {};
    for (int round = 0; round < rounds; round += 1000)
        for (int kind = 0; kind < kinds; ++kind) {
            const auto start = Clock::now();
            for (int r = round; r < std::min(rounds, round + 1000); ++r)
                for (int i = 0; i < PositionCount; ++i)
                    sum[kind] += evaluations[kind]->evaluate(boards[i]);
            spent[kind] += Clock::now() - start;
        }
    const unsigned long long count = static_cast<unsigned long long>(rounds) * PositionCount;
    long long ms[2] = {};
    for (int kind = 0; kind < kinds; ++kind) {
        ms[kind] = std::chrono::duration_cast<std::chrono::milliseconds>(spent[kind]).count();
        if (sum[kind] != signature[kind] * rounds) {
            std::fprintf(stderr, "vrnbench: evaluation changed between calls\n");
            return 1;
        }
        std::printf("%ssignature %lld evaluations %llu time_ms %lld eps %lld\n", kind == 0 ? "" : "extended ",
                    signature[kind], count, ms[kind], perSecond(count, ms[kind]));
    }
    return 0;
}

} // namespace vrnbench
