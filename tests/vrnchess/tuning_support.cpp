/*
 * Reads files and captured stream output back as text, splits that text or checks it against a
 * pattern, and fills and compares weight populations. Only randomizeMembers reaches outside its
 * arguments: it reseeds the generator of testLine(), so whatever draws from that generator next
 * continues its sequence.
 */
#include "tuning_support.h"

#include "vrnchess/board/random.h"
#include "tests/vrnchess/test_line.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vrnchess::testing_support {

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // "a\n\nb\n" gives "a", "" and "b": empty lines inside are kept, but a closing newline
        // adds none.
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void randomizeMembers(Members& population, std::uint32_t seed)
{
    testLine().random.seed(seed);
    for (EvaluationParameters& member : population.sets)
        member.randomize(testLine().random);
}

// Weights are numbered through all members, so the result divided by TunableCount gives the member
// and the remainder its weight.
int firstDifference(const Members& a, const Members& b)
{
    for (int k = 0; k < PopulationSize; ++k)
        for (int index = 0; index < TunableCount; ++index)
            if (a.sets[k].getTunable(index) != b.sets[k].getTunable(index))
                return k * TunableCount + index;
    return -1;
}

bool matchesShape(const std::string& text, const std::string& pattern)
{
    // Equal lengths keep pattern[k] in range below.
    if (text.size() != pattern.size())
        return false;
    for (size_t k = 0; k < text.size(); ++k) {
        const bool digit = text[k] >= '0' && text[k] <= '9';
        if (pattern[k] == '#' ? !digit : text[k] != pattern[k])
            return false;
    }
    return true;
}

CapturedConsole::CapturedConsole() : stream(std::tmpfile()) {}

CapturedConsole::~CapturedConsole()
{
    if (stream)
        std::fclose(stream);
}

std::string CapturedConsole::text()
{
    std::fflush(stream);
    std::rewind(stream);
    std::string result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        result.append(buffer, n);
    // Leaves the position at the end, so further output appends and a later call returns the whole
    // text again.
    std::fseek(stream, 0, SEEK_END);
    return result;
}

} // namespace vrnchess::testing_support
