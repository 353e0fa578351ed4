#include "vrnchess/uci/uci_loop.h"

#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/version.h"
#include "vrnchess/eval/fitted_weights.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/same_move.h"
#include "vrnchess/uci/clock_watch.h"
#include "vrnchess/uci/go_request.h"
#include "vrnchess/uci/hash_size.h"
#include "vrnchess/uci/info_printer.h"
#include "vrnchess/uci/ponder_clock.h"
#include "vrnchess/uci/position_command.h"
#include "vrnchess/uci/uci_move.h"
#include "vrnchess/uci/uci_output.h"
#include "vrnchess/uci/weight_options.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vrnchess {

namespace {

// Characters kept of one input line. A game of the longest length the board
// holds fits many times over; a longer line is read to its end and refused.
constexpr std::size_t MaxLineLength = 1 << 16;

constexpr std::int64_t DefaultMoveOverhead = 50;
constexpr std::int64_t MaxMoveOverhead = 5000;

// The depth of a search that would only end at `stop` when it has to run on
// the input thread, which reads no `stop` while it searches.
constexpr int InputThreadDepth = 8;

// The most lines MultiPV asks for; no position has as many legal moves.
constexpr std::int64_t MaxMultiPv = 256;

// Words of a message that come from the input are cut to this length.
constexpr std::size_t ShownLength = 40;

enum class LineRead { Line, TooLong, End };

LineRead readLine(std::istream& input, std::string& line)
{
    using Traits = std::istream::traits_type;
    std::streambuf& buffer = *input.rdbuf();
    line.clear();
    Traits::int_type c = buffer.sbumpc();
    if (Traits::eq_int_type(c, Traits::eof()))
        return LineRead::End;
    bool tooLong = false;
    for (; !Traits::eq_int_type(c, Traits::eof()) && c != '\n'; c = buffer.sbumpc()) {
        if (line.size() < MaxLineLength)
            line += Traits::to_char_type(c);
        else
            tooLong = true;
    }
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

std::vector<std::string_view> splitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const std::size_t begin = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > begin)
            words.push_back(text.substr(begin, i - begin));
    }
    return words;
}

std::string shown(std::string_view text)
{
    return text.size() <= ShownLength ? std::string(text) : std::string(text.substr(0, ShownLength)) + "...";
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Joins words[begin, end) with single blanks.
std::string joinWords(std::span<const std::string_view> words)
{
    std::string text;
    for (std::string_view word : words) {
        if (!text.empty())
            text += ' ';
        text += word;
    }
    return text;
}

std::optional<std::int64_t> optionNumber(std::string_view text, std::int64_t least, std::int64_t most)
{
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < least || value > most)
        return std::nullopt;
    return value;
}

// The machine's hardware threads, at least 1 (the count may be unknown).
std::int64_t maxThreads() { return std::max<std::int64_t>(std::thread::hardware_concurrency(), 1); }

// The driver listens to the think itself, in front of the printer, to end a
// search that a ponderhit put on a clock whose soft limit has passed.
class UciDriver final : public ThinkingListener {
public:
    UciDriver(Engine& e, std::istream& in, std::ostream& out)
        : engine(e), input(in), output(out), scratch(std::make_unique<Board>(e.position())),
          root(std::make_unique<Board>(e.position())), clock([this] { engine.stopThinking(); })
    {
        // Interfaces analyse and rate: the search that keeps gaining with
        // time, unless the option asks for the classic one.
        engine.setSearchRules(SearchRules::scaling());
        // Weights loaded at the console before "uci" are the user's.
        weightsChosen = e.evaluationParameters() != EvaluationParameters{};
        putWeightsInUse();
        putEvaluationRulesInUse();
    }
    ~UciDriver()
    {
        stopSearch();
        engine.listener = nullptr;
    }
    UciDriver(const UciDriver&) = delete;
    UciDriver& operator=(const UciDriver&) = delete;

    void identify();
    void run();

    void iterationDone(const IterationReport& report) override;
    SearchProgress* progress() override { return printer ? printer->progress() : nullptr; }

private:
    // Acts on one line's words; false at `quit`.
    bool handle(std::span<const std::string_view> words);
    void setOption(std::span<const std::string_view> words);
    void setPosition(std::span<const std::string_view> words);
    void go(std::span<const std::string_view> words);
    // On the engine's think thread once the think has chosen: waits for
    // `stop` if asked to (`mateFound`: a `go mate` need not), and while
    // pondering also for `ponderhit`, then answers.
    void answer(const Move& chosen, bool mateFound);
    // `ponderhit`: the search goes on as a search on its `go`'s clock.
    void ponderHit();
    // The reply the interface may ponder on after `move`: the second move
    // of the think's line, when it has one that is legal there.
    Move ponderMove(const Move& move);
    // Ends a running search at once; returns after its `bestmove`.
    void stopSearch();

