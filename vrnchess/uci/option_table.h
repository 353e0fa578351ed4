#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vrnchess {

// What an option's action has for the interface's user: empty when there is
// nothing to say.
using OptionNote = std::string;

// The driver's options, each declared once with its type, default, range or
// choices and the action that takes a value, from which both the `uci`
// listing and `setoption` come. Names match in any case, as interfaces
// send them; a value that the type refuses changes nothing and gets a note
// naming the option, so an action sees only values it can take.
class OptionTable {
public:
    // Declared in the order `uci` lists them.
    void check(std::string name, bool byDefault, std::function<OptionNote(bool)> action);
    // `unit` (say "ms"), when given, is named in the note that refuses a value.
    void spin(std::string name, std::int64_t byDefault, std::int64_t least, std::int64_t most,
              std::function<OptionNote(std::int64_t)> action, std::string unit = {});
    // A spin that lists the value in use when listed as its default.
    void spin(std::string name, std::function<std::int64_t()> inUse, std::int64_t least, std::int64_t most,
              std::function<OptionNote(std::int64_t)> action);
    // The action gets the choice as declared, whatever case it came in.
    void combo(std::string name, std::string byDefault, std::vector<std::string> choices,
               std::function<OptionNote(const std::string&)> action);
    void button(std::string name, std::function<OptionNote()> action);
    // An empty default is listed as "<empty>", which as a value is the empty
    // text, as interfaces send it back.
    void string(std::string name, std::string byDefault, std::function<OptionNote(const std::string&)> action);

    // The `option` lines of `uci`.
    std::vector<std::string> listing() const;
    // Acts on the words after `setoption`: name NAME [value VALUE].
    OptionNote set(std::span<const std::string_view> words) const;

private:
    enum class Type { Check, Spin, Combo, Button, String };
    using Action = std::variant<std::function<OptionNote(bool)>, std::function<OptionNote(std::int64_t)>,
                                std::function<OptionNote(const std::string&)>, std::function<OptionNote()>>;
    struct Option {
        std::string name;
        Type type;
        std::string byDefault; // check, combo, string
        std::function<std::int64_t()> spinDefault;
        std::int64_t least = 0;
        std::int64_t most = 0;
        std::string unit;
        std::vector<std::string> choices;
        Action action;
    };

    std::vector<Option> options;

    Option& add(std::string name, Type type, Action action);

    static std::string listed(const Option& option);
    static OptionNote setTo(const Option& option, const std::string& value);
};

} // namespace vrnchess
