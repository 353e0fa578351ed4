// The UCI driver in-process: commands go in through a stream the test feeds
// line by line while the driver runs on a thread of its own, so that
// commands can arrive while a search is under way; answers are read back as
// they appear. Exact text wherever the engine's choice does not show.
#include "run_program.h"

#include "vrnchess/board/random.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/hash_size.h"
#include "vrnchess/engine/search_configuration.h"
#include "vrnchess/engine/win_draw_loss.h"
#include "vrnchess/eval/embedded_network.h"
#include "vrnchess/eval/evaluation.h"
#include "vrnchess/eval/fitted_weights.h"
#include "vrnchess/eval/network_file.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/search/hash_table.h"
#include "vrnchess/uci/go_request.h"
#include "vrnchess/uci/info_printer.h"
#include "vrnchess/uci/option_table.h"
#include "vrnchess/uci/uci_loop.h"
#include "vrnchess/uci/uci_move.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <istream>
#include <iterator>
#include <map>
#include <mutex>
#include <ostream>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vrnchess {
namespace {

using namespace std::chrono_literals;

// The most threads the option offers, whatever the machine.
const std::string MaxThreadsText = "1024";

// The evaluation weights' options, with the fitted weights a session starts on.
std::string weightOptionsText()
{
    // The names, ranges and order come from `tunables`, so a weight added or given another range
    // changes the expected handshake with it; what the tests pin is the wording of the lines and
    // that the file option stands before the weights.
    std::string text = "option name Weights File type string default <empty>\n";
    // The extended set is the right one here because a session starts with both Fitted Weights and
    // Extended Evaluation switched on, as the handshake below lists them.
    const EvaluationParameters defaults = extendedFittedWeights();
    for (int index = 0; index < TunableCount; ++index)
        text += "option name " + std::string(tunables[index].name) + " type spin default " +
                std::to_string(defaults.getTunable(index)) + " min " + std::to_string(tunables[index].low) +
                " max " + std::to_string(tunables[index].high) + "\n";
    return text;
}

// The default Hash is the default table's size, whatever a slot takes.
const std::string Handshake = "id name vrnchess 1.0\n"
                              "id author the vrnchess developers\n"
                              "option name Hash type spin default "
                              + std::to_string(DefaultHashMebibytes)
                              + " min 1 max 65536\n"
                                "option name Clear Hash type button\n"
                                "option name Threads type spin default 1 min 1 max "
                              + MaxThreadsText
                              + "\n"
                                "option name Move Overhead type spin default 50 min 0 max 5000\n"
                                "option name Search type combo default scaling var scaling var classic\n"
                                "option name Fitted Weights type check default true\n"
                                "option name Extended Evaluation type check default true\n"
                                "option name Evaluation type combo default network var weighted var network\n"
                                "option name EvalFile type string default <built-in>\n"
                                "option name MultiPV type spin default 1 min 1 max 256\n"
                                "option name Ponder type check default false\n"
                                "option name UCI_Chess960 type check default false\n"
                                "option name UCI_ShowWDL type check default false\n"
                                "option name UCI_AnalyseMode type check default false\n"
                              + weightOptionsText() + "uciok\n";

// Input that blocks until the test gives the next text, or ends it.
class FedInput : public std::streambuf {
public:
    // The text may be part of a line, one line or several. It is only added to `pending`; the text
    // the driver is reading at that moment lies in `current`, which this thread must not touch.
    void feed(const std::string& text)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        pending += text;
        ready.notify_all();
    }
    void close()
    {
        // Text fed before the close is still delivered: `underflow` looks at `pending` first and
        // reports the end only when that is empty.
        const std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        ready.notify_all();
    }

protected:
    // The stream calls this on the driver's thread once it has used up its characters. It sleeps
    // until there is text or the end, takes everything pending at once and gives back the first
    // character without consuming it, as a stream buffer must.
    int_type underflow() override
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before the first sleep as well as after each wake-up, so text
        // fed before the driver came here is not missed.
        ready.wait(lock, [this] { return !pending.empty() || closed; });
        if (pending.empty())
            return traits_type::eof();
        // The stream's read pointers will point into `current`, so the text has to move there
        // before the lock is released; left in `pending`, the next `feed` could move it in memory
        // while it is being read. The swap also brings back the text already read, which the next
        // line throws away.
        current.swap(pending);
        pending.clear();
        setg(current.data(), current.data(), current.data() + current.size());
        return traits_type::to_int_type(current[0]);
    }

private:
    std::mutex mutex;
    std::condition_variable ready;
    std::string pending;
    std::string current;
    bool closed = false;
};

// Output the test can read while the driver writes it.
class SharedOutput : public std::streambuf {
public:
    // Gives a copy taken under the lock. The output only grows, so a size taken from one copy
    // stays a valid starting position in each later one, and that is how the tests mark where an
    // answer begins.
    std::string text()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return written;
    }
    // Waits until the output contains `needle` after position `from`; false
    // after the time-out.
    bool waitFor(const std::string& needle, std::size_t from = 0, std::chrono::milliseconds timeout = 30s)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The search is repeated after each piece written. A `from` past the end finds nothing, so
        // such a call waits for the time-out unless the output grows that far.
        return grown.wait_for(lock, timeout, [&] { return written.find(needle, from) != std::string::npos; });
    }

protected:
    // No put area is set, so each character or block written reaches this function or `xsputn` at
    // once. The tests therefore see the output without depending on a flush.
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const std::lock_guard<std::mutex> lock(mutex);
            written += traits_type::to_char_type(c);
            grown.notify_all();
        }
        return c;
    }
    // A block is added under one lock, so a reader sees all of it or nothing. One line may still
    // come in several blocks, which is why the tests wait for the line end after they have found a
    // word.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        written.append(s, static_cast<std::size_t>(n));
        grown.notify_all();
        return n;
    }

private:
    std::mutex mutex;
    std::condition_variable grown;
    std::string written;
};

// One driver session on its own engine.
class UciSession {
public:
    // Members are initialised in the order of their declaration, not of this list, and the thread
    // is declared last: when it starts, the engine, both buffers, both streams and the flag exist
    // already. Moving `driver` above one of them would let the loop use a member that is not built
    // yet.
    UciSession() : in(&input), out(&output), driver([this] {
        uciLoop(engine, in, out);
        // A plain bool is enough because the tests read it only after `endInput` has joined the
        // thread, and the join orders the two accesses.
        finished = true;
    })
    {
        // The driver writes the handshake unasked. Waiting for its end means that each position
        // taken in the output afterwards lies behind it, so no answer is mixed up with it.
        EXPECT_TRUE(output.waitFor("uciok\n"));
    }
    // Ends the loop and joins the thread before any member is destroyed; a thread still joinable
    // at its destruction would terminate the program. This also holds when a failed ASSERT leaves
    // a test while a search is running.
    ~UciSession() { endInput(); }

    // A line with a newline inside gives the driver two commands in one piece, which some tests
    // use to have the second already waiting when the first is taken up.
    void send(const std::string& line) { input.feed(line + "\n"); }
    // Sends `line`, then `isready`, and returns what came before `readyok`.
    std::string ask(const std::string& line)
    {
        // The position is taken before anything is sent, as the answer may come before the next
        // statement. Commands are answered in their order, so what stands before `readyok` belongs
        // to `line`; if a search is under way, its info lines can be among it.
        const std::size_t from = output.text().size();
        send(line);
        send("isready");
        EXPECT_TRUE(output.waitFor("readyok\n", from)) << line;
        std::string text = output.text().substr(from);
        return text.substr(0, text.find("readyok\n"));
    }
    // Sends `line` and returns everything up to and including the bestmove line.
    std::string search(const std::string& line)
    {
        // Here the marker is the bestmove line, because a `go` is answered long after it was read.
        // `line` may hold a `position` command before its `go`; a line that starts no search makes
        // the wait run into its time-out.
        const std::size_t from = output.text().size();
        send(line);
        EXPECT_TRUE(output.waitFor("bestmove", from)) << line;
        EXPECT_TRUE(waitForLineEnd(from));
        return output.text().substr(from);
    }
    bool waitForLineEnd(std::size_t from)
    {
        // The word can be seen before its move has been written. If there is no "bestmove" after
        // `from`, the position is npos and the wait fails after its time-out.
        const std::size_t at = output.text().find("bestmove", from);
        return output.waitFor("\n", at);
    }
    // Ends input and waits for the driver to return.
    void endInput()
    {
        // Can be called more than once: after the first join the thread is no longer joinable, so
        // the destructor finds nothing to wait for.
        input.close();
        if (driver.joinable())
            driver.join();
    }

    // The tests look into the engine from their own thread, without a lock. They do so after `ask`
    // or `search` has seen the driver's answer, when the driver has finished with the command that
    // changed it.
    Engine engine{testLine()};
    FedInput input;
    SharedOutput output;
    bool finished = false;

private:
    std::istream in;
    std::ostream out;
    std::thread driver;
};

// Empty lines are kept, and a newline at the very end adds none: "a\n\n" gives "a" and an empty
// line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string bestMoveOf(const std::string& text)
{
    // Takes the last answer in the text, from behind the nine characters of "bestmove " to the end
    // of the line. With a ponder move that is the whole of "e2e4 ponder e7e5", and without any
    // answer it is the empty string.
    const std::size_t at = text.rfind("bestmove ");
    return at == std::string::npos ? "" : text.substr(at + 9, text.find('\n', at) - at - 9);
}

// The moves of the last `pv` in `text`.
std::vector<std::string> lastLine(const std::string& text)
{
    // Each line with a pv replaces the moves of the one before, so the last one wins whatever its
    // depth or bound. The result is empty if no line had one.
    std::vector<std::string> moves;
    for (const std::string& line : linesOf(text)) {
        const std::size_t at = line.find(" pv ");
        if (at == std::string::npos)
            continue;
        moves.clear();
        std::istringstream words(line.substr(at + 4));
        for (std::string word; words >> word;)
            moves.push_back(word);
    }
    return moves;
}

// Every info line of a search has all counters, and every pv (and the
// bestmove) replays legally from `fen`.
// `chess960`: the moves are read as under UCI_Chess960.
void expectSoundSearch(const std::string& text, const std::string& fen, bool chess960 = false)
{
    // A mate in 0 does not match, nor does a line without all of its counters. The pv may be
    // missing, but if it is there it has at least one move.
    static const std::regex iteration(
        "info depth [0-9]+ seldepth [0-9]+( multipv [1-9][0-9]*)? score (cp -?[0-9]+|mate -?[1-9][0-9]*)( lowerbound| upperbound)? "
        "nodes [0-9]+ nps [0-9]+ time [0-9]+ hashfull [0-9]+( pv( [a-h][1-8][a-h][1-8][qrbn]?)+)?");
    static const std::regex cutOff("info nodes [0-9]+ nps [0-9]+ time [0-9]+ hashfull [0-9]+");
    static const std::regex rootMove("info currmove ([a-h][1-8][a-h][1-8][qrbn]?) currmovenumber [1-9][0-9]*");
    // A ponder move does not match here; answers that have one are checked by
    // `expectPonderAnswer`. The null move 0000 does, so a test that demands a real move has to
    // check that itself.
    static const std::regex answer("bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)");
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines.back(), answer)) << lines.back();
    // The last line is the answer and is left out. Writing the bound as i + 1 < size keeps it
    // right for unsigned numbers, where size - 1 would wrap round on an empty list.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::smatch current;
        // Each such move is read on a fresh board of the root position, since the search names
        // root moves here and not moves of a line.
        if (std::regex_match(line, current, rootMove)) {
            Board board;
            board.chess960 = chess960;
            ASSERT_TRUE(board.loadFen(fen));
            std::string error;
            EXPECT_FALSE(uciMoveFromText(board, current[1].str(), error).isNone()) << line << ": " << error;
            continue;
        }
        EXPECT_TRUE(std::regex_match(line, iteration) || std::regex_match(line, cutOff)) << line;
        const std::size_t at = line.find(" pv ");
        if (at == std::string::npos)
            continue;
        // The moves of a pv are played on the board one after the other, so each word is judged in
        // the position the words before it reached. The next line needs the root again and
        // therefore a new board.
        Board board;
        board.chess960 = chess960;
        ASSERT_TRUE(board.loadFen(fen));
        std::istringstream words(line.substr(at + 4));
        for (std::string word; words >> word;) {
            std::string error;
            const Move move = uciMoveFromText(board, word, error);
            ASSERT_FALSE(move.isNone()) << word << " in " << line << ": " << error;
            board.makeMove(move);
        }
    }
    const std::string best = bestMoveOf(text);
    Board board;
    board.chess960 = chess960;
    ASSERT_TRUE(board.loadFen(fen));
    std::string error;
    // Having no move is a proper answer in some positions; any other answer must be legal at the
    // root.
    if (best != "0000") {
        EXPECT_FALSE(uciMoveFromText(board, best, error).isNone()) << best << ": " << error;
    }
}

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* KiwipeteFen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(UciDriver, HandshakeAndReadiness)
{
    UciSession uci;
    // The first handshake follows an empty line, which the driver writes so that its answers start
    // on a clean line wherever the cursor stood. Asked for again with `uci`, the same text comes
    // without it.
    EXPECT_EQ(uci.output.text(), "\n" + Handshake);
    EXPECT_EQ(uci.ask("uci"), Handshake);
    EXPECT_EQ(uci.ask("debug on"), "");
    EXPECT_EQ(uci.ask("   "), "");
    EXPECT_EQ(uci.ask("ucinewgame"), "");
}

