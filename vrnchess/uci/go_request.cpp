#include "vrnchess/uci/go_request.h"

#include "vrnchess/board/types.h"
#include "vrnchess/search/search.h"
#include "vrnchess/uci/clock_budget.h"

#include <algorithm>
#include <array>

namespace vrnchess {

namespace {

// A clock of more than a month says nothing a month does not.
constexpr std::int64_t MaxMilliseconds = 31LL * 24 * 3600 * 1000;
constexpr std::int64_t MaxMovesToGo = 1000;
constexpr std::int64_t MaxNodes = 1'000'000'000'000'000LL;
// Four fails are common, a few more rare; an unstable score fails for ever.
constexpr int WindowFailsBeforeFullWindow = 8;

enum class Field { WhiteTime, BlackTime, WhiteIncrement, BlackIncrement, MovesToGo, MoveTime, Depth, Nodes };

struct NumberParameter {
    std::string_view name;
    Field field;
    std::int64_t least;
    std::int64_t most;
};

// movestogo 0 is sent by some interfaces for "no count"; it counts as absent.
constexpr std::array<NumberParameter, 8> NumberParameters = {{
    {"wtime", Field::WhiteTime, 0, MaxMilliseconds},
    {"btime", Field::BlackTime, 0, MaxMilliseconds},
    {"winc", Field::WhiteIncrement, 0, MaxMilliseconds},
    {"binc", Field::BlackIncrement, 0, MaxMilliseconds},
    {"movestogo", Field::MovesToGo, 0, MaxMovesToGo},
    {"movetime", Field::MoveTime, 0, MaxMilliseconds},
    {"depth", Field::Depth, 1, MainSearchPlyLimit},
    {"nodes", Field::Nodes, 1, MaxNodes},
}};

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
    case Field::Nodes: break;
    }
    return request.nodes;
}

// A whole word of digits with an optional sign; magnitudes past `cap` stay
// at cap + 1, which every range then refuses.
std::optional<std::int64_t> wholeNumber(std::string_view word, std::int64_t cap)
{
    std::size_t i = 0;
    bool negative = false;
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        negative = word[i++] == '-';
    if (i == word.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9')
            return std::nullopt;
        value = std::min(value * 10 + (word[i] - '0'), cap + 1);
    }
    return negative ? -value : value;
}

std::string shown(std::string_view word)
{
    constexpr std::size_t Shown = 40;
    return word.size() <= Shown ? std::string(word) : std::string(word.substr(0, Shown)) + "...";
}

} // namespace

std::optional<GoRequest> parseGo(std::span<const std::string_view> words, std::string& error)
{
    GoRequest request;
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
            error = "go: searchmoves is not supported";
            return std::nullopt;
        }
        const auto parameter = std::find_if(NumberParameters.begin(), NumberParameters.end(),
                                            [&](const NumberParameter& p) { return p.name == word; });
        if (parameter == NumberParameters.end()) {
            error = "go: unknown parameter " + shown(word);
            return std::nullopt;
        }
        const std::string range = std::to_string(parameter->least) + " to " + std::to_string(parameter->most);
        if (i + 1 == words.size()) {
            error = "go: " + std::string(word) + " needs a number (" + range + ")";
            return std::nullopt;
        }
        const std::string_view text = words[++i];
        const std::optional<std::int64_t> value = wholeNumber(text, parameter->most);
        if (!value) {
            error = "go: " + std::string(word) + " needs a whole number, not " + shown(text);
            return std::nullopt;
        }
        if (*value < parameter->least || *value > parameter->most) {
            error = "go: " + std::string(word) + " " + shown(text) + " is out of range (" + range + ")";
            return std::nullopt;
        }
        if (parameter->field == Field::MovesToGo && *value == 0)
            continue;
        fieldOf(request, parameter->field) = *value;
    }
    return request;
}

bool waitsForStop(const GoRequest& request, int sideToMove)
{
    return request.infinite || request.ponder
           || (!request.time[sideToMove] && !request.moveTime && !request.depth && !request.nodes);
}

ThinkLimits thinkLimits(const GoRequest& request, int sideToMove, std::int64_t overhead)
{
    ThinkLimits limits;
    // A `go depth` has no clock to end an unstable depth.
    limits.researches = WindowFailsBeforeFullWindow;
    if (request.depth)
        limits.depth = static_cast<int>(*request.depth);
    if (request.nodes)
        limits.nodes = *request.nodes;
    if (request.infinite || request.ponder)
        return limits;
    if (request.moveTime)
        limits.hardMilliseconds = std::max<std::int64_t>(*request.moveTime - overhead, 1);
    if (request.time[sideToMove]) {
        const ClockBudget budget = clockBudget(*request.time[sideToMove], request.increment[sideToMove].value_or(0),
                                               request.movesToGo.value_or(0), overhead);
        limits.hardMilliseconds = std::min(limits.hardMilliseconds, budget.hard);
        limits.softMilliseconds = std::min(limits.softMilliseconds, budget.soft);
    }
    return limits;
}

} // namespace vrnchess
