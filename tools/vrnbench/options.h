#pragma once

#include <string>
#include <vector>

namespace vrnbench {

// The words of a mode after its name, split into positional words and
// "--name value" options, every option name checked against `known`, and
// "--name" switches without a value, named in `switches`.
struct ModeOptions {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> named;

    // False with a message on stderr for an unknown option, one without a
    // value, or a value that is not an integer in low..high.
    bool parse(int argc, char** argv, const std::vector<std::string>& known,
               const std::vector<std::string>& switches = {});
    bool has(const std::string& name) const;
    std::string text(const std::string& name, const std::string& fallback) const;
    bool integer(const std::string& name, long long low, long long high, long long& value) const;
    bool number(const std::string& name, double& value) const;
};

} // namespace vrnbench
