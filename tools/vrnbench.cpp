// Developer benchmarks of vrnchess. Every mode prints its figures and ends
// with one summary line that scripts can parse.
#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/perft.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

using namespace vrnchess;

namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

int usage()
{
    std::fprintf(stderr,
                 "usage: vrnbench perft DEPTH [FEN]\n");
    return 2;
}

// Accepts the text only if the number reaches to its end. For "12x" the result is false although
// value has already become 12, so callers must not use value after a failure.
bool parseInt(const char* text, int& value)
{
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

// A null fen means the start position. On failure the reason goes to stderr and the caller only
// has to return.
bool setUp(Board& board, const char* fen)
{
    std::string error;
    if (board.loadFen(fen ? fen : StartFen, &error))
        return true;
    std::fprintf(stderr, "vrnbench: %s\n", error.c_str());
    return false;
}

using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A run shorter than a millisecond counts as 1 ms, which avoids a division by zero: 5000 nodes in
// 0 ms give 5000000 per second.
long long perSecond(unsigned long long count, long long ms) { return static_cast<long long>(count * 1000 / (ms > 0 ? ms : 1)); }

// The arguments are those of the whole program, so the depth is argv[2] and the FEN argv[3]. A FEN
// must be quoted, as later words are not read.
int runPerft(int argc, char** argv)
{
    int depth = 0;
    // The argument count is tested first, so argv[2] is read only when it exists.
    if (argc < 3 || !parseInt(argv[2], depth) || depth < 1 || depth > 12) {
        std::fprintf(stderr, "vrnbench: perft needs a depth from 1 to 12\n");
        return 2;
    }
    auto board = std::make_unique<Board>();
    if (!setUp(*board, argc > 3 ? argv[3] : nullptr))
        return 2;
    const auto start = Clock::now();
    MoveList list;
    board->generateMoves(list);
    unsigned long long total = 0;
    for (int i = 0; i < list.count; ++i) {
        // The list was generated for the root position, so each move must be taken back before the
        // next one is made.
        board->makeMove(list.moves[i]);
        const unsigned long long n = perft(*board, depth - 1);
        board->unmakeMove();
        total += n;
        std::printf("%s: %llu\n", moveToText(list.moves[i]).c_str(), n);
    }
    // The time covers move generation and the printing of the lines above as well as the counting.
    const long long ms = millisecondsSince(start);
    std::printf("nodes %llu time_ms %lld nps %lld\n", total, ms, perSecond(total, ms));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string_view mode = argv[1];
    if (mode == "perft")
        return runPerft(argc, argv);
    return usage();
}