    Engine& engine;
    std::istream& input;
    UciOutput output;
    std::int64_t moveOverhead = DefaultMoveOverhead;
    int multiPv = 1;
    bool ponderOption = false; // the interface ponders: bestmove names the reply expected
    // Until the user puts weights of their own in use, the scaling search
    // plays the fitted weights (unless the option says no) and the classic
    // search the defaults, so that "Search classic" alone plays as the
    // console does.
    bool weightsChosen = false;
    bool fittedWeightsOption = true;
    bool scalingSearch = true;
    void putWeightsInUse();
    // The scaling search evaluates with the extended terms unless the
    // option says no; the classic search never does, so that it plays as
    // the console does.
    bool extendedEvaluationOption = true;
    void putEvaluationRulesInUse();
    // A check option's value, true or false in any case; none, with a note
    // naming the option as given, for anything else.
    std::optional<bool> checkValue(const std::string& name, const std::string& value);
    std::unique_ptr<Board> scratch; // a position being set up
    std::unique_ptr<Board> root;    // the searched position, for checking what is printed
    // Why the last `position` was refused; while set, no position is
    // searched, since the one the engine holds is not the interface's.
    std::string positionRefusal;
    std::unique_ptr<InfoPrinter> printer;
    ClockWatch clock;
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool searching = false; // a search was started and has not been stopped
    bool stopped = false;   // `stop` (or its like) came
    // Under stopMutex, like `stopped`: the running search's `go` waits for
    // `stop` once off pondering, and its ponder clock.
    bool waitForStop = false;
    PonderClock ponder;
};

void UciDriver::identify()
{
    output.line(std::string("id name ") + ProgramName);
    output.line("id author the vrnchess developers");
    output.line("option name Hash type spin default " + std::to_string(DefaultHashMebibytes) + " min "
                + std::to_string(MinHashMebibytes) + " max " + std::to_string(MaxHashMebibytes));
    output.line("option name Clear Hash type button");
    output.line("option name Threads type spin default 1 min 1 max " + std::to_string(maxThreads()));
    output.line("option name Move Overhead type spin default " + std::to_string(DefaultMoveOverhead)
                + " min 0 max " + std::to_string(MaxMoveOverhead));
    output.line("option name Search type combo default scaling var scaling var classic");
    output.line("option name Fitted Weights type check default true");
    output.line("option name Extended Evaluation type check default true");
    output.line("option name MultiPV type spin default 1 min 1 max " + std::to_string(MaxMultiPv));
    output.line("option name Ponder type check default false");
    output.line("option name UCI_AnalyseMode type check default false");
    for (const std::string& option : weightOptionLines(engine))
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
            output.note("line longer than " + std::to_string(MaxLineLength) + " characters ignored");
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
        stopSearch();
    } else if (command == "ponderhit") {
        ponderHit();
    } else if (command == "quit") {
        stopSearch();
        return false;
    } else if (command == "ucinewgame") {
        stopSearch();
        engine.newGame(true);
        // A new game starts from the start position, as the program does.
        positionRefusal.clear();
    } else if (command == "setoption") {
        stopSearch();
        setOption(rest);
    } else if (command == "position") {
        stopSearch();
        setPosition(rest);
    } else if (command == "go") {
        stopSearch();
        go(rest);
    } else {
        output.note("unknown command: " + shown(command));
    }
    return true;
}

