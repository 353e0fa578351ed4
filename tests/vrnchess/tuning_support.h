#pragma once

#include "vrnchess/selfplay/population.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vrnchess::testing_support {

// The whole file, empty when it cannot be read.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// The text split at "\n"; a final line without "\n" counts too.
std::vector<std::string> splitLines(const std::string& text);

// Members 0..49 randomised from `seed`, in order.
void randomizeMembers(Members& population, std::uint32_t seed);

// Index of the first weight on which two populations differ, or -1.
int firstDifference(const Members& a, const Members& b);

// Does `text` have the shape of `pattern`, where '#' stands for one digit
// and every other character for itself?
bool matchesShape(const std::string& text, const std::string& pattern);

// A C stream whose text can be read back, for the tools' console output.
class CapturedConsole {
public:
    CapturedConsole();
    ~CapturedConsole();
    CapturedConsole(const CapturedConsole&) = delete;
    CapturedConsole& operator=(const CapturedConsole&) = delete;

    std::string text();

    std::FILE* stream;
};

} // namespace vrnchess::testing_support
