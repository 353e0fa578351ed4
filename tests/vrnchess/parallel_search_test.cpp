// The parallel think: the shared table's packing and its defences against
// torn and foreign entries, helpers on it, the marks of positions being
// searched, the deepest completed iteration and its adoption, one thread
// staying the single-threaded search, and vrnbench's thread counts.
#include "known_positions.h"

#include "vrnchess/board/random.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/same_move.h"
#include "vrnchess/search/aspiration.h"
#include "vrnchess/search/busy_positions.h"
#include "vrnchess/search/legal_line.h"
#include "vrnchess/search/move_ordering.h"
#include "vrnchess/search/search.h"
#include "vrnchess/search/shared_hash_table.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <utility>
#include <cstdio>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace vrnchess {
namespace {

using testing_support::perftFens;

bool isLegalIn(Board& board, const Move& move)
{
    MoveList list;
    generateMoves(board, list);
    for (int i = 0; i < list.count; ++i) {
        Move m = list.moves[i];
        m.value = move.value;
        if (m == move)
            return true;
    }
    return false;
}

// A move with every field set that no position of `board`'s has: squares
// that no legal move joins, and fields out of the generator's range.
Move foreignMove(Board& board)
{
    MoveList list;
    generateMoves(board, list);
    for (int from = 0; from < 64; ++from)
        for (int to = 0; to < 64; ++to) {
            bool taken = from == to;
            for (int i = 0; i < list.count && !taken; ++i)
                taken = list.moves[i].from == from && list.moves[i].to == to;
            if (taken)
                continue;
            Move m;
            m.from = static_cast<std::int8_t>(from);
            m.to = static_cast<std::int8_t>(to);
            m.pieceType = 7;
            m.color = static_cast<std::int8_t>(board.sideToMove);
            m.capturedType = King;
            m.isCapture = 1;
            m.targetColor = static_cast<std::int8_t>(board.sideToMove);
            m.castling = 3;
            return m;
        }
    return Move{};
}

TEST(SharedHashTableThreads, EveryGeneratedMoveAndScorePacksAndUnpacksExactly)
{
    SharedHashTable table(1u << 10);
    for (const char* fen : perftFens) {
        Board board;
        ASSERT_TRUE(board.loadFen(fen)) << fen;
        MoveList list;
        generateMoves(board, list);
        for (int i = 0; i < list.count; ++i) {
            Move move = list.moves[i];
            move.value = 0;
            for (const int score : {0, -1, 137, -MateScore, MateScore - 3, 32767 - 22768})
                for (const Bound bound : {LowerBound, Exact, UpperBound}) {
                    const std::uint64_t key = board.key + static_cast<std::uint64_t>(i);
                    table.store(key, 99, score, move, bound);
                    TableEntry entry;
                    ASSERT_TRUE(table.find(key, entry)) << fen;
                    EXPECT_EQ(entry, (TableEntry{99, bound, score, move})) << fen << " move " << i;
                    table.clear();
                }
        }
    }
}

TEST(SharedHashTableThreads, ReplacesAsTheSingleThreadedTableAndRefusesTornOrSenselessSlots)
{
    SharedHashTable table(4);
    Move e2e4;
    e2e4.from = 12;
    e2e4.to = 28;
    // Same slot (low bits 1), two positions.
    const std::uint64_t a = 0x1234567800000001ull;
    const std::uint64_t b = 0x8765432100000005ull;
    table.store(a, 6, 40, e2e4, Exact);
    table.store(a, 3, -7, Move{}, UpperBound); // shallower, same position: kept out
    TableEntry entry;
    ASSERT_TRUE(table.find(a, entry));
    EXPECT_EQ(entry.depth, 6);
    EXPECT_EQ(entry.score, 40);
    table.store(b, 1, 5, Move{}, LowerBound); // another position: replaces
    EXPECT_FALSE(table.find(a, entry));
    ASSERT_TRUE(table.find(b, entry));
    EXPECT_EQ(entry.bound, LowerBound);

    // The check word of one store beside the data word of another.
    const std::uint64_t dataA = SharedHashTable::pack(6, 40, e2e4, Exact);
    const std::uint64_t dataB = SharedHashTable::pack(1, 5, Move{}, LowerBound);
    SharedHashTable::Slot& slot = table.slots[1];
    for (const auto& [check, data] : {std::pair{a ^ dataA, dataB}, std::pair{b ^ dataB, dataA}}) {
        slot.check.store(check);
        slot.data.store(data);
        EXPECT_FALSE(table.find(a, entry));
        EXPECT_FALSE(table.find(b, entry));
    }
    // Words that pass the key test but mean nothing: an empty bound, a score beyond any mate.
    for (const std::uint64_t data :
         {dataA & ~(std::uint64_t{3} << 40), (dataA & std::uint64_t{0x0000FFFFFFFFFFFF}) | (std::uint64_t{20000} << 48)}) {
        slot.check.store(a ^ data);
        slot.data.store(data);
        EXPECT_FALSE(table.find(a, entry));
    }
    table.clear();
    EXPECT_EQ(table.usedPerMille(4), 0);
    EXPECT_FALSE(table.find(0, entry)); // an empty slot is no entry of key 0
}

// Threads storing into the same few slots at once, each key always with
// the same data, while others read: every entry found is the one stored
// with its key, never the words of two stores side by side.
TEST(SharedHashTableThreads, ConcurrentStoresIntoOneSlotNeverMixTwoEntries)
{
    SharedHashTable table(4);
    constexpr int Keys = 64;
    constexpr int Rounds = 500000;
    auto keyOf = [](int i) { return 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(i + 1); };
    auto expected = [](int i) {
        Move m;
        m.from = static_cast<std::int8_t>(i % 64);
        m.to = static_cast<std::int8_t>((i * 7 + 1) % 64);
        m.pieceType = static_cast<std::int8_t>(1 + i % 6);
        m.isCapture = static_cast<std::int8_t>(i & 1);
        return TableEntry{i % 40 + 1, static_cast<Bound>(1 + i % 3), (i * 131) % 9000 - 4500, m};
    };
    std::atomic<int> mixed{0};
    std::atomic<int> found{0};
    auto work = [&](int seed) {
        std::mt19937 pick(static_cast<std::uint32_t>(seed));
        for (int round = 0; round < Rounds; ++round) {
            const int i = static_cast<int>(pick() % Keys);
            if (seed % 2 == 0) {
                const TableEntry e = expected(i);
                table.store(keyOf(i), e.depth, e.score, e.move, e.bound);
            }
            TableEntry entry;
            if (table.find(keyOf(i), entry)) {
                found.fetch_add(1, std::memory_order_relaxed);
                if (!(entry == expected(i)))
                    mixed.fetch_add(1, std::memory_order_relaxed);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work, t);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_GT(found.load(), 0);
}

// Every slot and tag of the table garbage, and the slots of every position
// within two plies of the root forged, tags included: deep exact entries and
// bounds whose moves belong to no position there. The search must play and
// show only legal moves, and leave the board as it found it, in either layout.
TEST(ParallelSearchThreads, GarbageAndForeignEntriesNeverYieldAnIllegalMove)
{
    std::mt19937_64 noise(2026);
    for (const SearchRules& rules : {SearchRules::classic(), SearchRules::scaling()}) {
        for (const char* fen : perftFens) {
            SCOPED_TRACE(std::string(fen) + (rules.bucketedTable ? ", buckets" : ", slot per index"));
            Search search(testLine(), EvaluationParameters{});
            search.rules = rules;
            SharedHashTable table(1u << 12);
            search.table.share(&table);
            Board board;
            ASSERT_TRUE(board.loadFen(fen));
            for (std::uint32_t i = 0; i < table.entryCount; ++i) {
                table.slots[i].check.store(noise());
                table.slots[i].data.store(noise());
                table.tags[i].store(static_cast<std::uint8_t>(noise()));
            }
            auto forge = [&](Board& position, Bound bound) {
                const std::uint64_t data = SharedHashTable::pack(60, bound == LowerBound ? -50 : 50,
                                                                 foreignMove(position), bound);
                const std::uint32_t i = static_cast<std::uint32_t>(position.key) & (table.entryCount - 1);
                table.slots[i].check.store(position.key ^ data);
                table.slots[i].data.store(data);
                // With its tag: a probe looks at the words only behind it.
                table.tags[i].store(slotTag(position.key));
            };
            MoveList rootMoves;
            generateMoves(board, rootMoves);
            for (int i = 0; i < rootMoves.count; ++i) {
                board.makeMove(rootMoves.moves[i]);
                forge(board, Exact);
                MoveList replies;
                generateMoves(board, replies);
                for (int j = 0; j < replies.count; ++j) {
                    board.makeMove(replies.moves[j]);
                    forge(board, (i + j) % 3 == 0 ? Exact : (i + j) % 3 == 1 ? LowerBound : UpperBound);
                    board.unmakeMove();
                }
                board.unmakeMove();
            }
            forge(board, Exact);

            const std::string before = board.toFen();
            search.totalNodes = 0;
            search.bestLine[0] = rootMoves.moves[0];
            search.bestLineLength = search.bestLineShown = 1;
            for (int depth = 1; depth <= 4; ++depth) {
                search.searchRoot(board, depth, -10000, 10000, readClock() + 1000000);
                ASSERT_EQ(board.toFen(), before);
                ASSERT_EQ(board.key, board.positionKey());
                ASSERT_TRUE(isLegalIn(board, search.bestLine[0])) << "depth " << depth;
                // An exact foreign entry one ply down, taken, would end the line
                // after the root move: the table's move matches nothing there.
                const int length = search.searchedLineEnd(0);
                EXPECT_EQ(legalLineLength(board, search.bestLine, length), length) << "depth " << depth;
                EXPECT_EQ(search.bestLineShown, length) << "depth " << depth;
            }
        }
    }
}

// A think from `fen` cut off after `nodes`: it plays a legal move, shows a
// legal line and leaves the board as it was.
void thinkFromAndCheck(Engine& engine, const char* fen, std::int64_t nodes)
{
    engine.newGame(true);
    ASSERT_TRUE(engine.position().loadFen(fen));
    const std::string before = engine.position().toFen();
    ThinkLimits limits;
    limits.nodes = nodes;
    limits.depth = 8;
    const Move move = engine.think(limits);
    EXPECT_EQ(engine.position().toFen(), before);
    EXPECT_TRUE(isLegalIn(engine.position(), move));
    const Search& s = engine.mainSearch();
    Move line[MaxPly];
    std::copy(std::begin(s.bestLine), std::end(s.bestLine), line);
    EXPECT_EQ(legalLineLength(engine.position(), line, s.bestLineShown), s.bestLineShown);
}

TEST(ParallelSearchThreads, ThinksOnSeveralThreadsGiveLegalMovesAndLines)
{
    auto engine = std::make_unique<Engine>(testLine());
    engine->setThreads(4);
    ASSERT_EQ(engine->threads(), 4);
    for (const char* fen : perftFens) {
        SCOPED_TRACE(fen);
        // Cut off by the main thread's node count, not a clock: the same
        // work on any machine.
        thinkFromAndCheck(*engine, fen, 100000);
        EXPECT_GT(engine->thinkNodes(), engine->mainSearch().totalNodes);
        EXPECT_GT(engine->helperPool()->nodes(), 0);
    }
}

// The scaling rules on a table of a few buckets, full from the first
// iterations on, so that every store replaces an entry and most of the
// table's moves belong to other positions: on one thread and on four, each
// think plays a legal move with a legal line and leaves the board as it was.
TEST(ParallelSearchThreads, TheScalingRulesOnAFullBucketedTableGiveLegalMovesAndLines)
{
    for (int threads : {1, 4}) {
        auto engine = std::make_unique<Engine>(testLine());
        engine->setSearchRules(SearchRules::scaling());
        engine->resizeHashTable(256);
        engine->setThreads(threads);
        for (const char* fen : perftFens) {
            SCOPED_TRACE(std::string(fen) + ", threads " + std::to_string(threads));
            thinkFromAndCheck(*engine, fen, 30000);
            EXPECT_LE(engine->hashFullPerMille(), 1000);
        }
    }
}

// A position marked as another thread's is searched after its brothers, not
// left out: with the table out of play the score is the one of the unmarked
// search, which the order of the moves cannot change. Every mark the search
// makes is gone when it returns, a search cut off by a stop included.
TEST(ParallelSearchThreads, BusyMarksDeferMovesButNeverDropThem)
{
    const EvaluationParameters parameters;
    for (const char* fen : perftFens) {
        SCOPED_TRACE(fen);
        Board board;
        ASSERT_TRUE(board.loadFen(fen));
        MoveList rootMoves;
        generateMoves(board, rootMoves);
        if (rootMoves.count < 2)
            continue;
        auto searchOnce = [&](BusyPositions* busy) {
            Search search(testLine(), parameters);
            search.table.replaceOwn(0);
            search.busyPositions = busy;
            testLine().history.clear();
            testLine().random.seed(77);
            const int score = search.searchRoot(board, 3, -AspirationWindow::Full, AspirationWindow::Full, INT64_MAX);
            EXPECT_TRUE(isLegalIn(board, search.bestLine[0]));
            return std::make_pair(score, search.nodes);
        };
        const auto [plainScore, plainNodes] = searchOnce(nullptr);

        // Every root move but one leads into a position some other thread is on.
        BusyPositions busy;
        std::vector<std::uint64_t> marked;
        for (int i = 0; i < rootMoves.count; ++i) {
            board.makeMove(rootMoves.moves[i]);
            if (busy.enter(board.key))
                marked.push_back(board.key);
            board.unmakeMove();
        }
        const auto [deferredScore, deferredNodes] = searchOnce(&busy);
        EXPECT_EQ(deferredScore, plainScore);
        EXPECT_EQ(deferredNodes, plainNodes) << "a deferred move counts once, when it is searched";
        for (const std::uint64_t key : marked)
            busy.leave(key);
        EXPECT_FALSE(busy.anyMarked());

        Search stopped(testLine(), parameters);
        stopped.busyPositions = &busy;
        stopped.stopRequested.store(true);
        stopped.searchRoot(board, 6, -AspirationWindow::Full, AspirationWindow::Full, INT64_MAX);
        EXPECT_TRUE(stopped.iterationAborted());
        EXPECT_FALSE(busy.anyMarked());
    }
}

TEST(ParallelSearchThreads, BusyMarksTellPositionsApartThatShareASlot)
{
    BusyPositions busy;
    const std::uint64_t first = 0x0123456789abcdefULL;
    const std::uint64_t sameSlot = first ^ 0xffffffffULL; // the slot comes from the high half
    EXPECT_TRUE(busy.enter(first));
    EXPECT_FALSE(busy.enter(sameSlot)) << "a taken slot is not taken over";
    EXPECT_FALSE(busy.enter(first)) << "nor marked twice: the first thread's leave ends the mark";
    EXPECT_TRUE(busy.busy(first));
    EXPECT_FALSE(busy.busy(sameSlot));
    busy.leave(first);
    EXPECT_FALSE(busy.busy(first));
    EXPECT_FALSE(busy.anyMarked());
}

// The think keeps the first iteration offered of each depth, from
// whichever thread; its line is what a thread adopting it follows next.
TEST(ParallelSearchThreads, HelpersKeepTheFirstCompletedIterationOfEachDepth)
{
    auto engine = std::make_unique<Engine>(testLine());
    engine->setThreads(2);
    HelperPool& helpers = *engine->helperPool();
    // Depth 0: the helper searches nothing of its own.
    helpers.start(engine->position(), 0);
    helpers.stop();
    EXPECT_EQ(helpers.completedDepth().load(), 0);
    EXPECT_EQ(helpers.deepest().depth, 0);

    const EvaluationParameters parameters;
    Board board;
    Search shallow(testLine(), parameters), deep(testLine(), parameters), later(testLine(), parameters);
    testLine().history.clear();
    deep.searchRoot(board, 4, -AspirationWindow::Full, AspirationWindow::Full, INT64_MAX);
    shallow.searchRoot(board, 2, -AspirationWindow::Full, AspirationWindow::Full, INT64_MAX);
    later.searchRoot(board, 4, -AspirationWindow::Full, AspirationWindow::Full, INT64_MAX);
    later.bestLine[0].value = static_cast<std::int16_t>(deep.bestLine[0].value + 1);
    helpers.offer(deep);
    helpers.offer(shallow);
    helpers.offer(later);
    EXPECT_EQ(helpers.completedDepth().load(), 4);
    EXPECT_EQ(helpers.completed(2).depth, 2);
    EXPECT_EQ(helpers.completed(2).score, shallow.bestLine[0].value);
    EXPECT_EQ(helpers.completed(3).depth, 4) << "a depth nobody completed gives the deepest";
    const HelperPool::Iteration kept = helpers.deepest();
    EXPECT_EQ(kept.depth, 4);
    EXPECT_EQ(kept.score, deep.bestLine[0].value) << "the first of a depth stays";
    EXPECT_EQ(kept.lineShown, deep.bestLineShown);

    HelperPool::adopt(kept, shallow);
    EXPECT_EQ(shallow.bestLineShown, deep.bestLineShown);
    EXPECT_EQ(shallow.bestLine[0].value, deep.bestLine[0].value);
    for (int i = 0; i < deep.bestLineShown; ++i)
        EXPECT_EQ(shallow.bestLine[i], deep.bestLine[i]) << "ply " << i;

    // A new think has completed nothing yet.
    helpers.start(engine->position(), 0);
    helpers.stop();
    EXPECT_EQ(helpers.completedDepth().load(), 0);
    EXPECT_EQ(helpers.completed(2).depth, 0);
}

// Helpers on chosen root moves keep to them: an iteration of theirs, which
// the main thread may take over, never starts with another move.
TEST(ParallelSearchThreads, HelpersSearchOnlyTheChosenRootMoves)
{
    auto engine = std::make_unique<Engine>(testLine());
    engine->setThreads(3);
    HelperPool& helpers = *engine->helperPool();
    MoveList all;
    generateMoves(engine->position(), all);
    const std::vector<Move> chosen = {all.moves[0], all.moves[all.count - 1]}; // b1a3, h2h4
    helpers.start(engine->position(), 5, chosen);
    // Nothing stops the helpers before the depth: wait for it.
    for (int wait = 0; wait < 3000 && helpers.completedDepth().load() < 5; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    helpers.stop();
    ASSERT_EQ(helpers.completedDepth().load(), 5);
    for (int depth = 1; depth <= 5; ++depth) {
        const HelperPool::Iteration done = helpers.completed(depth);
        ASSERT_EQ(done.depth, depth);
        const Move& first = done.line[0];
        EXPECT_TRUE(sameMove(first, chosen[0]) || sameMove(first, chosen[1])) << "depth " << depth;
    }
}

// A parallel think reports every depth in turn, up to the one asked for and
// no deeper, each with a legal line, whichever thread completed it.
TEST(ParallelSearchThreads, ParallelThinksReportDeeperIterationsWithLegalLines)
{
    struct Reports : ThinkingListener {
        std::vector<IterationReport> seen;
        std::vector<std::vector<Move>> lines;
        void iterationDone(const IterationReport& report) override
        {
            seen.push_back(report);
            lines.emplace_back(report.line, report.line + report.lineLength);
        }
    };
    auto engine = std::make_unique<Engine>(testLine());
    engine->setThreads(4);
    for (const char* fen : perftFens) {
        SCOPED_TRACE(fen);
        engine->newGame(true);
        ASSERT_TRUE(engine->position().loadFen(fen));
        Reports reports;
        engine->listener = &reports;
        ThinkLimits limits;
        limits.depth = 5;
        engine->think(limits);
        engine->listener = nullptr;
        ASSERT_FALSE(reports.seen.empty());
        int lastExact = 0;
        for (std::size_t r = 0; r < reports.seen.size(); ++r) {
            const IterationReport& report = reports.seen[r];
            EXPECT_FALSE(report.cutOff);
            EXPECT_GE(report.depth, lastExact) << "report " << r;
            if (report.bound == Exact) {
                EXPECT_EQ(report.depth, lastExact + 1) << "report " << r << ": every depth in turn";
                lastExact = report.depth;
            }
            std::vector<Move> line = reports.lines[r];
            EXPECT_EQ(legalLineLength(engine->position(), line.data(), report.lineLength), report.lineLength)
                << "report " << r;
        }
        EXPECT_EQ(engine->depthReached, 5);
        EXPECT_EQ(lastExact, 5);
    }
}

// Back on one thread the think is the single-threaded one, with a parallel
// think run meanwhile on other threads of the process: the same moves from
// the same seed as on an engine that never had helpers. (Not after a
// parallel think of the same engine: the line tables keep what earlier
// thinks left in them, which the move order reads.)
TEST(ParallelSearchThreads, OneThreadAfterSeveralSearchesAsTheSingleThreadedEngine)
{
    auto counts = [](Engine& engine) {
        std::vector<std::int64_t> nodes;
        for (const char* fen : perftFens) {
            engine.newGame(true);
            testLine().history.clear();
            EXPECT_TRUE(engine.position().loadFen(fen));
            testLine().random.seed(20261222);
            engine.think(INT_MAX / 2, 4);
            nodes.push_back(engine.thinkNodes());
        }
        return nodes;
    };
    // The position keys are drawn when a board is made: the same draws for both.
    testLine().random.seed(5);
    auto single = std::make_unique<Engine>(testLine());
    const std::vector<std::int64_t> expected = counts(*single);
    testLine().random.seed(5);
    auto switched = std::make_unique<Engine>(testLine());
    switched->setThreads(3);
    switched->setThreads(1);
    auto parallel = std::make_unique<Engine>(testLine());
    parallel->setThreads(3);
    counts(*parallel);
    EXPECT_EQ(switched->threads(), 1);
    EXPECT_EQ(switched->mainSearch().table.shared(), nullptr);
    EXPECT_EQ(counts(*switched), expected);
}

// ---------------------------------------------------------------------------
// vrnbench's thread counts.

struct BenchRun {
    std::vector<std::string> lines;
    int status = -1;
};

BenchRun runBench(const std::string& arguments)
{
    const std::string command = std::string(VRNBENCH_PROGRAM) + " " + arguments + " 2>/dev/null";
    BenchRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::string line;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(VrnbenchThreads, SearchThinkAndDepthTimeTakeThreadCounts)
{
    const struct {
        std::string arguments;
        std::string summary; // the start of the last line
    } cases[] = {
        {"search 5 --threads 3", "bestmove "},
        {"think 200 '6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1' --threads 2", "bestmove d1d8 "},
        {"search 4 --threads 1 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1'", "bestmove "},
    };
    for (const auto& c : cases) {
        const BenchRun run = runBench(c.arguments);
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run.status, 0);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back().rfind(c.summary, 0), 0u) << run.lines.back();
    }

    // Every position searched with each count in turn, a summary per count.
    const BenchRun run = runBench("depthtime 3 --threads 1,3");
    EXPECT_EQ(run.status, 0);
    ASSERT_GE(run.lines.size(), 3u);
    const std::size_t positions = run.lines.size() - 2;
    // A mate found ends the think before the depth (the mated positions
    // have no move to search: depth 0, the no-move a1a1).
    const std::regex position(R"(\S+ [wb] \S+ \S+ \d+ \d+ +\| t1 [a-h1-8qrbnQRBN]{4,5} d[0-3] \d+ ms)"
                              R"( \| t3 [a-h1-8qrbnQRBN]{4,5} d[0-3] \d+ ms)");
    for (std::size_t i = 0; i < positions; ++i)
        EXPECT_TRUE(std::regex_match(run.lines[i], position)) << run.lines[i];
    EXPECT_EQ(run.lines[positions].rfind("depthtime 3 threads 1 ", 0), 0u) << run.lines[positions];
    EXPECT_NE(run.lines[positions].find(" speedup 1.00"), std::string::npos) << run.lines[positions];
    EXPECT_EQ(run.lines[positions + 1].rfind("depthtime 3 threads 3 ", 0), 0u) << run.lines[positions + 1];

    for (const char* bad : {"search 4 --threads 0", "search 4 --threads", "think 100 --threads x",
                            "search 4 --threads 257", "depthtime 3 --threads 1,", "depthtime 3 --threads 1,,2",
                            "depthtime 3 --threads 2,0"}) {
        const BenchRun refused = runBench(bad);
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_TRUE(refused.lines.empty()) << bad;
    }
}

} // namespace
} // namespace vrnchess

namespace vrnchess {
namespace {

// The shared table is cleared by its tags alone: after a think on every
// thread, every slot a thread wrote has one, so a cleared table is all zero.
TEST(SharedHashTableThreads, ClearAfterAParallelThinkLeavesEverySlotEmpty)
{
    auto engine = std::make_unique<Engine>(testLine());
    engine->resizeHashTable(1u << 12);
    engine->setThreads(4);
    ThinkLimits limits;
    limits.depth = 7;
    limits.nodes = 200000;
    engine->think(limits);
    const SharedHashTable& table = *engine->sharedHashTable();
    std::uint32_t written = 0;
    for (std::uint32_t i = 0; i < table.entryCount; ++i)
        written += table.slots[i].data.load() != 0;
    EXPECT_GT(written, table.entryCount / 2);
    engine->clearHashTable();
    for (std::uint32_t i = 0; i < table.entryCount; ++i) {
        ASSERT_EQ(table.slots[i].check.load(), 0u) << i;
        ASSERT_EQ(table.slots[i].data.load(), 0u) << i;
        ASSERT_EQ(table.tags[i].load(), 0u) << i;
    }
}

} // namespace
} // namespace vrnchess