TEST(UciDriver, BadCommandsGetAnInfoStringAndChangeNothing)
{
    UciSession uci;
    // One move is played first, so that both a reset to the start and a move too many would show,
    // in the FEN or in the count of plies.
    uci.ask("position startpos moves e2e4");
    const std::string fen = uci.engine.position().toFen();
    // An unknown word is quoted up to 40 characters, and a line of more than 65536 characters is
    // dropped as a whole and not read in part. Commands must be in lower case, as "Isready" shows,
    // while option names may be in any. For MultiPV the values 0 and 257 are the nearest ones
    // outside the range of 1 to 256.
    const struct {
        std::string line;
        std::string answer;
    } cases[] = {
        {"hello world", "info string unknown command: hello\n"},
        {"Isready", "info string unknown command: Isready\n"},
        {std::string(100, 'x'), "info string unknown command: " + std::string(40, 'x') + "...\n"},
        {std::string(70000, 'y'), "info string line longer than 65536 characters ignored\n"},
        {"setoption", "info string setoption: expected setoption name NAME [value VALUE]\n"},
        {"setoption name Pondering value true", "info string setoption: unknown option Pondering; nothing changed\n"},
        {"setoption name Ponder value yes",
         "info string setoption Ponder: the value must be true or false; nothing changed\n"},
        {"setoption name UCI_AnalyseMode", 
         "info string setoption UCI_AnalyseMode: the value must be true or false; nothing changed\n"},
        {"setoption name MultiPV value 0",
         "info string setoption MultiPV: the value must be a whole number from 1 to 256\n"},
        {"setoption name MultiPV value 257",
         "info string setoption MultiPV: the value must be a whole number from 1 to 256\n"},
        {"setoption name Search value fast",
         "info string setoption Search: the value must be scaling or classic; nothing changed\n"},
        {"setoption name Move Overhead value -3",
         "info string setoption Move Overhead: the value must be a whole number of ms from 0 to 5000\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uci.ask(c.line), c.answer) << c.line.substr(0, 80);
        EXPECT_EQ(uci.engine.position().toFen(), fen) << c.line.substr(0, 80);
        EXPECT_EQ(uci.engine.position().historyCount, 1) << c.line.substr(0, 80);
    }
}

// Lines of `text` that are notes for the user, and the rest.
std::string notesOf(const std::string& text)
{
    // `notesOf` and `withoutNotes` split a text between them: a line goes into exactly one of the
    // two, and each keeps the order. Asking `rfind` for position 0 tests only the start of the
    // line.
    std::string notes;
    for (const std::string& line : linesOf(text))
        if (line.rfind("info string ", 0) == 0)
            notes += line + "\n";
    return notes;
}

std::string withoutNotes(const std::string& text)
{
    // Needed before `expectSoundSearch`, which takes no info string lines among those of a search.
    std::string rest;
    for (const std::string& line : linesOf(text))
        if (line.rfind("info string ", 0) != 0)
            rest += line + "\n";
    return rest;
}

TEST(UciDriver, ARefusedPositionIsNeverSearched)
{
    UciSession uci;
    // In the king-and-rook case the FEN itself is at fault, for its castling right, so its moves
    // are not reached and the reason names the FEN. The last case starts like a valid command but
    // is longer than a line may be, and has to be refused like the others, not searched as a
    // shortened game.
    const struct {
        std::string line;
        std::string reason;
    } cases[] = {
        {"position", "position: expected startpos or fen"},
        {"position startpos e2e4", "position: expected moves, not e2e4"},
        {"position fen 8/8/8/8/8/8/8/8 w - -", "FEN: each side needs one king"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 9", "FEN: more than 6 fields"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",
         "FEN: needs at least 4 fields (placement, side, castling, en passant)"},
        {"position fen k7/pp6/8/8/8/8/QQQQQQQQ/QQQQQQQK w - -", "FEN: more white pieces than a game can reach"},
        {"position fen 4k3/8/8/8/8/8/8/3K3R w K - 0 1 moves d1e1 e8d8 e1g1",
         "FEN: castling right K without the white king on e1 and a white rook on h1"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - - -5 abc",
         "FEN: the half-move count must be a whole number from 0 to 9999"},
        {"position startpos moves e2e4 e7e5 e1e2 e8e7 e2e3 a7a6 e3e5", "move e3e5: not legal in this position"},
        {"position startpos moves d2d4 d7d5 c2c4 e7e9",
         "move e7e9: not a move in long algebraic notation (like e2e4 or e7e8q)"},
        {"position startpos moves e2e4q", "move e2e4q: only a pawn reaching the last rank takes a promotion piece"},
        {"position fen 4k3/1P6/8/8/8/8/8/4K3 w - - moves b7b8",
         "move b7b8: a promotion needs its piece letter (q, r, b or n)"},
        {"position fen 4k3/1P6/8/8/8/8/8/4K3 w - - moves b7b8k",
         "move b7b8k: the promotion piece must be q, r, b or n"},
        // Cut short, whatever it began with.
        {"position startpos moves d2d4 d7d5" + std::string(70000, ' '),
         "position: line longer than 65536 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 80));
        // Each case starts from a position that was accepted, so the refusal that follows can only
        // come from its own line and not from the case before.
        EXPECT_EQ(uci.ask("position startpos moves e2e4"), "");
        EXPECT_EQ(uci.ask(c.line), "info string position refused: " + c.reason
                                       + "; go answers bestmove 0000 until a position is accepted\n");
        // Whatever the go asks, and however often: the engine holds a
        // position the interface did not send.
        const std::string refusal =
            "info string go: no position to search, the last one was refused (" + c.reason + ")\nbestmove 0000\n";
        // The refusal is kept and repeated for each `go`. Even `go infinite` is answered at once
        // here, since there is no search that a stop could end; the `stop` sent after it must
        // therefore bring nothing.
        EXPECT_EQ(uci.search("go depth 3"), refusal);
        EXPECT_EQ(uci.search("go infinite"), refusal);
        EXPECT_EQ(uci.search("go wtime 1000 btime 1000 searchmoves d7d5"), refusal);
        EXPECT_EQ(uci.ask("stop"), "");
    }
    // A valid position, or a new game, ends the refusal.
    uci.ask("position startpos moves e2e9");
    // An accepted position clears the stored reason; the search that follows is checked from the
    // new position, so it cannot have run on the old one.
    EXPECT_EQ(uci.ask("position startpos moves d2d4"), "");
    expectSoundSearch(uci.search("go depth 2"), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1");
    uci.ask("position startpos moves e2e9");
    // A new game puts the start position back, and with it there is something to search again
    // without a `position` command.
    EXPECT_EQ(uci.ask("ucinewgame"), "");
    expectSoundSearch(uci.search("go depth 2"), StartFen);
}

// Every go gets a bestmove: what it cannot use is named and passed over.
TEST(UciDriver, EveryGoIsAnsweredWithAMove)
{
    UciSession uci;
    // There are two kinds of repair. A number out of range is replaced by the nearest one allowed,
    // so nodes -7 becomes 1 and depth 100 becomes 99; a word that is no number, or a missing one,
    // drops its parameter. In "depth nodes 3000" the word nodes is not swallowed as the value of
    // depth. Where the faulty limit is dropped, another one stands beside it, because a go without
    // a limit would wait for stop.
    const struct {
        std::string go;
        std::string notes;
    } cases[] = {
        {"go depth 2 foo 3", "go: skipped unknown words: foo 3"},
        {"go movetime bar depth 2", "go: movetime needs a whole number, not bar; movetime ignored"},
        {"go nodes 3000 depth", "go: depth needs a number (1 to 99); depth ignored"},
        {"go depth nodes 3000", "go: depth needs a number (1 to 99); depth ignored"},
        {"go depth 0", "go: depth 0 is out of range (1 to 99); taken as 1"},
        {"go depth 100 nodes 3000", "go: depth 100 is out of range (1 to 99); taken as 99"},
        {"go nodes 12k depth 2", "go: nodes needs a whole number, not 12k; nodes ignored"},
        {"go nodes -7", "go: nodes -7 is out of range (1 to 1000000000000000); taken as 1"},
        {"go winc depth 2", "go: winc needs a number (0 to 2678400000); winc ignored"},
        {"go movetime 99999999999999999999999 depth 2",
         "go: movetime 99999999999999999999999 is out of range (0 to 2678400000); taken as 2678400000"},
        // The clock interfaces send once their margin is spent: move at once.
        {"go wtime -40 btime 1000", "go: wtime -40 is out of range (0 to 2678400000); taken as 0"},
        {"go wtime 0 btime 0", ""},
        {"go movetime -1", "go: movetime -1 is out of range (0 to 2678400000); taken as 0"},
        {"go searchmoves depth 2", "go: searchmoves without moves; searching all moves"},
        {"go depth 2 searchmoves e2e5 e7e5 e1g1",
         "go: searchmoves not legal in this position, skipped: e2e5 e7e5 e1g1\n"
         "go: none of the searchmoves is legal in this position; searching all moves"},
        {"go depth 2 mate 0", "go: mate 0 is out of range (1 to 50); taken as 1"},
        {"go depth 2 " + std::string(30, 'w') + " a b c d e f g h i",
         "go: skipped unknown words: " + std::string(30, 'w') + " a b c d e f g ... (10 words)"},
    };
    uci.ask("position startpos");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go);
        const std::string text = uci.search(c.go);
        std::string expected;
        // The cases give the notes without their prefix, one to a line; a case with an empty text
        // expects no note at all.
        for (const std::string& note : linesOf(c.notes))
            expected += "info string " + note + "\n";
        EXPECT_EQ(notesOf(text), expected);
        expectSoundSearch(withoutNotes(text), StartFen);
        // `expectSoundSearch` would accept the null move, so that the answer is a real one has to
        // be asked for here.
        EXPECT_NE(bestMoveOf(text), "0000");
    }
}

TEST(UciDriver, SearchmovesSearchesOnlyThoseMoves)
{
    UciSession uci;
    // Illegal moves are named in a note and left out, while a move given twice passes without one.
    // The restriction works whether searchmoves stands before or after the depth.
    const struct {
        std::string fen;
        std::string go;
        std::vector<std::string> allowed;
        std::string notes;
    } cases[] = {
        {StartFen, "go depth 3 searchmoves e2e4", {"e2e4"}, ""},
        {StartFen, "go searchmoves a2a3 h2h3 b1a3 depth 4", {"a2a3", "h2h3", "b1a3"}, ""},
        {StartFen, "go depth 3 searchmoves e2e5 g1f3 g1f3", {"g1f3"},
         "info string go: searchmoves not legal in this position, skipped: e2e5\n"},
        // The mate in one and the rook's other strong moves are left out.
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go depth 5 searchmoves g1f1 h2h3", {"g1f1", "h2h3"}, ""},
        // A promotion names its piece.
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "go depth 4 searchmoves b7b8n b7b8r", {"b7b8n", "b7b8r"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go + " on " + c.fen);
        uci.ask("position fen " + c.fen);
        const std::string text = uci.search(c.go);
        EXPECT_EQ(notesOf(text), c.notes);
        expectSoundSearch(withoutNotes(text), c.fen);
        // Both the answer and the first move of each line shown are held against the list, so a
        // forbidden move is caught even if it led only for one iteration.
        auto isAllowed = [&](const std::string& move) {
            return std::find(c.allowed.begin(), c.allowed.end(), move) != c.allowed.end();
        };
        EXPECT_TRUE(isAllowed(bestMoveOf(text))) << text;
        for (const std::string& line : linesOf(text)) {
            const std::size_t at = line.find(" pv ");
            if (at != std::string::npos) {
                // Only the first word of the pv is a root move. If the pv has a single move there
                // is no space behind it, and the length then reaches to the end of the line.
                EXPECT_TRUE(isAllowed(line.substr(at + 4, line.find(' ', at + 4) - at - 4))) << line;
            }
        }
        // In the rook ending the move d1d8 mates at once, so a mate score would betray that the
        // search had looked beyond the chosen moves. The other cases have no mate within their
        // depths either.
        EXPECT_EQ(text.find("score mate"), std::string::npos) << text;
    }
    // The next go searches every move again.
    uci.ask("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    // The list belongs to one `go`. The mate that was left out before is found as soon as no moves
    // are named.
    EXPECT_EQ(bestMoveOf(uci.search("go depth 3")), "d1d8");
}

TEST(UciDriver, GoMateAnswersOnceTheMateIsFoundAndOtherwiseWaitsForStop)
{
    UciSession uci;
    // Rd8 mates; Rb7 and Ra7 mate in two, and which of them comes first is
    // the evaluation's choice.
    const struct {
        std::string fen;
        std::string go;
        std::string score;
        std::vector<std::string> moves;
    } found[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go mate 1", "mate 1", {"d1d8"}},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go mate 4", "mate 1", {"d1d8"}},
        {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", "go mate 2", "mate 2", {"b1b7", "a2a7"}},
    };
    // The number is the most moves the mate may take, so `go mate 4` is content with a mate in
    // one.
    for (const auto& c : found) {
        SCOPED_TRACE(c.go + " on " + c.fen);
        uci.ask("position fen " + c.fen);
        const std::string text = uci.search(c.go);
        expectSoundSearch(text, c.fen);
        const std::vector<std::string> lines = linesOf(text);
        ASSERT_GE(lines.size(), 2u);
        // The line before the answer has to be the one with the mate: the search stops there and
        // does not go on to a deeper iteration.
        EXPECT_NE(lines[lines.size() - 2].find(" score " + c.score + " "), std::string::npos) << text;
        EXPECT_NE(std::find(c.moves.begin(), c.moves.end(), bestMoveOf(text)), c.moves.end()) << text;
    }
    // No mate to find, only a longer one, or one against the side to move:
    // the search goes on as under infinite, and the stop gets the best move
    // found.
    const struct {
        std::string fen;
        std::string go;
        std::string beforeStop;
    } waiting[] = {
        {StartFen, "go mate 2", "info depth 3 "},
        {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", "go mate 1", "score mate 2 "},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "go mate 2", "score mate -1 "},
    };
    for (const auto& c : waiting) {
        SCOPED_TRACE(c.go + " on " + c.fen);
        uci.ask("position fen " + c.fen);
        const std::size_t from = uci.output.text().size();
        uci.send(c.go);
        ASSERT_TRUE(uci.output.waitFor(c.beforeStop, from));
        // Silence is what is expected here, so this wait uses up its 100 ms. It comes after the
        // sign above, when a search that took the condition as met would be about to answer.
        EXPECT_FALSE(uci.output.waitFor("bestmove", from, 100ms));
        uci.send("stop");
        ASSERT_TRUE(uci.output.waitFor("bestmove", from));
        ASSERT_TRUE(uci.waitForLineEnd(from));
        const std::string text = uci.output.text().substr(from);
        expectSoundSearch(text, c.fen);
        // The move has to come from the last line shown, so that what the user saw and what is
        // played agree.
        EXPECT_EQ(bestMoveOf(text), lastLine(text).front());
    }
    // A depth ends it, found or not.
    uci.ask("position startpos");
    expectSoundSearch(uci.search("go mate 3 depth 3"), StartFen);
}

TEST(UciDriver, PositionsFromTheStartOrFenWithMoves)
{
    UciSession uci;
    // `toFen` gives four fields without the move counters, so the expected texts end with the en
    // passant square. The cases include both kinds of castling, a promotion to a knight and an en
    // passant capture, after which the pawn on e4 must be gone. The last one has tabs, doubled
    // spaces and a carriage return between or after its words.
    const struct {
        std::string command;
        std::string fen;
        int plies;
    } cases[] = {
        {"position startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0},
        {"position startpos moves e2e4 c7c5 g1f3", "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -",
         3},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8", "2kr3r/8/8/8/8/8/8/R4RK1 w - -", 2},
        {"position fen 4k3/1P6/8/8/8/8/8/4K3 w - - moves b7b8n", "1N2k3/8/8/8/8/8/8/4K3 b - -", 1},
        {"position fen rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 moves d4e3",
         "rnbqkbnr/ppp1pppp/8/8/8/4p3/PPPP1PPP/RNBQKBNR w KQkq -", 1},
        {"position   startpos\tmoves  d2d4\r", "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uci.ask(c.command), "") << c.command;
        EXPECT_EQ(uci.engine.position().toFen(), c.fen) << c.command;
        // One ply is recorded for each move of the command; the FEN alone would not show a game
        // set up without its history.
        EXPECT_EQ(uci.engine.position().historyCount, c.plies) << c.command;
    }
    // A long game on one line: knights out and back, 400 plies.
    std::string game = "position startpos moves";
    // Four plies a round, 100 rounds, and the start position stands on the board again at the end.
    for (int i = 0; i < 100; ++i)
        game += " g1f3 g8f6 f3g1 f6g8";
    EXPECT_EQ(uci.ask(game), "");
    EXPECT_EQ(uci.engine.position().historyCount, 400);
}

// Interfaces hand over whole games, however long; the board keeps their
// recent part, which is all that a repetition or the fifty-move rule can see.
TEST(UciDriver, GamesLongerThanTheBoardsHistoryAreSetUpAndSearched)
{
    UciSession uci;
    std::string game = "position startpos moves";
    // 400 rounds of four plies and ten more make a game of 1610 plies.
    for (int i = 0; i < 400; ++i)
        game += " g1f3 g8f6 f3g1 f6g8";
    const std::string progress = " e2e4 e7e5 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8";
    EXPECT_EQ(uci.ask(game + progress), "");
    const Board& board = uci.engine.position();
    EXPECT_EQ(board.toFen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
    // The history must stay within its array and yet keep a good part of the game: dropping
    // everything when it is full would satisfy the first bound but not the second.
    EXPECT_LE(board.historyCount, MaxGamePlies);
    EXPECT_GE(board.historyCount, 200);
    // The knights' dance after the pawns moved repeats once; the one before cannot.
    EXPECT_EQ(uci.engine.countRepetitions(), 2);
    expectSoundSearch(uci.search("go depth 3"), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1");
    // Reversible plies after the last capture: the fifty-move count sees
    // all of them at the end of a game of 1300 plies, more than the board's
    // history holds.
    std::string quiet = "position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves";
    // 325 rounds of four plies give the 1300. The FEN has no castling rights, so the moves of king
    // and rook take none away and nothing interrupts the count.
    for (int i = 0; i < 325; ++i)
        quiet += " a1a2 e8d8 a2a1 d8e8";
    EXPECT_EQ(uci.ask(quiet), "");
    EXPECT_LT(uci.engine.position().historyCount, 1300);
    // The count has to be carried apart from the recorded plies: they are fewer than 1300, so
    // counting them would give too little.
    EXPECT_EQ(pliesSinceProgress(uci.engine.position()), 1300);
}

TEST(UciCommands, GoPerftCountsEachRootMoveThenTheTotalWithoutSearching)
{
    // The number of root moves is given apart from the total, because a wrong split could still
    // add up. After e2e4 at depth 2, for instance, Black has 20 moves and the counts behind them
    // add up to 600.
    UciSession uci;
    const struct {
        std::string position;
        int depth;
        std::size_t rootMoves;
        std::uint64_t total;
    } cases[] = {
        {"position startpos", 1, 20, 20},
        {"position startpos moves e2e4", 2, 20, 600},
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 48, 97862},
        {"position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 14, 43238},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        uci.ask(c.position);
        Board board = uci.engine.position();
        const std::vector<std::string> lines = linesOf(uci.ask("go perft " + std::to_string(c.depth)));
        // Three lines follow the moves: an empty one, the total, and another empty one. With 20
        // root moves that makes 23.
        ASSERT_EQ(lines.size(), c.rootMoves + 3);
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < c.rootMoves; ++i) {
            std::smatch parts;
            ASSERT_TRUE(std::regex_match(lines[i], parts, std::regex("([a-h][1-8][a-h][1-8][qrbn]?): ([0-9]+)")))
                << lines[i];
            std::string error;
            // The board is a copy of the engine's position, on which the moves are only read and
            // not played, so one copy serves all the lines.
            EXPECT_FALSE(uciMoveFromText(board, parts[1].str(), error).isNone()) << lines[i];
            sum += std::stoull(parts[2].str());
        }
        EXPECT_EQ(sum, c.total);
        EXPECT_EQ(lines[c.rootMoves], "");
        EXPECT_EQ(lines[c.rootMoves + 1], "Nodes searched: " + std::to_string(c.total));
        EXPECT_EQ(lines[c.rootMoves + 2], "");
    }
    // A depth out of range is taken as the nearest one, as for a search.
    uci.ask("position startpos");
    // The second answer is fetched from the driver too, so no counts need to be written out. It
    // does not matter which side of the comparison is evaluated first, since each `ask` waits for
    // its own end and perft leaves the position alone.
    EXPECT_EQ(uci.ask("go perft 0"), "info string go: perft 0 is out of range (1 to 15); taken as 1\n"
                                     + uci.ask("go perft 1"));
    uci.ask("position startpos moves e2e5");
    // A refused position holds for perft as well: it says so and counts nothing, and it gives no
    // bestmove since none was asked for.
    EXPECT_EQ(uci.ask("go perft 2"),
              "info string go perft: no position, the last one was refused (move e2e5: not legal in this position)\n");
}

// Chess960 under its option: positions from any start, castling listed,
// read and played as the king taking its rook; without it, chess as ever.
TEST(UciCommands, Chess960TakesAnyStartAndCastlesAsTheKingTakingItsRook)
{
    UciSession uci;
    // The king stands on g1 with rooks on b1 and h1. In ordinary chess the right K needs the king
    // on e1, so the same FEN is refused before the option is set and accepted after.
    const std::string start = "position fen 1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w KQkq - 0 1";
    EXPECT_EQ(uci.ask(start), "info string position refused: FEN: castling right K without the white king on e1 and "
                              "a white rook on h1; go answers bestmove 0000 until a position is accepted\n");
    EXPECT_EQ(uci.ask("setoption name UCI_Chess960 value true"), "");
    EXPECT_EQ(uci.ask(start), "");
    const std::string listed = uci.ask("go perft 1");
    // King side the king stays on g1; queen side it goes to c1.
    EXPECT_NE(listed.find("g1h1: 1\n"), std::string::npos) << listed;
    // A castling move is written from the king's square to that of its own rook, so the queen side
    // is g1b1 although the king ends on c1.
    EXPECT_NE(listed.find("g1b1: 1\n"), std::string::npos) << listed;
    EXPECT_EQ(uci.ask(start + " moves g1b1 g8h8"), "");
    // White has castled to the queen side, king c1 and rook d1, and Black to the king side, king
    // g8 and rook f8. Both end on the squares of ordinary chess, whatever squares they came from.
    EXPECT_EQ(uci.engine.position().toFen(), "1r3rk1/pppppppp/8/8/8/8/PPPPPPPP/2KR3R w - -");
    // Here the rights are given by the files of the rooks, H and F. The board writes them back as
    // KQkq, which says the same as long as they belong to the outermost rooks.
    uci.ask("position fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9");
    EXPECT_NE(uci.ask("d").find("FEN: bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq -\n"), std::string::npos);
    expectSoundSearch(uci.search("go depth 4"), "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9", true);
    // Back to chess: castling is the king's two-square step again.
    EXPECT_EQ(uci.ask("setoption name UCI_Chess960 value false"), "");
    // With the option off, both things matter: that e1g1 is listed and that the form with the
    // rook's square is not.
    uci.ask("position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const std::string chess = uci.ask("go perft 1");
    EXPECT_NE(chess.find("e1g1: 1\n"), std::string::npos) << chess;
    EXPECT_EQ(chess.find("e1h1"), std::string::npos) << chess;
}

TEST(UciCommands, DShowsTheBoardItsFenAndKey)
{
    UciSession uci;
    uci.ask("position startpos moves e2e4 e7e5 e1e2");
    const std::string text = uci.ask("d");
    EXPECT_NE(text.find("4 | . . . . P . . . |\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2 | P P P P K P P P |\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Black to move; castling: kq\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FEN: rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR b kq -\n"), std::string::npos) << text;
    // The buffer holds "Key: ", 16 digits, the newline and the closing zero, which is 23
    // characters of its 32.
    char key[32];
    std::snprintf(key, sizeof key, "Key: %016llX\n",
                  static_cast<unsigned long long>(uci.engine.position().positionKey()));
    // The key is compared with the engine's own and has to be the last line. A value written into
    // the test would change with the numbers the keys are drawn from.
    EXPECT_TRUE(text.ends_with(key)) << text;
}

TEST(UciCommands, EvalGivesTheStaticScoreAndTheTermsThatMakeItUp)
{
    UciSession uci;
    // White is a bishop up and has doubled pawns on the g-file.
    const std::string fen = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1NP1/1PP1QPP1/R4RK1 w - - 0 10";
    for (const bool extended : {true, false}) {
        SCOPED_TRACE(extended);
        uci.ask(std::string("setoption name Extended Evaluation value ") + (extended ? "true" : "false"));
        uci.ask("position fen " + fen);
        const std::vector<std::string> lines = linesOf(uci.ask("eval"));
        ASSERT_GE(lines.size(), 3u);
        std::map<std::string, int> terms;
        int sum = 0;
        // Each line but the last has the form "name: value", and the values must add up to the
        // score. A term left out of the listing would thus show as a wrong sum, whatever its name.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::size_t colon = lines[i].find(": ");
            ASSERT_NE(colon, std::string::npos) << lines[i];
            terms[lines[i].substr(0, colon)] = std::stoi(lines[i].substr(colon + 2));
            sum += terms[lines[i].substr(0, colon)];
        }
        // A second evaluation, built from the engine's weights and rules, gives the total
        // independently of the command's own text.
        Evaluation evaluation(uci.engine.evaluationParameters());
        evaluation.rules = uci.engine.evaluationRules();
        const int total = evaluation.evaluate(uci.engine.position());
        EXPECT_EQ(sum, total);
        // White is to move, so the score for the side to move and the score for White are the same
        // number.
        EXPECT_EQ(lines.back(), "static score: " + std::to_string(total) + " cp for the side to move, "
                                    + std::to_string(total) + " for White (centipawns, no search)");
        EXPECT_EQ(terms["material"], 330);
        EXPECT_LT(terms["doubledPawn"], 0);
        // Looking a name up with [] would add it to the map, so the presence of the extended terms
        // is tested with `count`.
        EXPECT_EQ(terms.count("extended terms"), extended ? 1u : 0u);
    }
}

TEST(UciDriver, OptionsSetTheTableAndTheOverhead)
{
    UciSession uci;
    HashTable& before = uci.engine.mainSearch().table.own();
    EXPECT_EQ(before.entryCount, HashTable::DefaultEntryCount);
    // An entry is stored by hand under a made-up key, so whether the button emptied the table can
    // be seen without a search.
    before.store(12345, 3, 17, Move{}, Exact);
    EXPECT_EQ(uci.ask("setoption name Clear Hash"), "");
    EXPECT_FALSE(uci.engine.mainSearch().table.own().probe(12345).holds(12345));

    // Sizes on both sides of the default's doubling (the fitting itself is
    // checked below).
    const std::int64_t sizes[] = {1, 2, DefaultHashMebibytes, 2 * DefaultHashMebibytes - 1, 2 * DefaultHashMebibytes};
    // An accepted value gets no answer at all, and the table has to have its new size by the time
    // the next command is answered.
    for (const std::int64_t size : sizes) {
        EXPECT_EQ(uci.ask("setoption name Hash value " + std::to_string(size)), "") << size;
        EXPECT_EQ(uci.engine.mainSearch().table.own().entryCount, hashSlotsFor(size)) << size;
    }
    // The number of slots is a power of two, so one MiB short of twice the default still gives the
    // default table, and only the full double gives the next one.
    EXPECT_EQ(hashSlotsFor(2 * DefaultHashMebibytes - 1), HashTable::DefaultEntryCount);
    EXPECT_EQ(hashSlotsFor(2 * DefaultHashMebibytes), 2 * HashTable::DefaultEntryCount);
    // The refused values must leave the last size accepted, twice the default, in place. The
    // option is addressed in lower case, and the note still gives its name as listed.
    for (const std::string bad : {"0", "65537", "-1", "ten", ""}) {
        EXPECT_EQ(uci.ask("setoption name hash value " + bad),
                  "info string setoption Hash: the value must be a whole number of MiB from 1 to 65536\n")
            << bad;
        EXPECT_EQ(uci.engine.mainSearch().table.own().entryCount, 2 * HashTable::DefaultEntryCount) << bad;
    }
    EXPECT_EQ(uci.ask("setoption name move overhead value 100"), "");
    // With 100 ms of overhead a 150 ms clock leaves 50: a third of it is the most one move may take.
    const std::string text = uci.search("go wtime 150 btime 150");
    expectSoundSearch(text, StartFen);
}

// Each type of option lists itself and takes only the values it can hold,
// under its name in any case; an action runs on a value it can take, and
// only then.
TEST(UciOptionTable, ListsEachOptionOnceAndActsOnlyOnValuesItsTypeTakes)
{
    // Each action writes down its name and the value it was given, so the cases can tell an action
    // that ran from one that did not.
    std::string acted;
    OptionTable table;
    table.check("Flag", true, [&](bool on) {
        acted = on ? "Flag on" : "Flag off";
        return OptionNote();
    });
    // The unit given last appears only in the refusal, "a whole number of kg", and not in the
    // listing.
    table.spin(
        "Size", 4, -2, 9,
        [&](std::int64_t value) {
            acted = "Size " + std::to_string(value);
            return OptionNote();
        },
        "kg");
    std::int64_t inUse = 7;
    // The default of this option is a function, called when the listing is made: `inUse` is 7 at
    // this point and changed to 3 before the listing, which must show 3.
    table.spin("Weight", [&] { return inUse; }, 0, 10, [&](std::int64_t value) {
        acted = "Weight " + std::to_string(value);
        return OptionNote();
    });
    // The action gets the choice in the spelling of the table, so "cc" arrives as "Cc". What the
    // action returns as a note becomes the answer of `set`.
    table.combo("Style", "b", {"a", "b", "Cc"}, [&](const std::string& choice) {
        acted = "Style " + choice;
        return OptionNote("style " + choice);
    });
    table.button("Reset", [&] {
        acted = "Reset";
        return OptionNote();
    });
    // A missing value and the word <empty> both reach the action as the empty string, and a value
    // of several words arrives with the spaces between them.
    table.string("Book File", "", [&](const std::string& file) {
        acted = "Book File [" + file + "]";
        return OptionNote();
    });
    inUse = 3;
    EXPECT_EQ(table.listing(), (std::vector<std::string>{
                                   "option name Flag type check default true",
                                   "option name Size type spin default 4 min -2 max 9",
                                   "option name Weight type spin default 3 min 0 max 10",
                                   "option name Style type combo default b var a var b var Cc",
                                   "option name Reset type button",
                                   "option name Book File type string default <empty>",
                               }));

    // An empty last field means that no action may run. A sign before a positive number, a
    // fraction and a number too big for 64 bits are refused in the same words as one out of range.
    // A button runs whatever value is given to it.
    const struct {
        const char* words;
        std::string note;
        std::string acted;
    } cases[] = {
        {"name flag value FALSE", "", "Flag off"},
        {"name Flag value yes", "setoption Flag: the value must be true or false; nothing changed", ""},
        {"name Flag", "setoption Flag: the value must be true or false; nothing changed", ""},
        {"name SIZE value -2", "", "Size -2"},
        {"name Size value 10", "setoption Size: the value must be a whole number of kg from -2 to 9", ""},
        {"name Size value +3", "setoption Size: the value must be a whole number of kg from -2 to 9", ""},
        {"name Size value 3.5", "setoption Size: the value must be a whole number of kg from -2 to 9", ""},
        {"name Size value 99999999999999999999",
         "setoption Size: the value must be a whole number of kg from -2 to 9", ""},
        {"name Weight value 11", "setoption Weight: the value must be a whole number from 0 to 10", ""},
        {"name Style value cc", "style Cc", "Style Cc"},
        {"name Style value d", "setoption Style: the value must be a, b or Cc; nothing changed", ""},
        {"name Reset value anything", "", "Reset"},
        {"name book file value /a b/c", "", "Book File [/a b/c]"},
        {"name Book File value <empty>", "", "Book File []"},
        {"name Book File", "", "Book File []"},
        {"name Book", "setoption: unknown option Book; nothing changed", ""},
        {"value 3", "setoption: expected setoption name NAME [value VALUE]", ""},
        {"", "setoption: expected setoption name NAME [value VALUE]", ""},
    };
    for (const auto& c : cases) {
        // Emptied for each case, or the record of an earlier action would hide that this one did
        // not run.
        acted.clear();
        std::istringstream text(c.words);
        std::vector<std::string> words{std::istream_iterator<std::string>(text), {}};
        // The views point into the strings of `words`, which therefore has to live until `set` has
        // returned.
        const std::vector<std::string_view> views(words.begin(), words.end());
        EXPECT_EQ(table.set(views), c.note) << c.words;
        EXPECT_EQ(acted, c.acted) << c.words;
    }
}

// The driver in a child process whose address space is bounded, so that the
// largest table cannot be had on any machine.
TEST(UciDriver, AHashThatCannotBeHadIsNamedAndTheOldSizeKept)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory needs an unbounded address space";
#else
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The limit on memory cannot be raised again once it is lowered, so it is taken on in a child
    // and the test process keeps its own. The child reports through the pipe what the driver
    // wrote.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        // Both the soft and the hard limit are 2 GiB, while the table asked for is 64 GiB. The
        // failure therefore does not depend on how much memory the machine has.
        const rlimit bound{std::uint64_t{2} << 30, std::uint64_t{2} << 30};
        if (setrlimit(RLIMIT_AS, &bound) != 0)
            _exit(4);
        // The input ends after two commands, so the loop returns by itself and needs no thread to
        // feed it. The size of 2 MiB set first is the old one that has to survive.
        std::istringstream in("setoption name Hash value 2\nsetoption name Hash value 65536\n");
        std::ostringstream out;
        Engine engine{testLine()};
        uciLoop(engine, in, out);
        // The parent cannot look into the child's engine, so the state of the table goes along as
        // a word behind the driver's output.
        const std::string text = out.str() + (engine.mainSearch().table.own().entryCount == hashSlotsFor(2) ? "kept" : "lost");
        if (write(pipeEnds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            _exit(6);
        // `_exit` leaves without the exit handlers and buffered output that the child inherited
        // from the test program, which would otherwise be run or written twice.
        _exit(0);
    }
    // The parent has to close its copy of the writing end, or the read below would not see the end
    // of the data after the child has gone.
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    // The pipe is emptied before the child is waited for. The other way round, a child with more
    // to write than the pipe holds would block while the parent waited for it.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the driver must not abort";
    // A limit that could not be set ends the child with 4 and a short write with 6, so the status
    // tells a failed preparation from a wrong answer.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(text.ends_with("uciok\ninfo string setoption Hash: not enough memory for 65536 MiB; the table keeps "
                               "its old size, emptied\nkept"))
        << text;
#endif
}

TEST(UciDriver, HashSizesArePowersOfTwoThatFit)
{
    EXPECT_EQ(hashSlotsFor(DefaultHashMebibytes), HashTable::DefaultEntryCount);
    for (std::int64_t mebibytes : {std::int64_t{1}, std::int64_t{3}, DefaultHashMebibytes, std::int64_t{100},
                                   std::int64_t{1000}, std::int64_t{4096}, MaxHashMebibytes}) {
        const std::uint64_t slots = hashSlotsFor(mebibytes);
        // Three properties together fix the number: it is a power of two, so it shares no bit with
        // itself less one; the table fits into the size asked for; and a table twice as large
        // would not.
        EXPECT_EQ(slots & (slots - 1), 0u) << mebibytes;
        EXPECT_LE(slots * sizeof(HashEntry), static_cast<std::uint64_t>(mebibytes) << 20) << mebibytes;
        EXPECT_GT(slots * 2 * sizeof(HashEntry), static_cast<std::uint64_t>(mebibytes) << 20) << mebibytes;
    }
}

TEST(UciDriver, SearchesPrintInfoLinesWithLegalLinesAndALegalMove)
{
    UciSession uci;
    // One case for each way to limit a search: depth, fixed time, nodes, a clock with increment,
    // and a clock with one move to go.
    const struct {
        std::string fen;
        std::string go;
    } cases[] = {
        {StartFen, "go depth 4"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", "go movetime 150"},
        {"8/2k5/3p4/p2P1p2/P2P1P2/8/3K4/8 w - - 0 1", "go nodes 20000"},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         "go wtime 2000 btime 2000 winc 20 binc 20"},
        {"4k3/1P6/8/8/8/8/6r1/4K3 w - - 0 1", "go wtime 500 btime 500 movestogo 1"},
    };
    for (const auto& c : cases) {
        uci.ask("position fen " + c.fen);
        const std::string text = uci.search(c.go);
        SCOPED_TRACE(c.go + " on " + c.fen);
        expectSoundSearch(text, c.fen);
        EXPECT_NE(text.find("info depth 1 "), std::string::npos);
        // The result of a game is something the console may write but an interface does not
        // expect, so it must not appear among the answers.
        EXPECT_EQ(text.find("1-0"), std::string::npos);
        // A search plays and takes back moves on its board, so the position has to be the one that
        // was set. `toFen` leaves out the counters; hence it is compared with the beginning of the
        // case's FEN.
        EXPECT_EQ(c.fen.find(uci.engine.position().toFen() + " "), 0u);
    }
    uci.ask("position startpos");
    const std::string text = uci.search("go depth 5");
    EXPECT_NE(text.find("info depth 5 "), std::string::npos);
    EXPECT_EQ(text.find("info depth 6 "), std::string::npos);
}

// A movetime is the time to search: the answer comes at its end less the
// overhead, not when a game clock's forecast would stop. (No upper bound
// here: a loaded machine may answer late.)
TEST(UciDriver, AMovetimeIsSearchedToItsEnd)
{
    UciSession uci;
    for (const int overhead : {0, 50}) {
        uci.ask("setoption name Move Overhead value " + std::to_string(overhead));
        uci.ask("position startpos");
        const auto start = std::chrono::steady_clock::now();
        const std::string text = uci.search("go movetime 400");
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        expectSoundSearch(text, StartFen);
        // Five per cent are allowed for differences between the clocks: with no overhead the
        // answer may come after 380 ms, with 50 ms of it after 350 * 95 / 100 = 332 ms.
        EXPECT_GE(took.count(), (400 - overhead) * 95 / 100) << "overhead " << overhead;
    }
}

TEST(UciDriver, NodeLimitEndsTheSearchWithinAThousandMoves)
{
    UciSession uci;
    // Small counts end between iterations, which make fewer than 1024 moves.
    for (const std::int64_t limit : {30000, 100}) {
        uci.ask("position startpos");
        const std::string text = uci.search("go nodes " + std::to_string(limit));
        std::int64_t most = 0;
        static const std::regex nodes(" nodes ([0-9]+) ");
        for (const std::string& line : linesOf(text)) {
            std::smatch match;
            if (std::regex_search(line, match, nodes))
                most = std::max<std::int64_t>(most, std::stoll(match[1]));
        }
        // The highest count shown must lie between two thirds of the limit and 1023 nodes above
        // it: from 20000 to 31023 for the limit of 30000, from 66 to 1123 for that of 100. The
        // lower bound catches a search that stops far too early.
        EXPECT_GE(most, limit * 2 / 3) << limit;
        EXPECT_LT(most, limit + 1024) << limit;
        expectSoundSearch(text, StartFen);
    }
}

TEST(UciDriver, MatesAndPositionsWithoutAMove)
{
    UciSession uci;
    // White mates with Ra8; after it Black has no move.
    uci.ask("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    std::string text = uci.search("go depth 6");
    EXPECT_EQ(bestMoveOf(text), "a1a8");
    EXPECT_NE(text.find("score mate 1 "), std::string::npos) << text;
    EXPECT_EQ(text.find("1-0"), std::string::npos);

    // In the first position Black is mated and in the second stalemated; the answer is the same
    // null move for both, without an info line before it.
    for (const std::string fen : {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
        uci.ask("position fen " + fen);
        text = uci.search("go depth 3");
        EXPECT_EQ(text, "bestmove 0000\n") << fen;
        // Under infinite the answer waits for stop, with nothing to search.
        const std::size_t from = uci.output.text().size();
        // An interface counts on no bestmove before its stop under `go infinite`, so even an
        // answer known at once has to be held back.
        uci.send("go infinite");
        EXPECT_FALSE(uci.output.waitFor("bestmove", from, 100ms));
        uci.send("stop");
        EXPECT_TRUE(uci.output.waitFor("bestmove 0000\n", from)) << fen;
    }
}

TEST(UciDriver, ScoresAsUciWritesThem)
{
    // A score holds the distance to the mate in plies and UCI wants moves, rounded up: 3 plies and
    // 4 plies are both 2 moves. A distance of 0 is shown as 1, since "mate 0" would carry no sign.
    // `MateFound` itself still counts as centipawns; the mates lie above it.
    const struct {
        int score;
        const char* text;
    } cases[] = {{0, "cp 0"},         {-35, "cp -35"},       {MateFound, "cp 9000"},
                 {MateScore - 1, "mate 1"}, {MateScore - 3, "mate 2"}, {MateScore - 4, "mate 2"},
                 {MateScore, "mate 1"},     {2 - MateScore, "mate -1"}, {4 - MateScore, "mate -2"},
                 {-MateScore, "mate -1"}};
    for (const auto& c : cases)
        EXPECT_EQ(uciScoreText(c.score), c.text) << c.score;
}

// Off by default; on, every line with a score carries the chances it gives,
// and they agree with it.
TEST(UciDriver, ShowWdlPutsTheChancesOfTheScoreBesideIt)
{
    UciSession uci;
    uci.ask("position fen 4k3/8/8/8/8/8/4P3/4K2R w K - 0 1");
    // Asked first without the option, as a session that has not set it must see no such field.
    EXPECT_EQ(uci.search("go depth 4").find(" wdl "), std::string::npos);
    EXPECT_EQ(uci.ask("setoption name UCI_ShowWDL value true"), "");
    for (const char* position : {"position fen 4k3/8/8/8/8/8/4P3/4K2R w K - 0 1",
                                 "position fen 4k3/8/8/8/8/8/4P3/4K2R b K - 0 1", "position startpos"}) {
        SCOPED_TRACE(position);
        uci.ask(position);
        const std::string text = uci.search("go depth 4");
        int lines = 0;
        for (const std::string& line : linesOf(text)) {
            std::smatch parts;
            if (line.rfind("info depth", 0) != 0)
                continue;
            // The groups 4 to 6 are win, draw and loss, and 2 and 3 belong to the optional bound.
            // Only centipawn scores match, so the positions are chosen to have no mate within four
            // plies.
            ASSERT_TRUE(std::regex_search(line, parts, std::regex(" score cp (-?[0-9]+)( (lower|upper)bound)? wdl "
                                                                  "([0-9]+) ([0-9]+) ([0-9]+) nodes ")))
                << line;
            // The chances are worked out again from the score on the same line and the material at
            // the root, so line and field cannot drift apart.
            const WinDrawLoss chances = winDrawLoss(std::stoi(parts[1].str()), winDrawLossMaterial(uci.engine.position()));
            EXPECT_EQ(std::stoi(parts[4].str()), chances.win) << line;
            EXPECT_EQ(std::stoi(parts[5].str()), chances.draw) << line;
            EXPECT_EQ(std::stoi(parts[6].str()), chances.loss) << line;
            ++lines;
        }
        EXPECT_GE(lines, 4);
    }
}

TEST(WinDrawLoss, ChancesSumToAThousandAndFollowTheScoreAndMaterial)
{
    for (int material : {0, 10, 40, 78}) {
        // Checked for few pieces and for many. At a level score the chances must be the same for
        // both sides and leave room for a draw.
        SCOPED_TRACE(material);
        const WinDrawLoss level = winDrawLoss(0, material);
        EXPECT_EQ(level.win, level.loss);
        EXPECT_GT(level.draw, 0);
        int lastWin = -1;
        for (int score = -2000; score <= 2000; score += 25) {
            // Three rules are tried at each step: the parts add up to exactly 1000 with none below
            // zero, in spite of the rounding; the chance to win does not fall as the score rises;
            // and turning the score round swaps win and loss.
            const WinDrawLoss chances = winDrawLoss(score, material);
            EXPECT_EQ(chances.win + chances.draw + chances.loss, 1000) << score;
            EXPECT_GE(std::min({chances.win, chances.draw, chances.loss}), 0) << score;
            EXPECT_GE(chances.win, lastWin) << score;
            lastWin = chances.win;
            EXPECT_EQ(winDrawLoss(-score, material), (WinDrawLoss{chances.loss, chances.draw, chances.win})) << score;
        }
    }
    // At an equal edge the endgames of the fit's games were drawn more often than the middlegames.
    EXPECT_GT(winDrawLoss(100, 10).draw, winDrawLoss(100, 78).draw);
    // A mate leaves no room for chances: the side that gives it gets the full 1000 and the other
    // side nothing.
    EXPECT_EQ(winDrawLoss(MateScore - 3, 40), (WinDrawLoss{1000, 0, 0}));
    EXPECT_EQ(winDrawLoss(4 - MateScore, 40), (WinDrawLoss{0, 0, 1000}));
    Board start;
    // The count takes in both sides, kings left out: with 1 for a pawn, 3 for a minor piece, 5 for
    // a rook and 9 for a queen each side has 39. The rook and pawn below make 6.
    EXPECT_EQ(winDrawLossMaterial(start), 78);
    start.loadFen("4k3/8/8/8/8/8/4P3/4K2R w K - 0 1");
    EXPECT_EQ(winDrawLossMaterial(start), 6);
}

TEST(UciDriver, IsreadyAndStopDuringAnInfiniteSearch)
{
    UciSession uci;
    const std::string fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    uci.ask("position fen " + fen + " moves e1g1");
    const std::string before = uci.engine.position().toFen();
    // Several rounds on one session, so that something left over from a stopped search, such as a
    // stop flag still set, would spoil the next one.
    for (int round = 0; round < 3; ++round) {
        const std::size_t from = uci.output.text().size();
        uci.send("go infinite");
        ASSERT_TRUE(uci.output.waitFor("info depth 3 ", from));
        uci.send("isready");
        ASSERT_TRUE(uci.output.waitFor("readyok\n", from));
        // Answering `isready` must not end the search, so there may be no bestmove up to here.
        EXPECT_EQ(uci.output.text().find("bestmove", from), std::string::npos);
        const auto sent = std::chrono::steady_clock::now();
        uci.send("stop");
        ASSERT_TRUE(uci.output.waitFor("bestmove", from));
        ASSERT_TRUE(uci.waitForLineEnd(from));
        // Generous for sanitizer builds; the tool in tools/ measures the real figure.
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s);
        std::string text = uci.output.text().substr(from);
        const std::size_t ready = text.find("readyok\n");
        // Removes the eight characters of "readyok\n", which came in among the search's lines and
        // is not one of them.
        text.erase(ready, 8);
        // The engine's FEN lacks the counters that `expectSoundSearch` needs for its board, so the
        // full text is put together from the placement and the fields known after White has
        // castled.
        const std::string black = before.substr(0, before.find(' ')) + " b kq - 5 4";
        expectSoundSearch(text, black);
        // The last completed iteration's move, and the board as it was.
        ASSERT_FALSE(lastLine(text).empty());
        EXPECT_EQ(bestMoveOf(text), lastLine(text).front());
        EXPECT_EQ(uci.engine.position().toFen(), before);
        EXPECT_EQ(uci.engine.position().historyCount, 1);
    }
}

TEST(UciDriver, StopBeforeAnyIterationCompletedGivesALegalMove)
{
    UciSession uci;
    uci.ask("position startpos");
    const std::size_t from = uci.output.text().size();
    // Both commands arrive in one piece, so the stop is there as soon as the driver has started
    // the search. Even then the answer has to be a legal move of the position.
    uci.send("go infinite\nstop");
    ASSERT_TRUE(uci.output.waitFor("bestmove", from));
    ASSERT_TRUE(uci.waitForLineEnd(from));
    expectSoundSearch(uci.output.text().substr(from), StartFen);
    // A stop with no search running does nothing.
    EXPECT_EQ(uci.ask("stop"), "");
}

TEST(UciDriver, CommandsDuringASearchEndItFirst)
{
    UciSession uci;
    uci.ask("position startpos");
    std::size_t from = uci.output.text().size();
    uci.send("go infinite");
    ASSERT_TRUE(uci.output.waitFor("info depth 2 ", from));
    // A new position ends the search, which answers for the old one.
    EXPECT_NE(uci.ask("position startpos moves e2e4").find("bestmove"), std::string::npos);
    EXPECT_EQ(uci.engine.position().historyCount, 1);
    // A ponderhit on a go without a clock goes on as go infinite does.
    from = uci.output.text().size();
    uci.send("go ponder");
    ASSERT_TRUE(uci.output.waitFor("info depth 2 ", from));
    // With no clock to go by, the hit only ends the pondering. The search must run on until the
    // stop below.
    EXPECT_EQ(uci.ask("ponderhit").find("bestmove"), std::string::npos);
    uci.send("stop");
    ASSERT_TRUE(uci.output.waitFor("bestmove", from));
}

TEST(UciDriver, QuitAndEndOfInputEndTheLoopAlsoWhileSearching)
{
    {
        UciSession uci;
        uci.send("go infinite");
        // Waiting for a line of the search makes sure that the quit meets a search that is running
        // and not one about to start.
        ASSERT_TRUE(uci.output.waitFor("info depth 2 "));
        uci.send("quit");
        ASSERT_TRUE(uci.output.waitFor("bestmove"));
        // Joins the driver, after which `finished` can be read from this thread. If quit had not
        // ended the loop, the end of the input would do so here.
        uci.endInput();
        EXPECT_TRUE(uci.finished);
    }
    {
        UciSession uci;
        uci.send("go infinite");
        ASSERT_TRUE(uci.output.waitFor("info depth 2 "));
        uci.endInput();
        EXPECT_TRUE(uci.finished);
        // An end of input without a quit must also end the search with its answer, and not drop
        // it.
        EXPECT_NE(uci.output.text().find("bestmove"), std::string::npos);
    }
}

TEST(UciDriver, UcinewgameClearsTheTableAndStartsOver)
{
    UciSession uci;
    uci.ask("position startpos moves e2e4");
    uci.search("go depth 5");
    HashTable& table = uci.engine.mainSearch().table.own();
    // Slots a probe for their own key still finds, in the layout the search uses.
    const TableLayout layout = uci.engine.mainSearch().rules.tableLayout();
    // Counts the slots that are found under their own key, put together from its two halves. The
    // upper half is widened to 64 bits before the shift, as shifting a narrower type by 32 would
    // lose it.
    auto used = [&] {
        return std::count_if(table.entries.get(), table.entries.get() + table.entryCount, [&](const HashEntry& e) {
            return table.find(e.keyLow | std::uint64_t{e.keyHigh} << 32, layout) != nullptr;
        });
    };
    // The table must hold something first, or finding it empty after the new game would prove
    // nothing.
    EXPECT_GT(used(), 100);
    uci.ask("ucinewgame");
    EXPECT_EQ(used(), 0);
    EXPECT_EQ(uci.engine.position().historyCount, 0);
}

TEST(UciGoRequest, ParametersAndWhatTheyLimit)
{
    std::vector<std::string> notes;
    std::vector<std::string_view> words = {"wtime", "60000", "btime", "30000", "winc", "500", "binc", "0",
                                           "movestogo", "20"};
    // The same list collects the notes of each request up to the check that it is empty, so one
    // complaint about any of these valid commands is enough to fail.
    const GoRequest clock = parseGo(words, notes);
    EXPECT_EQ(clock.time[White], 60000);
    EXPECT_EQ(clock.time[Black], 30000);
    EXPECT_EQ(clock.movesToGo, 20);
    EXPECT_FALSE(waitsForStop(clock, White));
    const ThinkLimits white = thinkLimits(clock, White, 20);
    // The clock is that of the side to move, so White gets its own 60000 ms and increment of 500;
    // the last 20 is the overhead handed to `thinkLimits`.
    EXPECT_EQ(white.clock, (GameClock{60000, 500, 20, 20}));
    EXPECT_EQ(white.moveMilliseconds, NoTimeLimit);
    EXPECT_EQ(white.depth, MainSearchPlyLimit);
    EXPECT_TRUE(white.rootMoves.empty());
    // Only the other side's clock: nothing limits the side to move.
    words = {"btime", "1000"};
    EXPECT_TRUE(waitsForStop(parseGo(words, notes), White));
    words = {};
    EXPECT_TRUE(waitsForStop(parseGo(words, notes), Black));
    words = {"depth", "7", "infinite"};
    const GoRequest deep = parseGo(words, notes);
    EXPECT_TRUE(waitsForStop(deep, White));
    EXPECT_EQ(thinkLimits(deep, White, 20).depth, 7);
    EXPECT_EQ(thinkLimits(deep, White, 20).moveMilliseconds, NoTimeLimit);
    EXPECT_FALSE(thinkLimits(deep, White, 20).clock);
    words = {"movetime", "1000", "nodes", "5000", "movestogo", "0"};
    const GoRequest fixed = parseGo(words, notes);
    // The overhead comes off a fixed time as well: 1000 less 30 leaves 970. A movestogo of 0
    // counts as not given and gets no note.
    EXPECT_EQ(thinkLimits(fixed, Black, 30).moveMilliseconds, 970);
    EXPECT_EQ(thinkLimits(fixed, Black, 30).nodes, 5000);
    EXPECT_FALSE(fixed.movesToGo);
    EXPECT_TRUE(notes.empty());

    // A spent clock leaves the least time there is.
    words = {"wtime", "-40", "btime", "1000", "winc", "-5"};
    const GoRequest spent = parseGo(words, notes);
    EXPECT_EQ(spent.time[White], 0);
    EXPECT_EQ(spent.increment[White], 0);
    // Time and increment below zero are both taken as 0, each with a note. The clock is still
    // there, and that matters: without one the request would be taken as unlimited and wait for
    // stop.
    EXPECT_EQ(thinkLimits(spent, White, 50).clock, (GameClock{0, 0, 0, 50}));
    EXPECT_EQ(notes.size(), 2u);

    // searchmoves runs to the next parameter; mate alone waits for stop.
    notes.clear();
    words = {"searchmoves", "e2e4", "x", "e7e8q", "mate", "3", "searchmoves", "d2d4"};
    const GoRequest chosen = parseGo(words, notes);
    // A second searchmoves adds to the first. The parser keeps a word like "x" without judging it,
    // since it does not know the position; `chosenMoves` sorts out what is not legal.
    EXPECT_EQ(chosen.searchMoves, (std::vector<std::string>{"e2e4", "x", "e7e8q", "d2d4"}));
    EXPECT_EQ(chosen.mate, 3);
    EXPECT_TRUE(waitsForStop(chosen, White));
    EXPECT_TRUE(notes.empty());
}

// Only a `go` that the clock alone limits lets the think spend its time as
// its rules see fit.
TEST(UciGoRequest, OnlyAClockAloneIsAGameClock)
{
    struct Case {
        std::vector<std::string_view> words;
        bool gameClock;
    };
    // Any second limit takes the freedom away: a fixed time, a depth, nodes, a mate or infinite.
    // The number of moves to go, chosen moves and ponder leave it in place. A clock of the other
    // side alone is no clock for White.
    const Case cases[] = {
        {{"wtime", "60000", "btime", "60000"}, true},
        {{"wtime", "10000", "btime", "9000", "winc", "100", "binc", "100"}, true},
        {{"wtime", "60000", "btime", "60000", "movestogo", "12"}, true},
        {{"wtime", "60000", "btime", "60000", "searchmoves", "e2e4", "d2d4"}, true},
        {{"wtime", "60000", "btime", "60000", "movetime", "500"}, false},
        {{"wtime", "60000", "btime", "60000", "depth", "8"}, false},
        {{"wtime", "60000", "btime", "60000", "nodes", "100000"}, false},
        {{"wtime", "60000", "btime", "60000", "mate", "3"}, false},
        {{"wtime", "60000", "btime", "60000", "infinite"}, false},
        // Its clock runs from the hit, by all its rules.
        {{"ponder", "wtime", "60000", "btime", "60000"}, true},
        {{"btime", "60000"}, false},
        {{"movetime", "500"}, false},
        {{"depth", "5"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> notes;
        const GoRequest request = parseGo(c.words, notes);
        ASSERT_TRUE(notes.empty());
        std::string text;
        for (std::string_view w : c.words)
            text += std::string(w) + " ";
        EXPECT_EQ(thinkLimits(request, White, 20).planByClock, c.gameClock) << text;
    }
}

// A root of one legal move on a game clock is answered after one depth,
// with the score of that depth; a fixed depth is searched in full.
TEST(UciDriver, OneLegalMoveOnAGameClockAnswersAfterTheFirstDepth)
{
    UciSession uci;
    // The king on a1 is in check from both rooks and has one move, taking the one on a2.
    uci.ask("position fen 4k3/8/8/8/8/8/r7/K6r w - - 0 1");
    const std::string clocked = uci.search("go wtime 600000 btime 600000 winc 1000 binc 1000");
    EXPECT_EQ(bestMoveOf(clocked), "a1a2") << clocked;
    EXPECT_NE(clocked.find("info depth 1 "), std::string::npos) << clocked;
    // Ten minutes on the clock would allow a long search, so the missing second depth shows that
    // the single move ended it and not the time.
    EXPECT_EQ(clocked.find("info depth 2 "), std::string::npos) << clocked;
    // A depth asked for is searched in full even with one move, since the user wants its score and
    // line.
    const std::string deep = uci.search("go depth 4");
    EXPECT_EQ(bestMoveOf(deep), "a1a2") << deep;
    EXPECT_NE(deep.find("info depth 4 "), std::string::npos) << deep;
}

TEST(UciGoRequest, AMateIsFoundWhenTheInfoLineShowsOneThatShort)
{
    // A mate 3 plies away takes two moves, so it is found for a limit of 2 and not for 1. Being
    // mated does not count, however wide the limit, and neither does the score at which mates
    // begin.
    const struct {
        int score;
        std::int64_t moves;
        bool found;
    } cases[] = {
        {MateScore - 1, 1, true},  {MateScore - 3, 1, false}, {MateScore - 3, 2, true},
        {MateScore - 5, 3, true},  {MateScore - 5, 2, false}, {MateScore, 1, true},
        {1 - MateScore, 50, false}, {-MateScore, 1, false},   {MateFound, 50, false},
        {0, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matesWithin(c.score, c.moves), c.found) << c.score << " " << c.moves;
        if (c.found) {
            // The text shown and the test for a mate have to count the moves alike; otherwise a
            // `go mate` could stop on a line that shows a longer mate than was asked for.
            EXPECT_EQ(uciScoreText(c.score), "mate " + std::to_string(mateMoves(c.score)));
        }
    }
}

TEST(UciGoRequest, SearchmovesAreTheLegalMovesNamed)
{
    Board board;
    ASSERT_TRUE(board.loadFen("4k3/1P6/8/8/8/8/8/4K2R w K - 0 1"));
    std::vector<std::string> notes;
    // The list mixes all kinds: a repeated castling move is kept once, "b7b8" lacks its piece and
    // is skipped, and "b7b8Q" is read as the promotion already there. "h1h9" is no square, and
    // "e8d8" is a move of the side not on turn.
    const std::vector<Move> moves =
        chosenMoves(board, {"e1g1", "b7b8q", "b7b8", "h1h9", "e1g1", "b7b8Q", "e8d8"}, notes);
    std::vector<std::string> texts;
    for (const Move& move : moves)
        texts.push_back(uciMoveText(board, move));
    EXPECT_EQ(texts, (std::vector<std::string>{"e1g1", "b7b8q"}));
    EXPECT_EQ(moves[0].castling, 1);
    EXPECT_EQ(notes, (std::vector<std::string>{"go: searchmoves not legal in this position, skipped: b7b8 h1h9 e8d8"}));
    notes.clear();
    // No moves named gives an empty list and no note, which stands for a search of all the moves.
    EXPECT_TRUE(chosenMoves(board, {}, notes).empty());
    EXPECT_TRUE(notes.empty());
}

TEST(UciDriver, TheConsoleWordSwitchesOnACleanLine)
{
    const auto dir = testing_support::makeTemporaryDirectory("uci-console");
    auto result = testing_support::runProgram(VRNCHESS_PROGRAM, "uci\nisready\nquit\n", dir);
    // The console has already written its prompt when the word comes, so the handshake's empty
    // line closes the prompt's line and the protocol starts on a new one.
    EXPECT_EQ(result.output, "vrnchess 1.0\nvrn> \n" + Handshake + "readyok\n");
    EXPECT_EQ(result.exitStatus, 0);
    // There is no quit here: the program must also end properly when its input does, after a
    // search that is still to be answered.
    result = testing_support::runProgram(VRNCHESS_PROGRAM, "uci\nposition startpos\ngo depth 3\nisready\n", dir);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.output.find("readyok\n"), std::string::npos);
}

} // namespace
} // namespace vrnchess

namespace vrnchess {
namespace {

TEST(UciThreads, OptionTakesWholeNumbersUpToItsMaximumWhateverTheMachine)
{
    UciSession uci;
    const std::string refusal =
        "info string setoption Threads: the value must be a whole number from 1 to " + MaxThreadsText + "\n";
    // The refusal is the same for a number out of range, one that overflows, a fraction, a word
    // and nothing at all, and the count of threads stays as it was.
    for (const std::string bad : {"0", "-1", "1025", "two", "", "1.5", "99999999999999999999"}) {
        EXPECT_EQ(uci.ask("setoption name Threads value " + bad), refusal) << bad;
        EXPECT_EQ(uci.engine.threads(), 1) << bad;
    }
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_EQ(uci.ask("setoption name threads value 2"), "");
        EXPECT_EQ(uci.engine.threads(), 2);
        EXPECT_EQ(uci.ask("setoption name Threads value 0"), refusal);
        EXPECT_EQ(uci.engine.threads(), 2);
    }
    // A bot's or server's count on a small host: more threads than cores.
    const std::string many = std::to_string(std::thread::hardware_concurrency() + 3);
    // Three more threads than the machine reports are accepted without a note, since the limit is
    // the option's and not the machine's.
    EXPECT_EQ(uci.ask("setoption name Threads value " + many), "");
    EXPECT_EQ(uci.engine.threads(), std::stoi(many));
    EXPECT_EQ(uci.ask("setoption name Threads value 1"), "");
    EXPECT_EQ(uci.engine.threads(), 1);
    // Back on one thread there is no shared table: the main search works on its own again.
    EXPECT_EQ(uci.engine.sharedHashTable(), nullptr);
}

// More threads than the machine has are refused by the option, not by the
// engine: these searches run the helpers on any machine.
class UciThreadsSession : public UciSession {
public:
    // The base class has waited for the handshake by now, so the driver is past its start and no
    // search is running while the test changes the engine from its own thread.
    explicit UciThreadsSession(int threads) { engine.setThreads(threads); }
};

TEST(UciThreads, SearchesOnSeveralThreadsPrintLegalLinesAndMovesAndCountEveryThread)
{
    UciThreadsSession uci(3);
    const struct {
        std::string fen;
        std::string go;
    } cases[] = {
        {StartFen, "go depth 6"},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "go movetime 300"},
        {"8/2k5/3p4/p2P1p2/P2P1P2/8/3K4/8 w - - 0 1", "go wtime 1000 btime 1000 winc 10 binc 10"},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go movetime 200"},
        {"7k/P7/8/8/8/8/6p1/K7 w - - 0 1", "go movetime 200"},
    };
    for (const auto& c : cases) {
        uci.ask("position fen " + c.fen);
        const std::string text = uci.search(c.go);
        SCOPED_TRACE(c.go + " on " + c.fen);
        expectSoundSearch(text, c.fen);
        EXPECT_EQ(c.fen.find(uci.engine.position().toFen() + " "), 0u);
        // Every thread's moves count: more than the main search made alone
        // (where it makes more than a few: a mate in one takes one move).
        if (uci.engine.mainSearch().totalNodes > 100000) {
            EXPECT_GT(uci.engine.thinkNodes(), uci.engine.mainSearch().totalNodes);
        }
    }
    // Two commands in one piece; `search` returns at the only bestmove they bring.
    const std::string mate = uci.search("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\ngo depth 4");
    EXPECT_EQ(bestMoveOf(mate), "d1d8");
    // The helpers search only the chosen moves too: an iteration of theirs
    // that the main thread takes over never brings back the mate.
    const std::string chosen = uci.search("go depth 7 searchmoves g1f1 h2h3");
    expectSoundSearch(chosen, "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    for (const std::string& line : linesOf(chosen)) {
        const std::size_t at = line.find(" pv ");
        if (at != std::string::npos) {
            // Four characters are enough for the first move, as neither of the two chosen moves is
            // a promotion.
            const std::string first = line.substr(at + 4, 4);
            EXPECT_TRUE(first == "g1f1" || first == "h2h3") << line;
        }
    }
    EXPECT_TRUE(bestMoveOf(chosen) == "g1f1" || bestMoveOf(chosen) == "h2h3") << chosen;
}

TEST(UciThreads, StopAndQuitEndEveryThread)
{
    UciThreadsSession uci(4);
    uci.ask("position startpos moves e2e4 e7e5");
    for (int round = 0; round < 3; ++round) {
        const std::size_t from = uci.output.text().size();
        uci.send("go infinite");
        ASSERT_TRUE(uci.output.waitFor("info depth 4 ", from));
        const auto sent = std::chrono::steady_clock::now();
        uci.send("stop");
        ASSERT_TRUE(uci.output.waitFor("bestmove", from));
        ASSERT_TRUE(uci.waitForLineEnd(from));
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s);
        expectSoundSearch(uci.output.text().substr(from),
                          "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
        // No helper is still searching: their count stands still.
        const std::int64_t nodes = uci.engine.helperPool()->nodes();
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(uci.engine.helperPool()->nodes(), nodes);
    }
    // A clock ends them as well, and quit in the middle of a search returns.
    uci.search("go wtime 300 btime 300");
    // Sent directly one after the other, so the quit may reach the driver while the threads are
    // only just starting. The loop has to return all the same.
    uci.send("go infinite");
    uci.send("quit");
    uci.endInput();
    EXPECT_TRUE(uci.finished);
}

TEST(UciThreads, HashAndClearHashReachTheSharedTable)
{
    UciThreadsSession uci(2);
    EXPECT_EQ(uci.ask("setoption name Hash value 1"), "");
    uci.search("position startpos\ngo depth 6");
    // Something must be in the table before it is cleared, so that the 0 afterwards means
    // something.
    EXPECT_GT(uci.engine.hashFullPerMille(), 0);
    EXPECT_EQ(uci.ask("setoption name Clear Hash"), "");
    EXPECT_EQ(uci.engine.hashFullPerMille(), 0);
    EXPECT_EQ(uci.ask("setoption name Hash value 2"), "");
    EXPECT_EQ(uci.engine.sharedHashTable()->entryCount, 65536u);
    // The shared table is the only one: the private table holds nothing.
    EXPECT_EQ(uci.engine.mainSearch().table.own().entryCount, 0u);
    // The main search has to use the very table the helpers use, so the pointers are compared and
    // not only the sizes.
    EXPECT_EQ(uci.engine.mainSearch().table.shared(), uci.engine.sharedHashTable());
    EXPECT_EQ(uci.engine.threads(), 2);
    expectSoundSearch(uci.search("go depth 5"), StartFen);
}

} // namespace
} // namespace vrnchess

namespace vrnchess {
namespace {

// Nodes of each `info depth D` line of `text`.
std::vector<std::int64_t> nodesAtDepth(const std::string& text, int depth)
{
    std::vector<std::int64_t> counts;
    // The space after the depth keeps depth 1 from matching 10 and above. One depth may have
    // several lines, such as bounds; they stay in order, so the last count is that of the
    // iteration's last line.
    const std::regex line("info depth " + std::to_string(depth) + " .* nodes ([0-9]+) ");
    for (const std::string& l : linesOf(text)) {
        std::smatch match;
        if (std::regex_search(l, match, line))
            counts.push_back(std::stoll(match[1]));
    }
    return counts;
}

// The searches of a session run on one thread, so that the move-ordering
// history and the generator carry from one `go` to the next as they do from
// one think to the next at the console: the same node counts as two thinks
// in a row on one thread of its own, with the table emptied between them.
TEST(UciDriverThreads, OneThreadSearchesEveryGoSoWhatItLearnsCarries)
{
    std::vector<std::string> notes;
    const std::vector<std::string_view> words = {"depth", "7"};
    const ThinkLimits limits = thinkLimits(parseGo(words, notes), White, 50);
    ASSERT_TRUE(notes.empty());
    UciSession uci;
    uci.ask("position startpos");
    std::int64_t expected[2] = {0, 0};
    // The comparison engine runs on a thread of its own and is joined at once, so `expected` can
    // be read without a lock.
    std::thread([&] {
        // A line of its own, as the driver's think thread has.
        PlayContext line;
        Engine console{line};
        // As UCI searches and scores by default.
        configure(console, SearchConfiguration::scaling());
        // The same keys: every board draws its own from the generator.
        console.setPosition(uci.engine.position());
        // The driver sets positions up on the input thread, so its search
        // thread's generator starts where every thread's does.
        line.random.seed(RandomGenerator{}.state);
        // The table is emptied before each think, which leaves the move ordering and the generator
        // as the only things that can pass from the first to the second.
        for (std::int64_t& nodes : expected) {
            console.clearHashTable();
            console.think(limits);
            nodes = console.mainSearch().totalNodes;
        }
    }).join();
    // If both counts were equal, the comparison below would pass even for a driver that forgets
    // everything between two searches.
    ASSERT_NE(expected[0], expected[1]) << "the second think orders its moves by what the first learnt";

    for (const std::int64_t nodes : expected) {
        uci.ask("setoption name Clear Hash");
        const std::vector<std::int64_t> counts = nodesAtDepth(uci.search("go depth 7"), 7);
        ASSERT_FALSE(counts.empty());
        // The same two counts in the same order: a driver that started a new thread with nothing
        // learnt for each `go` would show the first count twice.
        EXPECT_EQ(counts.back(), nodes);
    }
}

// While a search runs: the counters whenever the search says so, and the
// root move once the search is a second old, never a move the root lacks.
TEST(InfoPrinter, ProgressShowsCountersAndTheRootMoveOfLongSearchesOnly)
{
    Engine engine{testLine()};
    Board root = engine.position();
    std::ostringstream text;
    UciOutput output(text);
    InfoPrinter printer(output, root, engine);
    ASSERT_EQ(printer.progress(), &printer);
    const std::int64_t start = readClock();
    const Move e2e4 = moveFromText(root, "e2e4");
    // The times are passed in as arguments, so the test can pretend that seconds have gone by
    // without waiting for them.
    printer.rootMove(e2e4, 1, start + 10);
    EXPECT_EQ(text.str(), "") << "a short search stays quiet";
    printer.rootMove(e2e4, 3, start + 2 * SearchProgress::ProgressInterval);
    // A root move that is not in the position has to be left out silently; an interface would
    // stumble over it.
    Move foreign = e2e4;
    foreign.from = foreign.to; // no move of this position
    printer.rootMove(foreign, 4, start + 3 * SearchProgress::ProgressInterval);
    EXPECT_EQ(text.str(), "info currmove e2e4 currmovenumber 3\n");
    text.str("");
    // No search has run on this engine, hence the counts of 0. The time is taken from the
    // printer's own start, slightly different from `start`, so any value from 2000 to 2999 is
    // accepted.
    printer.searching(start + 2500);
    EXPECT_TRUE(std::regex_match(text.str(), std::regex("info nodes 0 nps 0 time 2[0-9]{3} hashfull 0\n")))
        << text.str();
}

// UCI searches by the scaling rules unless the option asks for the classic
// ones, which then search exactly as the console does.
TEST(UciDriverThreads, TheSearchOptionSelectsTheRulesAndClassicSearchesAsTheConsole)
{
    UciSession uci;
    EXPECT_EQ(configurationOf(uci.engine), SearchConfiguration::scaling());
    EXPECT_EQ(uci.ask("setoption name Search value classic"), "");
    EXPECT_EQ(configurationOf(uci.engine), SearchConfiguration::classic());
    // Name and value are both accepted in another case than the listing's.
    EXPECT_EQ(uci.ask("setoption name search value Scaling"), "");
    EXPECT_EQ(configurationOf(uci.engine), SearchConfiguration::scaling());
    EXPECT_EQ(uci.ask("setoption name Search value classic"), "");

    std::vector<std::string> notes;
    const std::vector<std::string_view> words = {"depth", "6"};
    const ThinkLimits limits = thinkLimits(parseGo(words, notes), White, 50);
    ASSERT_TRUE(notes.empty());
    uci.ask("position startpos moves e2e4 c7c5");
    std::int64_t expected = 0;
    // This engine is not configured at all: it searches as the console does by default, which is
    // what the classic option has to match.
    std::thread([&] {
        PlayContext line;
        Engine console{line};
        console.setPosition(uci.engine.position());
        line.random.seed(RandomGenerator{}.state);
        console.clearHashTable();
        console.think(limits);
        expected = console.mainSearch().totalNodes;
    }).join();
    uci.ask("setoption name Clear Hash");
    const std::vector<std::int64_t> counts = nodesAtDepth(uci.search("go depth 6"), 6);
    ASSERT_FALSE(counts.empty());
    // Equal node counts at the last depth mean that both walked the same tree; a score or a move
    // could agree by chance.
    EXPECT_EQ(counts.back(), expected);
}

// The network is chosen for the scaling search only; a file that does not
// fit is refused with its reason and the network in use is kept.
TEST(UciDriver, TheEvaluationOptionsChooseTheNetworkAndKeepItOverABadFile)
{
    UciSession uci;
    ASSERT_NE(uci.engine.network(), nullptr) << "the built-in network scores by default";
    EXPECT_EQ(uci.engine.network(), embeddedNetwork());
    EXPECT_EQ(uci.ask("setoption name Evaluation value weighted"), "");
    EXPECT_EQ(uci.engine.network(), nullptr);
    EXPECT_EQ(uci.ask("setoption name Evaluation value network"), "");
    EXPECT_EQ(uci.engine.network(), embeddedNetwork());

    const std::string path = ::testing::TempDir() + "uci_evalfile.vrnn";
    std::vector<unsigned char> bytes = networkBytes(*embeddedNetwork());
    // One byte short is the least damage a file can have and must already be noticed.
    bytes.resize(bytes.size() - 1);
    {
        // The block closes the file, so all its bytes are written before the driver opens it.
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string refusal = uci.ask("setoption name EvalFile value " + path);
    EXPECT_NE(refusal.find("info string setoption EvalFile: " + path + ": truncated"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("the network in use is kept"), std::string::npos) << refusal;
    // The address is compared: the very network that was in use has to stay, and not a copy or
    // none.
    EXPECT_EQ(uci.engine.network(), embeddedNetwork());

    // A file that fits is played from then on, and searched by.
    Network other = *embeddedNetwork();
    // A shifted output bias gives a network that differs from the built-in one and still has the
    // right shape, so keeping the old one by mistake would show.
    other.outputBias += 64 * 255;
    ASSERT_EQ(writeNetworkFile(path, other), "");
    EXPECT_EQ(uci.ask("setoption name EvalFile value " + path), "");
    ASSERT_NE(uci.engine.network(), nullptr);
    // The engine holds a network it read from the file, so here the contents are compared and not
    // the address.
    EXPECT_EQ(*uci.engine.network(), other);
    EXPECT_NE(uci.search("go depth 2").find("bestmove"), std::string::npos);

    EXPECT_EQ(uci.ask("setoption name Search value classic"), "");
    EXPECT_EQ(uci.engine.network(), nullptr);
    EXPECT_EQ(uci.ask("setoption name Search value scaling"), "");
    // The classic rules use no network, but the choice of the file is remembered and comes back
    // with the scaling rules, not replaced by the built-in one.
    EXPECT_EQ(*uci.engine.network(), other);
    EXPECT_EQ(uci.ask("setoption name Evaluation value weighted"), "");
    EXPECT_EQ(uci.engine.network(), nullptr);
    EXPECT_NE(uci.ask("setoption name Evaluation value neural").find("must be weighted or network"),
              std::string::npos);
    std::remove(path.c_str());
}

// A search cut off by its node count plays the move of the last line it
// showed: under the scaling rules the cut iteration's best move so far,
// shown as a lower bound, under the classic ones the last completed line.
TEST(UciDriver, ACutOffSearchPlaysTheMoveOfItsLastLine)
{
    UciSession uci;
    // Whether a cut iteration shows a move hangs on the weights: these,
    // loaded, keep the node counts below apt whatever the session's default.
    uci.ask("setoption name Weights File value " + std::string(VRNCHESS_SOURCE_DIR) + "/docs/texel-weights.txt");
    for (const char* rules : {"scaling", "classic"}) {
        SCOPED_TRACE(rules);
        uci.ask(std::string("setoption name Search value ") + rules);
        // Not every node count cuts an iteration after it has found a move, so it is enough if one
        // of the six shows such a line. Without that check, the comparison of moves might pass
        // without the case ever arising.
        bool keptShown = false;
        for (const char* nodes : {"3000", "20000", "40000", "90000", "150000", "300000"}) {
            uci.ask("position fen " + std::string(KiwipeteFen));
            const std::string text = uci.search(std::string("go nodes ") + nodes);
            expectSoundSearch(text, KiwipeteFen);
            ASSERT_FALSE(lastLine(text).empty()) << text;
            EXPECT_EQ(bestMoveOf(text), lastLine(text).front()) << nodes << "\n" << text;
            const std::vector<std::string> lines = linesOf(text);
            ASSERT_GE(lines.size(), 2u);
            // The line before the answer is the last one shown; a lower bound there is the
            // unfinished iteration's best move so far.
            keptShown = keptShown || lines[lines.size() - 2].find(" lowerbound ") != std::string::npos;
        }
        if (std::string(rules) == "scaling") {
            EXPECT_TRUE(keptShown) << "no cut iteration kept a move";
        }
    }
}

// Whatever the number of threads, only one table is held, of the size Hash
// asks for, and going back to one thread hands the shared table back.
TEST(UciThreads, OneTableOfTheHashSizeWhateverTheThreads)
{
    UciSession uci;
    EXPECT_EQ(uci.ask("setoption name Hash value 2"), "");
    const std::uint32_t slots = hashSlotsFor(2);
    // The order takes in going up from one thread, going down while still above one, and returning
    // to one from several, since each of these moves the table in its own way.
    for (const int threads : {1, 4, 2, 1, 3, 1}) {
        SCOPED_TRACE(threads);
        // Set on the engine directly, between two commands, when the driver has answered the last
        // one and is waiting for input.
        uci.engine.setThreads(threads);
        if (threads == 1) {
            EXPECT_EQ(uci.engine.sharedHashTable(), nullptr);
            EXPECT_EQ(uci.engine.mainSearch().table.own().entryCount, slots);
        } else {
            ASSERT_NE(uci.engine.sharedHashTable(), nullptr);
            EXPECT_EQ(uci.engine.sharedHashTable()->entryCount, slots);
            // The private table has to be given up while a shared one exists, or twice the memory
            // asked for would be held.
            EXPECT_EQ(uci.engine.mainSearch().table.own().entryCount, 0u);
        }
        // Changing the size has to reach whichever table is in use, and 2 MiB is put back for the
        // next number of threads.
        EXPECT_EQ(uci.ask("setoption name Hash value 1"), "");
        EXPECT_EQ(threads == 1 ? uci.engine.mainSearch().table.own().entryCount : uci.engine.sharedHashTable()->entryCount,
                  hashSlotsFor(1));
        EXPECT_EQ(uci.ask("setoption name Hash value 2"), "");
        expectSoundSearch(uci.search("position startpos\ngo depth 4"), StartFen);
    }
}

// Under a process limit (containers and service managers set one) no thread
// can start: a `go` still answers, searching on the input thread. The
// driver runs in a child process that takes the limit on, so that the
// test's own threads keep theirs.
TEST(UciDriverThreads, AGoAnswersWhenNoThreadCanStart)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        // The limit binds only an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        // The limit counts all processes and threads of the user, so with a limit of 1 none can be
        // added to the one already running.
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0)
            _exit(4);
        bool started = true;
        // Tries whether a thread can still be started. Where the limit has no effect, the driver
        // would search on a thread as usual and the test would examine nothing, so the child
        // reports this with 5.
        try {
            std::thread([] {}).join();
        } catch (const std::system_error&) {
            started = false;
        }
        if (started)
            _exit(5);
        // Three searches and a change of threads, all of which need a new thread. The second
        // search is infinite and has no stop after it.
        std::istringstream in("go depth 3\nposition startpos moves e2e4\ngo infinite\n"
                              "setoption name Threads value 2\ngo wtime 1000 btime 1000\n");
        std::ostringstream out;
        Engine engine{testLine()};
        uciLoop(engine, in, out);
        const std::string text = out.str();
        if (write(pipeEnds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            _exit(6);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the driver must not abort";
    // 3 means that the child could not become an ordinary user and 5 that threads still start;
    // both say that the surroundings do not allow the test. Other codes are failures.
    if (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 5)
        GTEST_SKIP() << "no process limit binds here";
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::vector<std::string> notes;
    std::vector<std::string> answers;
    for (const std::string& line : linesOf(text)) {
        if (line.rfind("info string", 0) == 0)
            notes.push_back(line);
        if (line.rfind("bestmove", 0) == 0)
            answers.push_back(line);
    }
    ASSERT_EQ(answers.size(), 3u) << text;
    const std::string prefix = "info string could not start the search thread (";
    // One note for each of the three searches and one for the refused change of threads, in the
    // order of the commands.
    ASSERT_EQ(notes.size(), 4u) << text;
    EXPECT_EQ(notes[0].rfind(prefix, 0), 0u) << notes[0];
    EXPECT_TRUE(notes[0].ends_with("); searching on the input thread")) << notes[0];
    // While the input thread searches, nobody reads a stop, so an infinite search gets a depth at
    // which it ends.
    EXPECT_TRUE(notes[1].ends_with("); searching on the input thread to depth 8")) << notes[1];
    EXPECT_EQ(notes[2].rfind("info string setoption Threads: could not start the threads (", 0), 0u) << notes[2];
    EXPECT_EQ(notes[3].rfind(prefix, 0), 0u) << notes[3];
    for (const std::string& answer : answers)
        EXPECT_NE(answer, "bestmove 0000");
}


// The lines of the deepest depth of a MultiPV search: multipv number, score
// text and the line's moves.
struct ShownLine {
    int number = 0;
    std::string score;
    std::vector<std::string> moves;
};

std::vector<ShownLine> deepestLines(const std::string& text)
{
    // Lines with a bound do not match, as the score must be followed directly by the nodes;
    // neither do lines without a multipv number. What is left are the exact scores of each line.
    static const std::regex line("info depth ([0-9]+) seldepth [0-9]+ multipv ([0-9]+) score (cp -?[0-9]+|mate -?[0-9]+) "
                                 "nodes .* pv (.*)");
    std::vector<ShownLine> lines;
    int deepest = 0;
    for (const std::string& row : linesOf(text)) {
        std::smatch match;
        if (!std::regex_match(row, match, line))
            continue;
        const int depth = std::stoi(match[1]);
        // The first line of a deeper iteration throws away those of the shallower one, so at the
        // end only one depth is left. If that iteration was cut off, it may have fewer lines than
        // asked for.
        if (depth > deepest) {
            deepest = depth;
            lines.clear();
        }
        ShownLine shown;
        shown.number = std::stoi(match[2]);
        shown.score = match[3];
        std::istringstream words(match[4].str());
        for (std::string word; words >> word;)
            shown.moves.push_back(word);
        lines.push_back(shown);
    }
    return lines;
}

// For comparing lines with each other: a mate is put far above any centipawn score, and from the
// others the number behind "cp " is taken.
int centipawns(const std::string& score) { return score.rfind("mate ", 0) == 0 ? 100000 : std::stoi(score.substr(3)); }

// The score a search of `move` alone shows at `depth`, on a fresh engine.
std::string scoreOfMoveAlone(const std::string& position, const std::string& move, int depth)
{
    // A session of its own starts with an empty table, so nothing from the search being checked
    // can influence the score.
    UciSession uci;
    uci.ask(position);
    const std::string text = uci.search("go depth " + std::to_string(depth) + " searchmoves " + move);
    const std::string key = "info depth " + std::to_string(depth) + " ";
    std::string score;
    // The last exact line of the depth counts; a bound says only on which side the score lies.
    // Without such a line the result is empty and equals no score.
    for (const std::string& row : linesOf(text))
        if (row.rfind(key, 0) == 0 && row.find(" upperbound") == std::string::npos
            && row.find(" lowerbound") == std::string::npos) {
            const std::size_t at = row.find(" score ") + 7;
            const std::size_t end = row.find(" nodes ");
            score = row.substr(at, end - at);
        }
    return score;
}

TEST(UciMultiPvThreads, ThreeBestLinesEachWithItsOwnScoreBestFirst)
{
    const struct {
        const char* fen;
        int depth;
        const char* best;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "a1a8"},     // mate in one: the search ends at depth 1
        {"4k3/8/8/8/3q4/8/8/3QK3 w - - 0 1", 3, "d1d4"},      // one capture wins the queen
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 3, nullptr}, // quiet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const std::string position = std::string("position fen ") + c.fen;
        UciSession uci;
        uci.ask("setoption name MultiPV value 3");
        uci.ask(position);
        const std::string text = uci.search("go depth " + std::to_string(c.depth));
        expectSoundSearch(text, c.fen);
        const std::vector<ShownLine> lines = deepestLines(text);
        ASSERT_EQ(lines.size(), 3u) << text;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lines[i].number, i + 1);
            ASSERT_FALSE(lines[i].moves.empty());
            if (i > 0) {
                // The lines have to come best first, and no two may begin with the same move: the
                // second line is the best among the remaining moves, not another continuation of
                // the first.
                EXPECT_GE(centipawns(lines[i - 1].score), centipawns(lines[i].score)) << text;
                for (int j = 0; j < i; ++j)
                    EXPECT_NE(lines[i].moves[0], lines[j].moves[0]) << text;
            }
        }
        EXPECT_EQ(bestMoveOf(text), lines[0].moves[0]);
        if (c.best) {
            EXPECT_EQ(lines[0].moves[0], c.best);
        }
        // Each line's score is its move's own at that depth: what a search
        // of that move alone finds, never a bound left by the better lines.
        const int depth = std::stoi(text.substr(text.rfind("info depth ") + 11));
        // The depth is taken from the last line shown and not from the case, because a mate ends
        // the search before its depth; the comparison has to be made at the depth really reached.
        for (const ShownLine& line : lines)
            EXPECT_EQ(line.score, scoreOfMoveAlone(position, line.moves[0], depth)) << line.moves[0];
    }
}

TEST(UciMultiPvThreads, TheMateAndTheCaptureStandOutOfTheOtherLines)
{
    UciSession uci;
    uci.ask("setoption name MultiPV value 3");
    uci.ask("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    std::vector<ShownLine> lines = deepestLines(uci.search("go depth 6"));
    ASSERT_EQ(lines.size(), 3u);
    // The first line's mate must not spread: the other two lines show the ordinary scores of their
    // own moves.
    EXPECT_EQ(lines[0].score, "mate 1");
    EXPECT_EQ(lines[1].score.substr(0, 3), "cp ");
    EXPECT_EQ(lines[2].score.substr(0, 3), "cp ");
    uci.ask("position fen 4k3/8/8/8/3q4/8/8/3QK3 w - - 0 1");
    lines = deepestLines(uci.search("go depth 6"));
    ASSERT_EQ(lines.size(), 3u);
    // Taking the queen wins at least 900, and every other move leaves Black's queen on the board.
    // The wide gap between the bounds keeps the test independent of small changes in the weights.
    EXPECT_GE(centipawns(lines[0].score), 900);
    EXPECT_LE(centipawns(lines[1].score), 100);
    EXPECT_LE(centipawns(lines[2].score), 100);
}

TEST(UciMultiPvThreads, MoreLinesThanMovesShowsEveryMoveOnceAtEveryDepth)
{
    const struct {
        const char* go;
        std::vector<std::string> moves;
    } cases[] = {
        {"go depth 4", {"a1a2", "a1b1", "a1b2"}},
        {"go depth 4 searchmoves a1b1 a1a2", {"a1a2", "a1b1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go);
        UciSession uci;
        // The king has three moves, so 64 lines cannot be filled. The surplus has to be left out,
        // without repeated or empty lines.
        uci.ask("setoption name MultiPV value 64");
        uci.ask("position fen 7k/8/8/8/8/7r/8/K7 w - - 0 1");
        const std::string text = uci.search(c.go);
        expectSoundSearch(text, "7k/8/8/8/8/7r/8/K7 w - - 0 1");
        for (int depth = 1; depth <= 4; ++depth) {
            std::vector<std::string> shown;
            for (const std::string& row : linesOf(text))
                if (row.rfind("info depth " + std::to_string(depth) + " ", 0) == 0)
                    shown.push_back(row.substr(row.find(" pv ") + 4, 4));
            // The order of the lines depends on the scores, so the moves are sorted before the
            // comparison. Comparing the whole list also catches a move that is shown twice.
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, c.moves) << depth << "\n" << text;
        }
    }
}

TEST(UciMultiPvThreads, OneLineShowsNoMultipvAndSeveralThreadsShowEveryLine)
{
    UciSession uci;
    uci.ask("position startpos");
    EXPECT_EQ(uci.search("go depth 4").find("multipv"), std::string::npos);
    uci.ask("setoption name Threads value 3");
    uci.ask("setoption name MultiPV value 4");
    const std::string text = uci.search("go depth 6");
    expectSoundSearch(text, StartFen);
    // Every depth shows its four lines, numbered in order.
    for (int depth = 1; depth <= 6; ++depth) {
        std::string numbers;
        for (const std::string& row : linesOf(text))
            if (row.rfind("info depth " + std::to_string(depth) + " ", 0) == 0)
                numbers += row.substr(row.find(" multipv ") + 9, 1);
        // The number behind " multipv " is a single digit here, so the digits of a depth read in
        // turn must be 1234. A line missing, repeated or out of place changes the text.
        EXPECT_EQ(numbers, "1234") << depth;
    }
    const std::vector<ShownLine> lines = deepestLines(text);
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(bestMoveOf(text), lines[0].moves[0]);
}

// A search of a position the table already holds from a deeper search
// before (as when a GUI restarts its analysis after a MultiPV change) shows
// lines about as deep as each depth: every exact line of depth 8 or more has
// at least half as many moves, whatever line of MultiPV it is. One thread
// searches, so the suite is not a threaded one: two searches to depth 13 and
// 11 take minutes under ThreadSanitizer and would say nothing about races.
TEST(UciWarmTable, ShowsLinesAsDeepAsTheSearch)
{
    constexpr const char* Fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    constexpr int Depth = 11;
    static const std::regex shown("info depth ([0-9]+) .* pv (.*)");
    for (const int lines : {1, 3}) {
        SCOPED_TRACE(lines);
        UciSession uci;
        uci.ask(std::string("position fen ") + Fen);
        // The first search goes two plies deeper than the second, so that the table already has
        // entries at least as deep as those the second search asks for.
        uci.search("go depth " + std::to_string(Depth + 2));
        uci.ask("setoption name MultiPV value " + std::to_string(lines));
        uci.ask(std::string("position fen ") + Fen);
        const std::string text = uci.search("go depth " + std::to_string(Depth));
        expectSoundSearch(text, Fen);
        int checked = 0;
        for (const std::string& row : linesOf(text)) {
            std::smatch match;
            // Lines with a bound are passed over: a search that fails high or low need not have a
            // full line to show.
            if (!std::regex_match(row, match, shown) || row.find("bound") != std::string::npos)
                continue;
            const int depth = std::stoi(match[1]);
            if (depth < 8)
                continue;
            ++checked;
            std::istringstream words(match[2].str());
            const auto moves = std::distance(std::istream_iterator<std::string>(words), {});
            // At depth 11 that asks for at least six moves, since five would give only 10. A line
            // cut short by an entry of the table at its second move would fail.
            EXPECT_GE(2 * moves, depth) << row;
        }
        // The depths 8 to 11 give four lines for each line of MultiPV, so 4 or 12 in all. Without
        // this count, a search that showed no exact line at all would pass.
        EXPECT_GE(checked, (Depth - 7) * lines) << text;
    }
}

TEST(UciMultiPvThreads, ASearchCutOffPlaysTheMoveOfTheLastFirstLineShown)
{
    // The counts range from a search that ends in the first iterations to one cut off in a deep
    // one, so the end falls on different lines of the three.
    for (const int nodes : {300, 2000, 15000, 60000, 250000}) {
        SCOPED_TRACE(nodes);
        UciSession uci;
        uci.ask("setoption name MultiPV value 3");
        uci.ask("position startpos moves e2e4 c7c5 g1f3");
        const std::string text = uci.search("go nodes " + std::to_string(nodes));
        std::string first;
        for (const std::string& row : linesOf(text))
            if (row.find(" multipv 1 ") != std::string::npos)
                first = row.substr(row.find(" pv ") + 4, 4);
        EXPECT_EQ(bestMoveOf(text), first) << text;
    }
}

// The bestmove line's move and ponder move, checked legal one after the other.
void expectPonderAnswer(const std::string& text, const std::string& fen)
{
    static const std::regex answer("bestmove ([a-h][1-8][a-h][1-8][qrbn]?) ponder ([a-h][1-8][a-h][1-8][qrbn]?)");
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_FALSE(lines.empty());
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines.back(), match, answer)) << lines.back();
    Board board;
    ASSERT_TRUE(board.loadFen(fen));
    std::string error;
    const Move move = uciMoveFromText(board, match[1].str(), error);
    ASSERT_FALSE(move.isNone()) << error;
    // The ponder move is the reply expected to the first move, so it is legal only after that has
    // been played.
    board.makeMove(move);
    EXPECT_FALSE(uciMoveFromText(board, match[2].str(), error).isNone()) << error;
}

TEST(UciPonderThreads, ASearchEndedWhilePonderingAnswersOnlyAtThePonderhit)
{
    UciSession uci;
    uci.ask("setoption name Ponder value true");
    uci.ask("position startpos moves e2e4 e7e5");
    const std::size_t from = uci.output.text().size();
    // The depth ends the search long before the clock would, so the search is over while the
    // interface is still waiting for its opponent.
    uci.send("go ponder wtime 60000 btime 60000 depth 4");
    ASSERT_TRUE(uci.output.waitFor("info depth 4 ", from));
    // Nothing is played for a position that may not come.
    EXPECT_EQ(uci.ask("isready").find("bestmove"), std::string::npos);
    // The answer is held back until the hit, as the interface would take an earlier one as the end
    // of its pondering.
    EXPECT_EQ(uci.output.text().find("bestmove", from), std::string::npos);
    uci.send("ponderhit");
    ASSERT_TRUE(uci.output.waitFor("bestmove", from));
    ASSERT_TRUE(uci.waitForLineEnd(from));
    expectPonderAnswer(uci.output.text().substr(from),
                       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
}

TEST(UciPonderThreads, APonderhitPutsTheSearchOnTheClockOfItsGo)
{
    UciSession uci;
    uci.ask("setoption name Ponder value true");
    uci.ask("position startpos moves e2e4");
    const std::size_t from = uci.output.text().size();
    uci.send("go ponder wtime 2000 btime 2000");
    // Makes sure that the hit meets a search that is under way and has a line to take a ponder
    // move from.
    ASSERT_TRUE(uci.output.waitFor("info depth 2 ", from));
    uci.send("ponderhit");
    // Without the clock the search would go on until stop.
    ASSERT_TRUE(uci.output.waitFor("bestmove", from));
    ASSERT_TRUE(uci.waitForLineEnd(from));
    expectPonderAnswer(uci.output.text().substr(from), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
}

TEST(UciPonderThreads, APonderhitAfterTheClockHasRunOutAnswersAtOnce)
{
    UciSession uci;
    uci.ask("position startpos");
    const std::size_t from = uci.output.text().size();
    uci.send("go ponder wtime 300 btime 300");
    ASSERT_TRUE(uci.output.waitFor("info depth 3 ", from));
    // Twice the clock: the time since go counts, so nothing is left.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(uci.output.text().find("bestmove", from), std::string::npos);
    uci.send("ponderhit");
    // A limit of 3 seconds, not the usual 30, because the answer has to come at once; it still
    // leaves room for a slow machine.
    ASSERT_TRUE(uci.output.waitFor("bestmove", from, 3s));
    ASSERT_TRUE(uci.waitForLineEnd(from));
    const std::string text = uci.output.text().substr(from);
    expectSoundSearch(text, StartFen);
    // Ponder off: the move alone.
    EXPECT_EQ(text.find(" ponder "), std::string::npos);
}

// After the hit the think is on its game clock by every rule a `go` on
// that clock has: a forced move is answered at once, though ten minutes
// would plan it twenty seconds.
TEST(UciPonderThreads, AHitPonderOfAForcedMoveAnswersAtOnce)
{
    UciSession uci;
    uci.ask("position fen 4k3/8/8/8/8/8/r7/K6r w - - 0 1");
    const std::size_t from = uci.output.text().size();
    uci.send("go ponder wtime 600000 btime 600000 winc 1000 binc 1000");
    // Pondering, it searches on past its first depth.
    ASSERT_TRUE(uci.output.waitFor("info depth 3 ", from));
    uci.send("ponderhit");
    ASSERT_TRUE(uci.output.waitFor("bestmove", from, 3s));
    ASSERT_TRUE(uci.waitForLineEnd(from));
    EXPECT_EQ(bestMoveOf(uci.output.text().substr(from)), "a1a2");
}

TEST(UciPonderThreads, AMissIsAStopThenTheRealPositionAndGo)
{
    UciSession uci;
    uci.ask("setoption name Ponder value true");
    uci.ask("position startpos moves e2e4 e7e5");
    std::size_t from = uci.output.text().size();
    uci.send("go ponder wtime 60000 btime 60000");
    ASSERT_TRUE(uci.output.waitFor("info depth 3 ", from));
    // stop while pondering answers at once; the interface drops that move.
    uci.send("stop");
    ASSERT_TRUE(uci.output.waitFor("bestmove", from, 3s));
    ASSERT_TRUE(uci.waitForLineEnd(from));
    expectPonderAnswer(uci.output.text().substr(from),
                       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    // The opponent has played another move than the one pondered on, so the real position is set
    // up and searched as any other; nothing of the stopped pondering may answer for it.
    uci.ask("position startpos moves e2e4 c7c5");
    from = uci.output.text().size();
    const std::string text = uci.search("go depth 5");
    const std::string fen = "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
    std::string lines = text.substr(0, text.rfind("bestmove"));
    EXPECT_NE(lines.find("info depth 5 "), std::string::npos);
    // The answer has a ponder move, which `expectSoundSearch` does not take. It is therefore given
    // the same lines with the bestmove cut down to its first word, and the full answer is checked
    // on its own.
    expectSoundSearch(lines + "bestmove " + bestMoveOf(text).substr(0, bestMoveOf(text).find(' ')) + "\n", fen);
    expectPonderAnswer(text, fen);
}

} // namespace
} // namespace vrnchess