void UciDriver::setOption(std::span<const std::string_view> words)
{
    if (words.empty() || words[0] != "name") {
        output.note("setoption: expected setoption name NAME [value VALUE]");
        return;
    }
    const auto valueAt = std::find(words.begin() + 1, words.end(), std::string_view("value"));
    const std::string name = joinWords({words.begin() + 1, valueAt});
    const bool hasValue = valueAt != words.end();
    const std::string value = hasValue ? joinWords({valueAt + 1, words.end()}) : std::string();
    const std::string key = lowered(name);

    if (key == "hash") {
        const auto mebibytes = optionNumber(value, MinHashMebibytes, MaxHashMebibytes);
        if (!mebibytes) {
            output.note("setoption Hash: the value must be a whole number of MiB from "
                        + std::to_string(MinHashMebibytes) + " to " + std::to_string(MaxHashMebibytes));
            return;
        }
        try {
            engine.resizeHashTable(hashSlotsFor(*mebibytes));
        } catch (const std::bad_alloc&) {
            output.note("setoption Hash: not enough memory for " + std::to_string(*mebibytes)
                        + " MiB; the table keeps its old size, emptied");
        }
    } else if (key == "clear hash") {
        engine.clearHashTable();
    } else if (key == "threads") {
        const auto count = optionNumber(value, 1, maxThreads());
        if (!count) {
            output.note("setoption Threads: the value must be a whole number from 1 to "
                        + std::to_string(maxThreads()));
            return;
        }
        try {
            engine.setThreads(static_cast<int>(*count));
        } catch (const std::exception& error) {
            engine.setThreads(1);
            output.note(std::string("setoption Threads: could not start the threads (") + error.what()
                        + "); searching on 1 thread");
        }
    } else if (key == "move overhead") {
        const auto milliseconds = optionNumber(value, 0, MaxMoveOverhead);
        if (!milliseconds) {
            output.note("setoption Move Overhead: the value must be a whole number of ms from 0 to "
                        + std::to_string(MaxMoveOverhead));
            return;
        }
        moveOverhead = *milliseconds;
    } else if (key == "search") {
        const std::string choice = lowered(value);
        if (choice != "scaling" && choice != "classic") {
            output.note("setoption Search: the value must be scaling or classic; nothing changed");
            return;
        }
        scalingSearch = choice == "scaling";
        engine.setSearchRules(scalingSearch ? SearchRules::scaling() : SearchRules::classic());
        putWeightsInUse();
        putEvaluationRulesInUse();
    } else if (key == "fitted weights") {
        const std::optional<bool> on = checkValue(name, value);
        if (!on)
            return;
        fittedWeightsOption = *on;
        putWeightsInUse();
    } else if (key == "extended evaluation") {
        const std::optional<bool> on = checkValue(name, value);
        if (!on)
            return;
        extendedEvaluationOption = *on;
        putWeightsInUse();
        putEvaluationRulesInUse();
    } else if (key == "multipv") {
        const auto count = optionNumber(value, 1, MaxMultiPv);
        if (!count) {
            output.note("setoption MultiPV: the value must be a whole number from 1 to " + std::to_string(MaxMultiPv));
            return;
        }
        multiPv = static_cast<int>(*count);
    } else if (key == "ponder" || key == "uci_analysemode") {
        const std::optional<bool> on = checkValue(name, value);
        if (!on)
            return;
        // Analysis asks for nothing the search does not already do.
        if (key == "ponder")
            ponderOption = *on;
    } else if (const EvaluationParameters before = engine.evaluationParameters();
               const auto note = setWeightOption(engine, key, value)) {
        if (!note->empty())
            output.note(*note);
        if (engine.evaluationParameters() != before)
            weightsChosen = true;
    } else {
        output.note("setoption: unknown option " + shown(name) + "; nothing changed");
    }
}

std::optional<bool> UciDriver::checkValue(const std::string& name, const std::string& value)
{
    const std::string choice = lowered(value);
    if (choice == "true" || choice == "false")
        return choice == "true";
    output.note("setoption " + name + ": the value must be true or false; nothing changed");
    return std::nullopt;
}

void UciDriver::putWeightsInUse()
{
    if (weightsChosen)
        return;
    // Each evaluation plays the weights fitted with its own terms.
    const EvaluationParameters wanted = !scalingSearch || !fittedWeightsOption ? EvaluationParameters{}
                                        : extendedEvaluationOption         ? extendedFittedWeights()
                                                                           : fittedWeights();
    // A new weight set empties the table: only a change is put in.
    if (engine.evaluationParameters() != wanted)
        engine.setEvaluationParameters(wanted);
}

void UciDriver::putEvaluationRulesInUse()
{
    engine.setEvaluationRules(scalingSearch && extendedEvaluationOption ? EvaluationRules::extended()
                                                                        : EvaluationRules::classic());
}

void UciDriver::setPosition(std::span<const std::string_view> words)
{
    *scratch = engine.position();
    std::string error;
    if (!setUpPosition(*scratch, engine.playContext().random, words, error)) {
        output.note("position refused: " + error + "; go answers bestmove 0000 until a position is accepted");
        positionRefusal = error;
        return;
    }
    positionRefusal.clear();
    engine.setPosition(*scratch);
}

