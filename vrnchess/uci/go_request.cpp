/*
 * Turns the words of a `go` command into a GoRequest, and that request into what a think needs.
 * parseGo walks the words once and knows no position, so it keeps `searchmoves` as text;
 * chosenMoves later matches that text against a board. waitsForStop and thinkLimits read the same
 * request for the side to move, and matesWithin checks a score against a mate length. Nothing is
 * kept between calls. ThinkLimits gets neither `perft`, the mate length nor the chosen moves from
 * here, so a caller has to act on those itself.
 */
#include "vrnchess/uci/go_request.h"

#include "vrnchess/board/types.h"
#include "vrnchess/uci/info_printer.h"
#include "vrnchess/uci/uci_move.h"
#include "vrnchess/uci/uci_words.h"

#include <algorithm>
#include <array>

namespace vrnchess {

namespace {

// A clock of more than a month says nothing a month does not.
constexpr std::int64_t MaxMilliseconds = 31LL * 24 * 3600 * 1000;
constexpr std::int64_t MaxMovesToGo = 1000;
constexpr std::int64_t MaxNodes = 1'000'000'000'000'000LL;
// The longest mate the search can see within its deepest line.
constexpr std::int64_t MaxMateMoves = (MaxThinkDepth + 1) / 2;
// Each ply of a count multiplies its time by some thirty: fifteen take years.
constexpr std::int64_t MaxPerftDepth = 15;
// Skipped words named in one note; a line can hold thousands.
constexpr std::size_t SkippedWordsShown = 8;

// Ties a row of NumberParameters to the GoRequest member that fieldOf returns for it; a new value
// needs both a row and a case there.
enum class Field { WhiteTime, BlackTime, WhiteIncrement, BlackIncrement, MovesToGo, MoveTime, Depth, Nodes, Mate, Perft };

struct NumberParameter {
    std::string_view name;
    Field field;
    std::int64_t least;
    // Both ends belong to the range. `most` is also the cap of wholeNumber, which multiplies up to
    // most + 1 by ten before capping, so it has to stay well below a tenth of the std::int64_t
    // range.
    std::int64_t most;
};

// movestogo 0 is sent by some interfaces for "no count"; it counts as absent.
constexpr std::array<NumberParameter, 10> NumberParameters = {{
    {"wtime", Field::WhiteTime, 0, MaxMilliseconds},
    {"btime", Field::BlackTime, 0, MaxMilliseconds},
    {"winc", Field::WhiteIncrement, 0, MaxMilliseconds},
    {"binc", Field::BlackIncrement, 0, MaxMilliseconds},
    {"movestogo", Field::MovesToGo, 0, MaxMovesToGo},
    {"movetime", Field::MoveTime, 0, MaxMilliseconds},
    {"depth", Field::Depth, 1, MaxThinkDepth},
    {"nodes", Field::Nodes, 1, MaxNodes},
    {"mate", Field::Mate, 1, MaxMateMoves},
    {"perft", Field::Perft, 1, MaxPerftDepth},
}};

// Words that take no number. parseGo has a branch of its own for each; they are listed here so
// that they also end a `searchmoves` list and are not read as another parameter's number.
constexpr std::array<std::string_view, 3> FlagWords = {"infinite", "ponder", "searchmoves"};

// The pointer leads into the constant table, so it stays valid; null means that the word takes no
// number. The case of the letters has to match.
const NumberParameter* numberParameter(std::string_view word)
{
    const auto found = std::find_if(NumberParameters.begin(), NumberParameters.end(),
                                    [&](const NumberParameter& p) { return p.name == word; });
    return found == NumberParameters.end() ? nullptr : &*found;
}

bool isParameterWord(std::string_view word)
{
    return numberParameter(word) || std::find(FlagWords.begin(), FlagWords.end(), word) != FlagWords.end();
}

// A reference, so that parseGo can store any number with one assignment. Mate leaves the switch
// for the return at the end, which gives every path a result.
std::optional<std::int64_t>& fieldOf(GoRequest& request, Field field)
{
    switch (field) {
    case Field::WhiteTime: return request.time[White];
    case Field::BlackTime: return request.time[Black];
    case Field::WhiteIncrement: return request.increment[White];
    case Field::BlackIncrement: return request.increment[Black];
    case Field::MovesToGo: return request.movesToGo;
    case Field::MoveTime: return request.moveTime;
    case Field::Depth: return request.depth;
    case Field::Nodes: return request.nodes;
    case Field::Perft: return request.perft;
    case Field::Mate: break;
    }
    return request.mate;
}

// A whole word of digits with an optional sign; magnitudes past `cap` stay
// at cap + 1, beyond every range.
std::optional<std::int64_t> wholeNumber(std::string_view word, std::int64_t cap)
{
    std::size_t i = 0;
    bool negative = false;
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        negative = word[i++] == '-';
    // An empty word or a lone sign has no digits.
    if (i == word.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9')
            return std::nullopt;
        // Capping at each digit keeps a long number from overflowing, while the loop still checks
        // the rest for non-digits. With cap 15, "999" goes 9, then 99 cut to 16, then 169 cut to
        // 16: still out of range, and never mistaken for 15.
        value = std::min(value * 10 + (word[i] - '0'), cap + 1);
    }
    return negative ? -value : value;
}

// The first few words, then how many there were.
template <typename Word>
std::string shownWords(const std::vector<Word>& words)
{
    std::string text;
    for (std::size_t i = 0; i < words.size() && i < SkippedWordsShown; ++i) {
        if (i > 0)
            text += ' ';
        text += shown(words[i]);
    }
    if (words.size() > SkippedWordsShown)
        text += " ... (" + std::to_string(words.size()) + " words)";
    return text;
}

} // namespace

GoRequest parseGo(std::span<const std::string_view> words, std::vector<std::string>& notes)
{
    GoRequest request;
    std::vector<std::string_view> skipped;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == "infinite") {
            request.infinite = true;
            continue;
        }
        if (word == "ponder") {
            request.ponder = true;
            continue;
        }
        if (word == "searchmoves") {
            // The moves run to the next parameter, which no move looks like.
            const std::size_t first = i + 1;
            // Looks one word ahead and stops on the last move, so that the outer loop's ++i lands
            // on the next parameter. Unknown words in between are taken as moves too, and
            // chosenMoves refuses them.
            for (; i + 1 < words.size() && !isParameterWord(words[i + 1]); ++i)
                request.searchMoves.emplace_back(words[i + 1]);
            if (i + 1 == first)
                notes.push_back("go: searchmoves without moves; searching all moves");
            continue;
        }
        const NumberParameter* parameter = numberParameter(word);
        if (!parameter) {
            skipped.push_back(word);
            continue;
        }
        const std::string name(word);
        const std::string range = std::to_string(parameter->least) + " to " + std::to_string(parameter->most);
        // The next word is left unread here: in `wtime winc 100`, wtime gets a note and winc still
        // gets its 100.
        if (i + 1 == words.size() || isParameterWord(words[i + 1])) {
            notes.push_back("go: " + name + " needs a number (" + range + "); " + name + " ignored");
            continue;
        }
        // The word is used up even if it turns out to be no number, so `depth abc` gives one note
        // and abc is not reported again as unknown.
        const std::string_view text = words[++i];
        std::optional<std::int64_t> value = wholeNumber(text, parameter->most);
        if (!value) {
            notes.push_back("go: " + name + " needs a whole number, not " + shown(text) + "; " + name + " ignored");
            continue;
        }
        if (*value < parameter->least || *value > parameter->most) {
            value = std::clamp(*value, parameter->least, parameter->most);
            notes.push_back("go: " + name + " " + shown(text) + " is out of range (" + range + "); taken as "
                            + std::to_string(*value));
        }
        // Comes after the clamp, so `movestogo -5` is noted as taken as 0 and then counts as
        // absent. A count read earlier in the same line stays.
        if (parameter->field == Field::MovesToGo && *value == 0)
            continue;
        // When a parameter is repeated, the last number wins.
        fieldOf(request, parameter->field) = *value;
    }
    if (!skipped.empty())
        notes.push_back("go: skipped unknown words: " + shownWords(skipped));
    return request;
}

