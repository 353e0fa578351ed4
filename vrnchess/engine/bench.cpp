/*
 * Measures the engine by searching one fixed list of positions to a given depth and adding up
 * nodes and elapsed time. Each pass first puts the engine into the same starting state, then
 * thinks, then reads the node count of that think before the next one begins. The order of the
 * setup steps matters, because the steps share the engine's board and random generator.
 */
#include "vrnchess/engine/bench.h"

#include "vrnchess/engine/engine.h"

#include <chrono>
#include <climits>

namespace vrnchess {

namespace {

// The node total sums over this whole list, so adding, dropping or editing an entry changes the
// signature even when the search stays the same.
constexpr const char* Positions[] = {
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

} // namespace

std::span<const char* const> benchPositions() { return Positions; }

std::int64_t BenchTotal::nodesPerSecond() const
{
    // Multiplying before dividing keeps the precision: 5000 nodes in 2 ms give 2500000, and in 0
    // ms, counted as 1, they give 5000000.
    return static_cast<std::int64_t>(nodes * 1000 / static_cast<std::uint64_t>(milliseconds > 0 ? milliseconds : 1));
}

BenchTotal runBench(Engine& engine, int depth,
                    const std::function<void(const char* fen, const Move& move, std::uint64_t nodes)>& searched)
{
    BenchTotal total;
    const auto start = std::chrono::steady_clock::now();
    for (const char* fen : Positions) {
        engine.newGame(true);
        engine.playContext().history.clear();
        // The positions are fixed and well formed.
        engine.position().loadFen(fen);
        // Seeded only after newGame, which hands a generator to resetBoard; numbers drawn there
        // cannot shift what the search sees.
        engine.playContext().random.seed(BenchSeed);
        // The time limit is set far out so that depth ends the think; a clock cutoff would make
        // the node count depend on the machine.
        const Move move = engine.think(INT_MAX / 2, depth);
        const auto nodes = static_cast<std::uint64_t>(engine.thinkNodes());
        total.nodes += nodes;
        if (searched)
            searched(fen, move, nodes);
    }
    // The time spans the whole loop, so table clearing, position setup and the callback count
    // towards it too.
    total.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return total;
}

} // namespace vrnchess