void UciDriver::go(std::span<const std::string_view> words)
{
    if (!positionRefusal.empty()) {
        output.note("go: no position to search, the last one was refused (" + positionRefusal + ")");
        output.line("bestmove 0000");
        return;
    }
    std::vector<std::string> notes;
    const GoRequest request = parseGo(words, notes);
    *root = engine.position();
    const int side = root->sideToMove;
    const std::int64_t goTime = readClock();
    // Pondering searches without the clock that a ponderhit brings in.
    ThinkLimits limits = thinkLimits(request, side, moveOverhead, engine.searchRules());
    GoRequest onClock = request;
    onClock.ponder = false;
    const ThinkLimits clockLimits = thinkLimits(onClock, side, moveOverhead, engine.searchRules());
    limits.rootMoves = chosenMoves(*root, request.searchMoves, notes);
    limits.lines = multiPv;
    for (const std::string& note : notes)
        output.note(note);
    const std::int64_t mate = request.mate.value_or(0);

    printer = std::make_unique<InfoPrinter>(output, *root, engine);
    engine.listener = this;
    {
        const std::lock_guard<std::mutex> lock(stopMutex);
        stopped = false;
        waitForStop = waitsForStop(onClock, side);
        ponder = PonderClock{request.ponder, false, goTime, clockLimits.hardMilliseconds,
                             clockLimits.softMilliseconds};
    }
    searching = true;
    // Without the watch's thread the search still keeps its own deadline.
    if (limits.hardMilliseconds < NoTimeLimit)
        clock.arm(std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.hardMilliseconds));
    // A `go mate` that found its mate needs no stop; one that did not goes
    // on as `go infinite` does.
    const auto done = [this, mate](const Move& chosen) { answer(chosen, matesWithin(chosen.value, mate)); };
    std::string error;
    if (engine.startThinking(limits, done, error))
        return;
    // No thread to search on but this one: it reads no input until the
    // search ends, so a search that would wait for `stop` gets a depth.
    clock.disarm();
    const bool bounded = !waitsForStop(request, side) || limits.depth < MainSearchPlyLimit || limits.nodes < NoNodeLimit
                         || limits.hardMilliseconds < NoTimeLimit;
    std::string how = "searching on the input thread";
    if (!bounded) {
        limits.depth = InputThreadDepth;
        how += " to depth " + std::to_string(InputThreadDepth);
    }
    output.note("could not start the search thread (" + error + "); " + how);
    {
        const std::lock_guard<std::mutex> lock(stopMutex);
        stopped = true;
    }
    answer(engine.think(limits), false);
    engine.listener = nullptr;
    searching = false;
}

void UciDriver::iterationDone(const IterationReport& report)
{
    printer->iterationDone(report);
    if (report.cutOff || report.bound != Exact)
        return;
    bool ends = false;
    {
        const std::lock_guard<std::mutex> lock(stopMutex);
        // Only a hit ponder has a clock the think does not keep itself.
        ends = ponder.hit && !ponder.allowsAnotherIteration(readClock(), engine.searchRules());
    }
    // The think ends at a stop request seen after its report, with this
    // iteration's line, as past its own soft limit.
    if (ends)
        engine.stopThinking();
}

void UciDriver::ponderHit()
{
    bool pondering = false;
    {
        const std::lock_guard<std::mutex> lock(stopMutex);
        pondering = searching && ponder.pondering;
        if (pondering) {
            ponder.pondering = false;
            ponder.hit = true;
            const std::int64_t now = readClock();
            if (!ponder.allowsAnotherIteration(now, engine.searchRules())) {
                // The clock had run out while it pondered: the move of the
                // last completed iteration is played at once.
                engine.stopThinking();
            } else if (ponder.deadline() < NoTimeLimit) {
                // Armed under the lock, so that an answer waiting for the
                // hit disarms it afterwards.
                clock.arm(std::chrono::steady_clock::now() + std::chrono::milliseconds(ponder.deadline() - now));
            }
        }
    }
    if (!pondering) {
        // A ponderhit without pondering ends the search as `stop` does.
        stopSearch();
        return;
    }
    // A search that ended while it pondered answers now.
    stopSignal.notify_all();
}

void UciDriver::answer(const Move& chosen, bool mateFound)
{
    clock.disarm();
    {
        std::unique_lock<std::mutex> lock(stopMutex);
        stopSignal.wait(lock,
                        [&] { return stopped || (!ponder.pondering && !(waitForStop && !mateFound)); });
    }
    // A ponderhit may have set the clock after the think ended.
    clock.disarm();
    // The think's move comes from the root's own move list; checked all the
    // same, since an illegal move printed here loses the game.
    Move move = legalMatch(*root, chosen);
    if (move.isNone()) {
        MoveList moves;
        generateMoves(*root, moves);
        if (moves.count > 0)
            move = moves.moves[0];
    }
    std::string text = "bestmove " + uciMoveText(move);
    if (ponderOption) {
        const Move reply = ponderMove(move);
        if (!reply.isNone())
            text += " ponder " + uciMoveText(reply);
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

void UciDriver::stopSearch()
{
    if (!searching)
        return;
    engine.stopThinking();
    {
        const std::lock_guard<std::mutex> lock(stopMutex);
        stopped = true;
    }
    stopSignal.notify_all();
    engine.waitForThink();
    clock.disarm();
    engine.listener = nullptr;
    searching = false;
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

void useUciDefaults(Engine& engine)
{
    // The driver's own set-up, so that the defaults live in one place; it
    // reads and writes nothing.
    std::istringstream noInput;
    std::ostringstream noOutput;
    const UciDriver driver(engine, noInput, noOutput);
}

} // namespace vrnchess
