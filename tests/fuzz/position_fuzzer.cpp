// Fuzz target: a FEN line, then move words. Whatever the bytes, the loader
// either sets up a position that survives every check below or refuses with a
// reason and leaves the board as it was; every move the text layer accepts is
// one the reference generator lists, and no list holds more moves than it
// is sized for; the running key equals a fresh
// computation after every make and unmake; and perft at depth 2 agrees with
// the reference generator before and after the moves.
#include "reference_generator.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/perft.h"
#include "vrnchess/board/random.h"
#include "vrnchess/search/move_ordering.h"
#include "vrnchess/search/search.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace vrnchess {
namespace {

// Loads the first line of an input as a position, plays the words after it as moves, and compares
// the board and its move lists with independent sources at each stage. run drives one input on a
// board kept between inputs, and the helpers each check one property of the board they are given.
// Snapshot spots changes that should not be there, checkConsistent looks inside the board, and
// checkNode and checkPerft set the engine's generator against the reference one. Mismatches end in
// finding, which aborts the process, so code after a check may rely on it having held.
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Enough plies for long move texts, few enough that one input stays fast.
constexpr int MaxPlies = 60;

// The FEN printed is that of the board as it stands at the call, so callers that have played moves
// ahead take them back first if the report should show where they started.
[[noreturn]] void finding(const Board& board, const std::string& what)
{
    std::fprintf(stderr, "finding at %s: %s\n", board.toFen().c_str(), what.c_str());
    std::abort();
}


// Everything a make/unmake pair or a refused FEN must leave as it was.
struct Snapshot {
    // The defaulted comparison covers all three fields: the key catches a running hash that
    // drifted although the FEN text is the same, and the count catches a move left on the history.
    std::string fen;
    std::uint64_t key;
    int historyCount;

