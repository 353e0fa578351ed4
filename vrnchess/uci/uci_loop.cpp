#include "vrnchess/uci/uci_loop.h"

#include "vrnchess/board/board_diagram.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/version.h"
#include "vrnchess/eval/evaluation_terms.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/perft.h"
#include "vrnchess/movegen/same_move.h"
#include "vrnchess/uci/go_request.h"
#include "vrnchess/uci/info_printer.h"
#include "vrnchess/uci/option_table.h"
#include "vrnchess/uci/position_command.h"
#include "vrnchess/uci/search_handshake.h"
#include "vrnchess/uci/uci_move.h"
#include "vrnchess/uci/uci_options.h"
#include "vrnchess/uci/uci_output.h"
#include "vrnchess/uci/uci_words.h"

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vrnchess {

namespace {

// The depth of a search that would only end at `stop` when it has to run on
// the input thread, which reads no `stop` while it searches.
constexpr int InputThreadDepth = 8;

// The driver listens to the think itself, in front of the printer, which it
// replaces at every `go`.
class UciDriver final : public ThinkingListener {
public:
    UciDriver(Engine& e, std::istream& in, std::ostream& out)
        : engine(e), input(in), output(out), options(uciOptions(e, settings)),
          scratch(std::make_unique<Board>(e.position())), root(std::make_unique<Board>(e.position())), handshake(e)
    {
    }
    ~UciDriver() { handshake.stop(); }
    UciDriver(const UciDriver&) = delete;
    UciDriver& operator=(const UciDriver&) = delete;

    void identify();
    void run();

    void iterationDone(const IterationReport& report) override;
    SearchProgress* progress() override { return printer ? printer->progress() : nullptr; }

private:
    // Acts on one line's words; false at `quit`.
    bool handle(std::span<const std::string_view> words);
    void setPosition(std::span<const std::string_view> words);
    // Says why, and holds every go to bestmove 0000 until a position is taken.
    void refusePosition(const std::string& reason);
    void go(std::span<const std::string_view> words);
    // `go perft N`: the leaves below each root move, then their total, as
    // the engines that answer it print them; no search.
    void perft(int depth);
    // `d`: the board, its FEN and key. `eval`: the static score and its terms.
    void show();
    void showEvaluation();
    // False, with a note naming `command`, while no position stands.
    bool hasPosition(const char* command);
    // On the engine's think thread once the think has chosen: waits as the
    // hand-shake says (`mateFound`: a `go mate` need not wait for `stop`),
    // then answers.
    void answer(const Move& chosen, bool mateFound);
    // The reply the interface may ponder on after `move`: the second move
    // of the think's line, when it has one that is legal there.
    Move ponderMove(const Move& move);

    Engine& engine;
    std::istream& input;
    UciOutput output;
    UciSettings settings;
    OptionTable options;
    std::unique_ptr<Board> scratch; // a position being set up
    std::unique_ptr<Board> root;    // the searched position, for checking what is printed
    // Why the last `position` was refused; while set, no position is
    // searched, since the one the engine holds is not the interface's.
    std::string positionRefusal;
    std::unique_ptr<InfoPrinter> printer;
    SearchHandshake handshake;
};

void UciDriver::identify()
{
    output.line(std::string("id name ") + ProgramName);
    output.line("id author the vrnchess developers");
    for (const std::string& option : options.listing())
        output.line(option);
    output.line("uciok");
}

void UciDriver::run()
{
    std::string line;
    for (;;) {
        const LineRead read = readLine(input, line);
        if (read == LineRead::End)
            return;
        if (read == LineRead::TooLong) {
            const std::string tooLong = "line longer than " + std::to_string(MaxLineLength) + " characters";
            // A position cut short is not the interface's: refused as any
            // other, so that no go searches the one before it.
            const std::vector<std::string_view> words = splitWords(line);
            if (!words.empty() && words[0] == "position") {
                handshake.stop();
                refusePosition("position: " + tooLong);
            } else {
                output.note(tooLong + " ignored");
            }
            continue;
        }
        const std::vector<std::string_view> words = splitWords(line);
        if (!words.empty() && !handle(words))
            return;
    }
}

bool UciDriver::handle(std::span<const std::string_view> words)
{
    const std::string_view command = words[0];
    const auto rest = words.subspan(1);
    if (command == "isready") {
        output.line("readyok");
    } else if (command == "uci") {
        identify();
    } else if (command == "debug" || command == "register") {
        // Nothing to switch on, nothing to register.
    } else if (command == "stop") {
        handshake.stop();
    } else if (command == "ponderhit") {
        handshake.ponderHit();
    } else if (command == "quit") {
        handshake.stop();
        return false;
    } else if (command == "ucinewgame") {
        handshake.stop();
        engine.newGame(true);
        // A new game starts from the start position, as the program does.
        positionRefusal.clear();
    } else if (command == "setoption") {
        handshake.stop();
        if (const OptionNote note = options.set(rest); !note.empty())
            output.note(note);
    } else if (command == "position") {
        handshake.stop();
        setPosition(rest);
    } else if (command == "go") {
        handshake.stop();
        go(rest);
    } else if (command == "d") {
        handshake.stop();
        show();
    } else if (command == "eval") {
        handshake.stop();
        showEvaluation();
    } else {
        output.note("unknown command: " + shown(command));
    }
    return true;
}

void UciDriver::setPosition(std::span<const std::string_view> words)
{
    *scratch = engine.position();
    std::string error;
    if (!setUpPosition(*scratch, engine.playContext().random, words, error)) {
        refusePosition(error);
        return;
    }
    positionRefusal.clear();
    engine.setPosition(*scratch);
}

void UciDriver::refusePosition(const std::string& reason)
{
    output.note("position refused: " + reason + "; go answers bestmove 0000 until a position is accepted");
    positionRefusal = reason;
}

void UciDriver::go(std::span<const std::string_view> words)
{
    std::vector<std::string> notes;
    const GoRequest request = parseGo(words, notes);
    if (request.perft) {
        for (const std::string& note : notes)
            output.note(note);
        if (hasPosition("go perft"))
            perft(static_cast<int>(*request.perft));
        return;
    }
    if (!positionRefusal.empty()) {
        output.note("go: no position to search, the last one was refused (" + positionRefusal + ")");
        output.line("bestmove 0000");
        return;
    }
    *root = engine.position();
    const int side = root->sideToMove;
    ThinkLimits limits = thinkLimits(request, side, settings.moveOverhead);
    GoRequest onClock = request;
    onClock.ponder = false;
    limits.rootMoves = chosenMoves(*root, request.searchMoves, notes);
    limits.lines = settings.multiPv;
    for (const std::string& note : notes)
        output.note(note);
    const std::int64_t mate = request.mate.value_or(0);

    printer = std::make_unique<InfoPrinter>(output, *root, engine, settings.showWinDrawLoss);
    engine.listener = this;
    handshake.begin(waitsForStop(onClock, side), request.ponder);
    // A `go mate` that found its mate needs no stop; one that did not goes
    // on as `go infinite` does.
    const auto done = [this, mate](const Move& chosen) { answer(chosen, matesWithin(chosen.value, mate)); };
    std::string error;
    if (engine.startThinking(limits, done, error))
        return;
    // No thread to search on but this one: it reads no input until the
    // search ends, so a search that would wait for `stop` gets a depth.
    handshake.onInputThread();
    const bool bounded = !waitsForStop(request, side) || limits.depth < MaxThinkDepth || limits.nodes < NoNodeLimit
                         || limits.moveMilliseconds < NoTimeLimit;
    std::string how = "searching on the input thread";
    if (!bounded) {
        limits.depth = InputThreadDepth;
        how += " to depth " + std::to_string(InputThreadDepth);
    }
    output.note("could not start the search thread (" + error + "); " + how);
    answer(engine.think(limits), false);
    handshake.end();
}

bool UciDriver::hasPosition(const char* command)
{
    if (positionRefusal.empty())
        return true;
    output.note(std::string(command) + ": no position, the last one was refused (" + positionRefusal + ")");
    return false;
}

void UciDriver::perft(int depth)
{
    *scratch = engine.position();
    const std::uint64_t total = perftByRootMove(*scratch, depth,
                                                [this](const Move& move, std::uint64_t nodes) {
                                                    output.line(uciMoveText(*scratch, move) + ": " + std::to_string(nodes));
                                                });
    output.line("");
    output.line("Nodes searched: " + std::to_string(total));
    output.line("");
}

void UciDriver::show()
{
    if (!hasPosition("d"))
        return;
    const Board& board = engine.position();
    std::string text = boardDiagram(board);
    char key[32];
    std::snprintf(key, sizeof key, "Key: %016llX", static_cast<unsigned long long>(board.key));
    text += key;
    output.line(text);
}

void UciDriver::showEvaluation()
{
    if (!hasPosition("eval"))
        return;
    const Board& board = engine.position();
    const EvaluationBreakdown breakdown =
        evaluationTerms(board, engine.evaluationParameters(), engine.evaluationRules());
    for (const EvaluationTerm& term : breakdown.terms)
        output.line(term.name + ": " + std::to_string(term.score));
    const int white = board.sideToMove == White ? breakdown.total : -breakdown.total;
    output.line("static score: " + std::to_string(breakdown.total) + " cp for the side to move, "
                + std::to_string(white) + " for White (centipawns, no search)");
}

void UciDriver::iterationDone(const IterationReport& report) { printer->iterationDone(report); }

void UciDriver::answer(const Move& chosen, bool mateFound)
{
    handshake.waitToAnswer(mateFound);
    // The think's move comes from the root's own move list; checked all the
    // same, since an illegal move printed here loses the game.
    Move move = legalMatch(*root, chosen);
    if (move.isNone()) {
        MoveList moves;
        generateMoves(*root, moves);
        if (moves.count > 0)
            move = moves.moves[0];
    }
    std::string text = "bestmove " + uciMoveText(*root, move);
    if (settings.ponder) {
        const Move reply = ponderMove(move);
        if (!reply.isNone())
            text += " ponder " + uciMoveText(*root, reply);
    }
    output.line(text);
}

Move UciDriver::ponderMove(const Move& move)
{
    const std::span<const Move> line = engine.shownLine();
    if (move.isNone() || line.size() < 2 || !sameMove(line[0], move) || root->historyCount >= HistoryCapacity)
        return Move{};
    root->makeMove(move);
    const Move reply = legalMatch(*root, line[1]);
    root->unmakeMove();
    return reply;
}

} // namespace

void uciLoop(Engine& engine, std::istream& input, std::ostream& output)
{
    // Whatever the console wrote before ends its line here, so the
    // interface's first protocol line is a clean one.
    output << '\n';
    UciDriver driver(engine, input, output);
    driver.identify();
    driver.run();
}

} // namespace vrnchess
