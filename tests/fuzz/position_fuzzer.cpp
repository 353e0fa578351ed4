// Fuzz target: a FEN line, then move words. Whatever the bytes, the loader
// either sets up a position that survives every check below or refuses with a
// reason and leaves the board as it was; every move the text layer accepts is
// one the reference generator lists; the running key equals a fresh
// computation after every make and unmake; and perft at depth 2 agrees with
// the reference generator before and after the moves.
#include "reference_generator.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/perft.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace vrnchess {
namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Enough plies for long move texts, few enough that one input stays fast.
constexpr int MaxPlies = 60;

[[noreturn]] void finding(const Board& board, const std::string& what)
{
    std::fprintf(stderr, "finding at %s: %s\n", board.toFen().c_str(), what.c_str());
    std::abort();
}

bool sameMove(const Move& a, const Move& b)
{
    return a.to == b.to && a.from == b.from && a.pieceType == b.pieceType && a.color == b.color
           && a.promotionType == b.promotionType && a.value == b.value && a.castling == b.castling
           && a.capturedType == b.capturedType && a.targetColor == b.targetColor && a.isCapture == b.isCapture
           && a.isPromotion == b.isPromotion && a.givesCheck == b.givesCheck;
}

// Everything a make/unmake pair or a refused FEN must leave as it was.
struct Snapshot {
    std::string fen;
    std::uint64_t key;
    int historyCount;

    explicit Snapshot(const Board& b) : fen(b.toFen()), key(b.key), historyCount(b.historyCount) {}
    bool operator==(const Snapshot&) const = default;
};

void checkConsistent(const Board& b, const char* when)
{
    Bitboard types[6] = {}, colors[2] = {};
    for (int s = 0; s < 64; ++s) {
        if (b.pieceColor[s] == NoColor)
            continue;
        if (b.pieceColor[s] < White || b.pieceColor[s] > Black || b.pieceType[s] < Pawn || b.pieceType[s] > King)
            finding(b, std::string(when) + ": bad mailbox entry");
        types[b.pieceType[s]] |= squareBit(s);
        colors[b.pieceColor[s]] |= squareBit(s);
    }
    for (int t = Pawn; t <= King; ++t)
        if (types[t] != b.typeBitboards[t])
            finding(b, std::string(when) + ": piece-type set out of step");
    for (int c : {White, Black})
        if (colors[c] != b.colorBitboards[c] || (types[King] & colors[c]) != squareBit(b.kingSquare[c]))
            finding(b, std::string(when) + ": colour set or king square out of step");
    if (b.occupied != (colors[White] | colors[Black]))
        finding(b, std::string(when) + ": occupancy out of step");
    if (b.key != b.positionKey())
        finding(b, std::string(when) + ": running key differs from positionKey()");
}

std::uint64_t referencePerft(Board& b, int depth)
{
    MoveList list;
    reference::generateMoves(b, list);
    if (depth <= 1)
        return static_cast<std::uint64_t>(list.count);
    std::uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        b.makeMove(list.moves[i]);
        nodes += referencePerft(b, depth - 1);
        b.unmakeMove();
    }
    return nodes;
}

void checkNode(Board& b, MoveList& fast, MoveList& expected)
{
    checkConsistent(b, "node");
    b.generateMoves(fast);
    reference::generateMoves(b, expected);
    if (fast.count != expected.count)
        finding(b, "generator lists " + std::to_string(fast.count) + " moves, reference "
                       + std::to_string(expected.count));
    for (int i = 0; i < fast.count; ++i)
        if (!sameMove(fast.moves[i], expected.moves[i]))
            finding(b, "generator and reference differ at entry " + std::to_string(i) + " ("
                           + moveToText(fast.moves[i]) + " / " + moveToText(expected.moves[i]) + ")");
}

void checkPerft(Board& b)
{
    const Snapshot before(b);
    const std::uint64_t fast = perft(b, 2);
    const std::uint64_t expected = referencePerft(b, 2);
    if (fast != expected)
        finding(b, "perft 2 gives " + std::to_string(fast) + ", reference " + std::to_string(expected));
    if (!(Snapshot(b) == before))
        finding(b, "perft did not restore the board");
    checkConsistent(b, "after perft");
}

// A position the board prints must load again as the same position.
void checkFenRoundTrip(Board& scratch, const Board& b)
{
    const std::string fen = b.toFen();
    std::string error;
    if (!scratch.loadFen(fen, &error))
        finding(b, "printed FEN refused: " + error);
    if (scratch.toFen() != fen)
        finding(b, "printed FEN loads as " + scratch.toFen());
}

struct State {
    Board board;
    Board scratch;
    MoveList fast;
    MoveList expected;
};

void run(std::string_view input)
{
    static State* state = new State;
    Board& b = state->board;
    if (!b.loadFen(StartFen))
        finding(b, "start FEN refused");

    const size_t lineEnd = input.find('\n');
    const std::string_view fen = input.substr(0, lineEnd);
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view{} : input.substr(lineEnd + 1);

    const Snapshot start(b);
    std::string error;
    if (!b.loadFen(fen, &error)) {
        if (error.empty())
            finding(b, "FEN refused without a reason");
        if (!(Snapshot(b) == start))
            finding(b, "refused FEN changed the board");
        checkConsistent(b, "after a refused FEN");
    } else if (!error.empty()) {
        finding(b, "FEN accepted with a reason: " + error);
    }
    checkFenRoundTrip(state->scratch, b);
    checkNode(b, state->fast, state->expected);
    checkPerft(b);
    const Snapshot loaded(b);

    while (b.historyCount < MaxPlies && !rest.empty()) {
        const size_t begin = rest.find_first_not_of(" \t\r\n");
        if (begin == std::string_view::npos)
            break;
        rest.remove_prefix(begin);
        const size_t end = rest.find_first_of(" \t\r\n");
        const std::string_view word = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);

        checkNode(b, state->fast, state->expected);
        const Snapshot beforeText(b);
        const Move m = moveFromText(b, word);
        if (!(Snapshot(b) == beforeText))
            finding(b, "reading move text changed the board");
        bool listed = false;
        bool named = false;
        for (int i = 0; i < state->expected.count; ++i) {
            const Move& legal = state->expected.moves[i];
            named = named || (word.size() >= 4 && moveToText(legal).substr(0, 4) == word.substr(0, 4));
            listed = listed || (legal.from == m.from && legal.to == m.to && legal.promotionType == m.promotionType);
        }
        if (m.isNone()) {
            if (named)
                finding(b, "text of a legal move refused: " + std::string(word));
            continue;
        }
        if (!listed)
            finding(b, "text gave a move the reference does not list: " + std::string(word));
        if (m.capturedType == King && m.isCapture)
            finding(b, "a king can be captured");
        b.makeMove(m);
        checkConsistent(b, "after makeMove");
        if (b.isAttacked(b.kingSquare[b.sideToMove ^ 1], b.sideToMove ^ 1))
            finding(b, "the move left its own king in check");
        checkFenRoundTrip(state->scratch, b);
    }

    checkNode(b, state->fast, state->expected);
    checkPerft(b);
    while (b.historyCount > 0) {
        b.unmakeMove();
        checkConsistent(b, "after unmakeMove");
    }
    if (!(Snapshot(b) == loaded))
        finding(b, "taking every move back did not restore the loaded position");
}

} // namespace
} // namespace vrnchess

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    vrnchess::run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
