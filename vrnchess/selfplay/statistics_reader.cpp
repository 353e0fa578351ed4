#include "vrnchess/selfplay/statistics_reader.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vrnchess {

namespace {

// `text` without the blanks (and a carriage return) around it.
std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// No population of these weights comes near it (they stay within a few
// hundred centipawns), and a picture's sums and ranges of numbers below it
// stay finite: beyond it a value cannot be drawn, like nan.
constexpr double DrawableLimit = 1e12;

// A number filling the whole of `text`, finite and within the drawable limit.
bool readNumber(std::string_view text, double& value)
{
    const std::string copy(trimmed(text));
    if (copy.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(value) && std::fabs(value) <= DrawableLimit;
}

// The text after `label` up to `until` (or the end), if `text` goes on with
// `label` at `pos`; pos moves past the field.
bool readField(std::string_view text, std::size_t& pos, std::string_view label, std::string_view until,
               double& value)
{
    if (text.substr(pos, label.size()) != label)
        return false;
    pos += label.size();
    const std::size_t end = until.empty() ? text.size() : text.find(until, pos);
    if (end == std::string_view::npos)
        return false;
    const bool ok = readNumber(text.substr(pos, end - pos), value);
    pos = end;
    return ok;
}

// "t: default=d, av=m, sd=s"
bool readWeightLine(std::string_view line, int& index, StatisticsBlock::Weight& weight)
{
    const std::size_t colon = line.find(':');
    double number = 0;
    double defaultValue = 0;
    if (colon == std::string_view::npos || !readNumber(line.substr(0, colon), number) ||
        number != std::floor(number) || number < 1 || number > TunableCount)
        return false;
    std::size_t pos = colon;
    if (!readField(line, pos, ": default=", ",", defaultValue) || defaultValue != std::floor(defaultValue) ||
        std::fabs(defaultValue) > 1e6 || !readField(line, pos, ", av=", ",", weight.mean) ||
        !readField(line, pos, ", sd=", "", weight.spread))
        return false;
    index = static_cast<int>(number);
    weight.defaultValue = static_cast<int>(defaultValue);
    return true;
}

} // namespace

StatisticsHistory readStatistics(std::istream& in)
{
    StatisticsHistory history;
    StatisticsBlock block;
    int linesRead = 0; // weight lines of the unfinished block
    std::string raw;
    while (std::getline(in, raw)) {
        const std::string_view line = trimmed(raw);
        if (line.empty())
            continue;
        int index = 0;
        StatisticsBlock::Weight weight;
        double total = 0;
        if (readWeightLine(line, index, weight)) {
            if (index == linesRead + 1) {
                block.weights[linesRead++] = weight;
                continue;
            }
            // Out of order: what was gathered is lost; a first line starts afresh.
            history.skippedLines += linesRead;
            linesRead = 0;
            if (index == 1) {
                block.weights[linesRead++] = weight;
                continue;
            }
            ++history.skippedLines;
            continue;
        }
        std::size_t pos = 0;
        if (linesRead == TunableCount && readField(line, pos, "TOTAL DESVIATION=", "", total)) {
            block.totalSpread = total;
            history.blocks.push_back(block);
            linesRead = 0;
            continue;
        }
        history.skippedLines += linesRead + 1;
        linesRead = 0;
    }
    history.skippedLines += linesRead;
    return history;
}

} // namespace vrnchess
