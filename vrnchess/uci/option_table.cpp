/*
 * Holds the declared options and serves both directions of the protocol from them. Each declaring
 * method appends an Option through add, with its limits and its action; listing turns them into
 * text in that order. set splits a `setoption` into name and value, finds the option and leaves
 * the value to setTo, which checks it by type, calls the action and hands its note back. The table
 * stores defaults but no current values: what a set changes is up to the action. An option's type
 * has to agree with the kind of function in its action, since setTo picks the one by the other.
 */
#include "vrnchess/uci/option_table.h"

#include "vrnchess/uci/uci_words.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace vrnchess {

namespace {

constexpr std::string_view EmptyText = "<empty>";

// An optional minus and digits, nothing else.
std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    // from_chars reports a number too large for the type as an error, and `stop` short of the end
    // means trailing text: "12ms" stops after the 2 and is refused.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// "a", "a or b", "a, b or c".
std::string alternatives(const std::vector<std::string>& choices)
{
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0)
            text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i];
    }
    return text;
}

} // namespace

// The reference is good only until the next add, which may move the vector's elements; the callers
// fill in the rest at once. Names are not checked for duplicates, and set would find only the
// first.
OptionTable::Option& OptionTable::add(std::string name, Type type, Action action)
{
    Option& option = options.emplace_back();
    option.name = std::move(name);
    option.type = type;
    option.action = std::move(action);
    return option;
}

void OptionTable::check(std::string name, bool byDefault, std::function<OptionNote(bool)> action)
{
    add(std::move(name), Type::Check, std::move(action)).byDefault = byDefault ? "true" : "false";
}

void OptionTable::spin(std::string name, std::int64_t byDefault, std::int64_t least, std::int64_t most,
                       std::function<OptionNote(std::int64_t)> action, std::string unit)
{
    // A fixed default becomes a function as well, so that listed has one way to get it. The number
    // is captured by value because the function outlives this call.
    spin(std::move(name), [byDefault] { return byDefault; }, least, most, std::move(action));
    // The other overload has just appended this option, so it is the last one.
    options.back().unit = std::move(unit);
}

void OptionTable::spin(std::string name, std::function<std::int64_t()> inUse, std::int64_t least, std::int64_t most,
                       std::function<OptionNote(std::int64_t)> action)
{
    Option& option = add(std::move(name), Type::Spin, std::move(action));
    // Called anew at each listing, so whatever it refers to has to live as long as the table is
    // listed.
    option.spinDefault = std::move(inUse);
    option.least = least;
    option.most = most;
}

void OptionTable::combo(std::string name, std::string byDefault, std::vector<std::string> choices,
                        std::function<OptionNote(const std::string&)> action)
{
    // The default is not checked against the choices; it is listed as given.
    Option& option = add(std::move(name), Type::Combo, std::move(action));
    option.byDefault = std::move(byDefault);
    option.choices = std::move(choices);
}

void OptionTable::button(std::string name, std::function<OptionNote()> action)
{
    add(std::move(name), Type::Button, std::move(action));
}

void OptionTable::string(std::string name, std::string byDefault,
                         std::function<OptionNote(const std::string&)> action)
{
    add(std::move(name), Type::String, std::move(action)).byDefault = std::move(byDefault);
}

std::string OptionTable::listed(const Option& option)
{
    std::string line = "option name " + option.name + " type ";
    switch (option.type) {
    case Type::Check:
        return line + "check default " + option.byDefault;
    case Type::Spin:
        return line + "spin default " + std::to_string(option.spinDefault()) + " min " + std::to_string(option.least)
               + " max " + std::to_string(option.most);
    case Type::Combo:
        line += "combo default " + option.byDefault;
        // Every choice gets its own `var`, the default among them: choices a and b with default a
        // end in "default a var a var b".
        for (const std::string& choice : option.choices)
            line += " var " + choice;
        return line;
    case Type::Button:
        return line + "button";
    case Type::String:
        break;
    }
    return line + "string default " + (option.byDefault.empty() ? std::string(EmptyText) : option.byDefault);
}

std::vector<std::string> OptionTable::listing() const
{
    std::vector<std::string> lines;
    for (const Option& option : options)
        lines.push_back(listed(option));
    return lines;
}

// Each refusal returns before the action is called. std::get throws if the action holds another
// kind of function than the type calls for, which the declaring methods rule out by setting both
// together.
OptionNote OptionTable::setTo(const Option& option, const std::string& value)
{
    const std::string refused = "setoption " + option.name + ": the value must be ";
    switch (option.type) {
    case Type::Check: {
        const std::string choice = lowered(value);
        if (choice != "true" && choice != "false")
            return refused + "true or false; nothing changed";
        return std::get<std::function<OptionNote(bool)>>(option.action)(choice == "true");
    }
    case Type::Spin: {
        const std::optional<std::int64_t> number = wholeNumber(value);
        // Both ends are allowed, and a missing value arrives as empty text and is refused here.
        // With unit ms and a range of 0 to 5000 the note ends "a whole number of ms from 0 to
        // 5000".
        if (!number || *number < option.least || *number > option.most)
            return refused + "a whole number " + (option.unit.empty() ? "" : "of " + option.unit + " ") + "from "
                   + std::to_string(option.least) + " to " + std::to_string(option.most);
        return std::get<std::function<OptionNote(std::int64_t)>>(option.action)(*number);
    }
    case Type::Combo: {
        const std::string choice = lowered(value);
        // Both sides are lowered for the comparison only; of choices that differ just in case, the
        // first is taken.
        const auto chosen = std::find_if(option.choices.begin(), option.choices.end(),
                                         [&](const std::string& c) { return lowered(c) == choice; });
        if (chosen == option.choices.end())
            return refused + alternatives(option.choices) + "; nothing changed";
        return std::get<std::function<OptionNote(const std::string&)>>(option.action)(*chosen);
    }
    case Type::Button:
        // A value sent along with a button is ignored.
        return std::get<std::function<OptionNote()>>(option.action)();
    case Type::String:
        break;
    }
    return std::get<std::function<OptionNote(const std::string&)>>(option.action)(value == EmptyText ? std::string()
                                                                                                      : value);
}

OptionNote OptionTable::set(std::span<const std::string_view> words) const
{
    if (words.empty() || words[0] != "name")
        return "setoption: expected setoption name NAME [value VALUE]";
    // The first `value` after `name` ends the name, so names may have several words but none of
    // them can be "value". Later ones belong to the value. Both keywords have to be in lower case,
    // unlike the option's name.
    const auto valueAt = std::find(words.begin() + 1, words.end(), std::string_view("value"));
    const std::string name = joinWords({words.begin() + 1, valueAt});
    // Without `value` the text is empty: a button needs none, a string option takes it as empty
    // text, and a check or spin refuses it.
    const std::string value = valueAt != words.end() ? joinWords({valueAt + 1, words.end()}) : std::string();
    const std::string key = lowered(name);
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const Option& o) { return lowered(o.name) == key; });
    if (option == options.end())
        return "setoption: unknown option " + shown(name) + "; nothing changed";
    return setTo(*option, value);
}

} // namespace vrnchess
