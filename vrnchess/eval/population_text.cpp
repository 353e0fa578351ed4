/*
 * Reads population texts in two layers: a loose pass that takes a number from each non-blank line
 * and notes the first bad one, and file readers that refuse the result unless it was complete and
 * free of junk. The loose pass stores into the caller's members as it goes, so they may be partly
 * overwritten when the text turns out bad. The file readers therefore fill a local array and hand
 * out weights only after isPopulation() has agreed.
 */
#include "vrnchess/eval/population_text.h"

#include "vrnchess/eval/file_kind.h"
#include "vrnchess/eval/weights_file.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace vrnchess {

namespace {

// The leading integer of a line as atoi reads it (blanks, an optional sign,
// digits; 0 without a number), but clamped instead of overflowing.
long leadingInteger(const std::string& line)
{
    // strtol stops at its own limits on overflow, so the two tests below see a usable value: with
    // a 64-bit long, 3000000000 becomes 2147483647.
    const long value = std::strtol(line.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return value;
}

bool isSpace(char c)
{
    // Compared character by character, so a negative char needs no cast, as it would for
    // std::isspace.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A line of blanks only (a file edited elsewhere may carry "\r") is empty too.
bool isBlank(const std::string& line)
{
    for (char c : line)
        if (!isSpace(c))
            return false;
    return true;
}

// Blanks, an optional sign, at least one digit, blanks: all atoi would read.
bool isWholeNumber(const std::string& line)
{
    std::size_t at = 0;
    while (at < line.size() && isSpace(line[at]))
        ++at;
    if (at < line.size() && (line[at] == '+' || line[at] == '-'))
        ++at;
    const std::size_t digits = at;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
        ++at;
    if (at == digits)
        return false;
    while (at < line.size() && isSpace(line[at]))
        ++at;
    // Anything left over makes the line junk: "12.5" stops at the point, with `at` 2 of 4.
    return at == line.size();
}

// At most 40 characters, anything unprintable as '?', for a one-line message.
std::string shown(const std::string& line)
{
    constexpr std::size_t Longest = 40;
    std::string text;
    for (std::size_t k = 0; k < line.size() && k < Longest; ++k) {
        // std::isprint is undefined for negative values, which a plain char may hold.
        const unsigned char c = static_cast<unsigned char>(line[k]);
        text += std::isprint(c) ? static_cast<char>(c) : '?';
    }
    if (line.size() > Longest)
        text += "...";
    return text;
}

} // namespace

std::string PopulationText::fault() const
{
    // Junk comes first because a junk line is still counted as a number: a text of just "abc" has
    // resume index 0 and would otherwise be reported as merely too short.
    if (junkLine != 0)
        return "line " + std::to_string(junkLine) + " (\"" + junkText + "\") is not a whole number";
    if (resumeIndex == -1 && weightsRead == 0)
        return "it holds no number";
    if (!complete())
        return "it ends after " + std::to_string(weightsRead) + " of the " +
               std::to_string(PopulationSize * TunableCount) + " weights";
    return {};
}

PopulationText readPopulationText(std::istream& in, std::span<EvaluationParameters, PopulationSize> members)
{
    constexpr int WeightCount = PopulationSize * TunableCount;
    PopulationText read;
    bool haveIndex = false;
    int lineNumber = 0;
    std::string line;
    // The count is tested before getline, so the stream is left right after the last weight's
    // line.
    while (read.weightsRead < WeightCount && std::getline(in, line)) {
        ++lineNumber;
        if (isBlank(line))
            continue;
        // Only the first junk line is kept. The line still gives a value below ("4x" gives 4,
        // "abc" gives 0), so the lines after it keep their places.
        if (read.junkLine == 0 && !isWholeNumber(line)) {
            read.junkLine = lineNumber;
            read.junkText = shown(line);
        }
        const long value = leadingInteger(line);
        if (!haveIndex) {
            read.resumeIndex = value;
            haveIndex = true;
            continue;
        }
        // Weights run member by member: with 35 weights each, number 72 (from 0) is weight 2 of
        // member 2.
        members[read.weightsRead / TunableCount].setTunable(read.weightsRead % TunableCount,
                                                             static_cast<double>(value));
        ++read.weightsRead;
    }
    return read;
}

namespace {

// The 50 members of the file at `path`, or why it is not a population.
bool readMembers(const std::string& path, std::array<EvaluationParameters, PopulationSize>& members,
                 std::string& error)
{
    // Doubles as the success state: it stays empty unless one of the steps below fails.
    error = refusalToRead(path, MaxWeightsFileBytes);
    if (!error.empty())
        return false;
    std::ifstream file(path);
    if (!file) {
        error = path + " cannot be opened";
        return false;
    }
    const PopulationText read = readPopulationText(file, members);
    if (!read.isPopulation()) {
        error = path + " is not a population: " + read.fault();
        return false;
    }
    return true;
}

} // namespace

PopulationAverage readPopulationMember(const std::string& path, int member)
{
    PopulationAverage result;
    // `member` counts from 0 while the message counts from 1.
    if (member < 0 || member >= PopulationSize) {
        result.error = "a population has members 1 to " + std::to_string(PopulationSize);
        return result;
    }
    std::array<EvaluationParameters, PopulationSize> members;
    if (!readMembers(path, members, result.error))
        return result;
    result.weights = members[member];
    result.ok = true;
    return result;
}

PopulationAverage readPopulationAverage(const std::string& path)
{
    PopulationAverage result;
    std::array<EvaluationParameters, PopulationSize> members;
    if (!readMembers(path, members, result.error))
        return result;
    // The average is taken through pointers into `members`, which must stay alive until averageOf
    // returns.
    std::array<const EvaluationParameters*, PopulationSize> pointers;
    for (int k = 0; k < PopulationSize; ++k)
        pointers[k] = &members[k];
    result.weights = EvaluationParameters::averageOf(EvaluationParameters::Population(pointers));
    result.ok = true;
    return result;
}

} // namespace vrnchess