    explicit Snapshot(const Board& b) : fen(b.toFen()), key(b.key), historyCount(b.historyCount) {}
    bool operator==(const Snapshot&) const = default;
};

// Rebuilds the bitboards from the mailbox arrays alone and compares them with the ones the board
// maintains, so a make or unmake that updates one representation but not the other shows up.
void checkConsistent(const Board& b, const char* when)
{
    Bitboard types[6] = {}, colors[2] = {};
    for (int s = 0; s < 64; ++s) {
        if (b.pieceColor[s] == NoColor)
            continue;
        // The range check has to come before the values are used as indexes into types and colors
        // below.
        if (b.pieceColor[s] < White || b.pieceColor[s] > Black || b.pieceType[s] < Pawn || b.pieceType[s] > King)
            finding(b, std::string(when) + ": bad mailbox entry");
        types[b.pieceType[s]] |= squareBit(s);
        colors[b.pieceColor[s]] |= squareBit(s);
    }
    for (int t = Pawn; t <= King; ++t)
        if (types[t] != b.typeBitboards[t])
            finding(b, std::string(when) + ": piece-type set out of step");
    // Comparing with a single square's bit also proves that each side has exactly one king,
    // standing on the recorded square.
    for (int c : {White, Black})
        if (colors[c] != b.colorBitboards[c] || (types[King] & colors[c]) != squareBit(b.kingSquare[c]))
            finding(b, std::string(when) + ": colour set or king square out of step");
    if (b.occupied != (colors[White] | colors[Black]))
        finding(b, std::string(when) + ": occupancy out of step");
    if (b.key != b.positionKey())
        finding(b, std::string(when) + ": running key differs from positionKey()");
}

// Counts leaf positions using the reference generator but the board's own makeMove and unmakeMove.
// Each level needs its own list, because the loop goes on reading it after the deeper calls
// return.
std::uint64_t referencePerft(Board& b, int depth)
{
    MoveList list;
    reference::generateMoves(b, list);
    // The last level counts its moves without playing them, so depth 2 from the starting position
    // plays 20 moves and adds up 20 lists of 20, giving 400.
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
    generateMoves(b, fast);
    // Past MostMoves the generator has written beyond what the list is
    // sized for, inside the list object, where no sanitizer sees it.
    if (fast.count > MostMoves)
        finding(b, "generator lists " + std::to_string(fast.count) + " moves, more than the list is sized for");
    reference::generateMoves(b, expected);
    if (fast.count != expected.count)
        finding(b, "generator lists " + std::to_string(fast.count) + " moves, reference "
                       + std::to_string(expected.count));
    for (int i = 0; i < fast.count; ++i)
        if (!(fast.moves[i] == expected.moves[i]))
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
    // Loading into scratch keeps the history of b, which run still needs to take its moves back.
    const std::string fen = b.toFen();
    std::string error;
    if (!scratch.loadFen(fen, &error))
        finding(b, "printed FEN refused: " + error);
    if (scratch.toFen() != fen)
        finding(b, "printed FEN loads as " + scratch.toFen());
}

// Two iterations of the search, as think runs them: the line it would show
// must be legal move by move (checked against the reference generator) and
// the board must come back as it was.
void checkSearchLine(Board& b, Search& search, MoveList& expected)
{
    const Snapshot before(b);
    // The same input must give the same search.
    search.table.own().clear();
    search.context->history.clear();
    search.context->random.seed(1);
    for (int depth = 1; depth <= 2; ++depth) {
        search.searchRoot(b, depth, -MateScore, MateScore, readClock() + 60000);
        if (search.iterationAborted())
            finding(b, "a two-ply search ran out of a minute");
        if (!(Snapshot(b) == before))
            finding(b, "the search did not restore the board");
        std::string line;
        for (int i = 0; i < search.bestLineShown; ++i) {
            const Move& m = search.bestLine[i];
            line += " " + moveToText(m);
            reference::generateMoves(b, expected);
            int listed = -1;
            for (int j = 0; j < expected.count && listed < 0; ++j)
                if (expected.moves[j].from == m.from && expected.moves[j].to == m.to
                    && expected.moves[j].isPromotion == m.isPromotion
                    && (!m.isPromotion || expected.moves[j].promotionType == m.promotionType))
                    listed = j;
            if (listed < 0) {
                for (int k = 0; k < i; ++k)
                    b.unmakeMove();
                finding(b, "shown line" + line + " holds a move not legal where it stands");
            }
            b.makeMove(expected.moves[listed]);
        }
        for (int i = 0; i < search.bestLineShown; ++i)
            b.unmakeMove();
    }
}

struct State {
    PlayContext line;
    Board board;
    Board scratch;
    MoveList fast;
    MoveList expected;
    Search search{line, EvaluationParameters{}};
    // A small table, cleared for every input: cheap, and sharing slots
    // brings more foreign entries into the line.
    State() { search.table.replaceOwn(1u << 12); }
};

void run(std::string_view input)
{
    // Built once and kept for the life of the process, so whatever an input leaves behind must be
    // reset before the next one depends on it.
    static State* state = new State;
    Board& b = state->board;
    // Gives a refused FEN a known position to be compared with, and the move words a board to be
    // played on in that case.
    if (!b.loadFen(StartFen))
        finding(b, "start FEN refused");

    const size_t lineEnd = input.find('\n');
    // Without a newline, lineEnd is npos: substr then takes the whole input as the FEN and rest
    // stays empty.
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

    // Only moves actually played count towards the limit. Refused words do not, but each pass
    // removes at least one character from rest, so the loop ends.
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
        // These answer two separate questions: named, whether the word begins like a legal move,
        // and listed, whether the move read from it is legal. Only the first four characters
        // decide named, so a longer word with a legal beginning must still give a move; a word
        // shorter than four names none.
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
        // Here the move built from the text is played as it is, so its remaining fields are tested
        // too by the checks that follow.
        b.makeMove(m);
        checkConsistent(b, "after makeMove");
        // After makeMove the opponent is to move, so flipping sideToMove gives the side that just
        // moved.
        if (b.isAttacked(b.kingSquare[b.sideToMove ^ 1], b.sideToMove ^ 1))
            finding(b, "the move left its own king in check");
        checkFenRoundTrip(state->scratch, b);
    }

    // The loop checks a position before reading a word, so the position after the last move is
    // covered only here. This also refills fast, whose count shows below whether there is a move
    // to search; with mate or stalemate the search is skipped.
    checkNode(b, state->fast, state->expected);
    checkPerft(b);
    if (state->fast.count > 0)
        checkSearchLine(b, state->search, state->expected);
    // Unwinds the game one ply at a time, so a faulty unmake is reported at the move that caused
    // it rather than at the final comparison.
    while (b.historyCount > 0) {
        b.unmakeMove();
        checkConsistent(b, "after unmakeMove");
    }
    if (!(Snapshot(b) == loaded))
        finding(b, "taking every move back did not restore the loaded position");
}

} // namespace
} // namespace vrnchess

// Entry point called by libFuzzer for each input. The bytes are passed with their length, since
// they need not end in a zero, and returning at all means that no check failed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    vrnchess::run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
