/*
 * Splits a mode's command line into positional words and named options, then answers typed queries
 * about them. parse has to run first, as the queries read the list it fills. Repeated options are
 * all kept and the last one counts. integer and number change the caller's variable only on
 * success, so the caller puts the default there beforehand and treats false as an error already
 * reported.
 */
#include "tools/vrnbench/options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vrnbench {

bool ModeOptions::parse(int argc, char** argv, const std::vector<std::string>& known,
                        const std::vector<std::string>& switches)
{
    for (int a = 1; a < argc; ++a) {
        const std::string word = argv[a];
        // Only words starting with two dashes are options; a word such as "-5" is positional.
        if (word.rfind("--", 0) != 0) {
            positional.push_back(word);
            continue;
        }
        const std::string name = word.substr(2);
        // Switches are looked up first, so a name in both lists would take no value. An empty text
        // is stored, enough for has to find it.
        if (std::find(switches.begin(), switches.end(), name) != switches.end()) {
            named.emplace_back(name, std::string());
            continue;
        }
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            std::fprintf(stderr, "vrnbench %s: unknown option %s\n", argv[0], word.c_str());
            return false;
        }
        if (a + 1 >= argc) {
            std::fprintf(stderr, "vrnbench %s: %s needs a value\n", argv[0], word.c_str());
            return false;
        }
        // The next word is taken as the value whatever it looks like, so "--step -0.5" works. The
        // increment keeps it from being read again as a word of its own.
        named.emplace_back(name, argv[++a]);
    }
    return true;
}

bool ModeOptions::has(const std::string& name) const
{
    return std::any_of(named.begin(), named.end(), [&](const auto& option) { return option.first == name; });
}

std::string ModeOptions::text(const std::string& name, const std::string& fallback) const
{
    // Searching from the back makes the last one win: "--seed 1 --seed 2" gives "2".
    for (auto it = named.rbegin(); it != named.rend(); ++it)
        if (it->first == name)
            return it->second;
    return fallback;
}

bool ModeOptions::integer(const std::string& name, long long low, long long high, long long& value) const
{
    if (!has(name))
        return true;
    const std::string word = text(name, "");
    long long parsed = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), parsed);
    // The whole word must be the number and both bounds are allowed. Parsing into a separate
    // variable leaves value untouched on failure.
    if (error != std::errc() || end != word.data() + word.size() || parsed < low || parsed > high) {
        std::fprintf(stderr, "vrnbench: --%s needs an integer from %lld to %lld, not \"%s\"\n", name.c_str(), low,
                     high, word.c_str());
        return false;
    }
    value = parsed;
    return true;
}

bool ModeOptions::number(const std::string& name, double& value) const
{
    if (!has(name))
        return true;
    const std::string word = text(name, "");
    char* end = nullptr;
    const double parsed = std::strtod(word.c_str(), &end);
    // strtod on an empty word stops at its end and yields 0, so that case needs its own test.
    // Comparing parsed with itself is false only for NaN, which is refused this way.
    if (word.empty() || *end != '\0' || !(parsed == parsed)) {
        std::fprintf(stderr, "vrnbench: --%s needs a number, not \"%s\"\n", name.c_str(), word.c_str());
        return false;
    }
    value = parsed;
    return true;
}

} // namespace vrnbench