std::vector<Move> chosenMoves(Board& board, const std::vector<std::string>& texts, std::vector<std::string>& notes)
{
    std::vector<Move> moves;
    std::vector<std::string_view> refused;
    for (const std::string& text : texts) {
        std::string reason;
        // The reason is dropped: the note below names only the refused words.
        const Move move = uciMoveFromText(board, text, reason);
        if (move.isNone())
            refused.push_back(text);
        else if (std::find(moves.begin(), moves.end(), move) == moves.end())
            moves.push_back(move);
    }
    if (!refused.empty())
        notes.push_back("go: searchmoves not legal in this position, skipped: " + shownWords(refused));
    if (moves.empty() && !texts.empty())
        notes.push_back("go: none of the searchmoves is legal in this position; searching all moves");
    return moves;
}

// Only the mover's own clock counts: `go btime 60000` with White to move waits for `stop`.
// Increments and movestogo limit nothing by themselves.
bool waitsForStop(const GoRequest& request, int sideToMove)
{
    return request.infinite || request.ponder
           || (!request.time[sideToMove] && !request.moveTime && !request.depth && !request.nodes);
}

bool matesWithin(int score, std::int64_t moves)
{
    const int toMate = mateMoves(score);
    // mateMoves gives 0 for a score that is no mate and a negative count when the side to move is
    // being mated, so both fail the first test. For `go mate 3`, a mate in 2 passes and a mate in
    // 4 does not.
    return toMate > 0 && toMate <= moves;
}

ThinkLimits thinkLimits(const GoRequest& request, int sideToMove, std::int64_t overhead)
{
    ThinkLimits limits;
    // Depth and nodes are set ahead of the return for `infinite`, so `go infinite depth 10` still
    // carries its depth.
    if (request.depth)
        limits.depth = static_cast<int>(*request.depth);
    if (request.nodes)
        limits.nodes = *request.nodes;
    // `infinite` runs until `stop`, whatever else the `go` says.
    if (request.infinite)
        return limits;
    // Pondering searches on the clock that a ponderhit brings in.
    limits.ponder = request.ponder;
    // With an overhead of 30, movetime 1000 leaves 970 ms; movetime 20 would leave -10 and becomes
    // 1, so the limit stays positive.
    if (request.moveTime)
        limits.moveMilliseconds = std::max<std::int64_t>(*request.moveTime - overhead, 1);
    // The clock is handed over even beside another limit; planByClock alone tells whether the
    // move's time is planned from it. In `go wtime 60000 btime 60000 depth 12` with White to move,
    // the clock is set and planByClock is false.
    if (request.time[sideToMove]) {
        limits.clock = GameClock{*request.time[sideToMove], request.increment[sideToMove].value_or(0),
                                 request.movesToGo.value_or(0), overhead};
        // A `go mate` looks for its mate, not for the best use of the clock.
        limits.planByClock = !request.moveTime && !request.depth && !request.nodes && !request.mate;
    }
    return limits;
}

} // namespace vrnchess
