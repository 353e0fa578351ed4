/*
 * Converts a parameter set to and from a commented text of named weights, and loads either such a
 * text or a population file. Parsing goes line by line into a local set, which is handed out only
 * when every required name was seen; the first bad line ends it with a message. The file functions
 * add a size check and the path, and writing goes through replaceFile. readWeightsOrPopulation
 * only peeks at the first word, then lets the reader of that kind open the file afresh.
 */
#include "vrnchess/eval/weights_file.h"

#include "vrnchess/eval/file_kind.h"

#include "vrnchess/eval/population_text.h"
#include "vrnchess/eval/replace_file.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace vrnchess {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The words of a line up to its comment.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    // The comment starts at the first '#', even inside a word: "-10#old" leaves "-10". The words
    // returned are views into the caller's text, which must outlive them.
    const std::size_t comment = line.find('#');
    if (comment != std::string_view::npos)
        line = line.substr(0, comment);
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSpace(line[at]))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && !isSpace(line[at]))
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// A word as a person would quote it back: printable, not too long.
std::string quoted(std::string_view word)
{
    constexpr std::size_t Longest = 40;
    std::string text = "\"";
    for (std::size_t k = 0; k < word.size() && k < Longest; ++k) {
        const unsigned char c = static_cast<unsigned char>(word[k]);
        // The range is plain ASCII whatever the locale, so each byte of a multi-byte character
        // shows as its own '?'.
        text += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (word.size() > Longest)
        text += "...";
    return text + "\"";
}

std::string lineError(int line, const std::string& message)
{
    return "line " + std::to_string(line) + ": " + message;
}

std::string rangeOf(const Tunable& tunable)
{
    return std::to_string(tunable.low) + ".." + std::to_string(tunable.high);
}

// An optional sign and digits, nothing else; false for anything else.
// `tooLarge` tells a number beyond the int range from a non-number.
bool parseWholeNumber(std::string_view word, long long& value, bool& tooLarge)
{
    tooLarge = false;
    // std::from_chars takes a minus but no plus, so the plus is removed by hand. Without the check
    // for a minus behind it, "+-5" would pass as -5.
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
        if (!word.empty() && word.front() == '-')
            return false;
    }
    if (word.empty() || word.front() == '+')
        return false;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // Tested before the overflow: from_chars runs past all the digits even when they do not fit,
    // so a huge number with a letter behind it is a non-number, not one too large.
    if (stop != end)
        return false;
    // The limit here is that of long long. 3000000000 still parses and is left to the caller's
    // range check.
    if (error == std::errc::result_out_of_range) {
        tooLarge = true;
        return false;
    }
    return error == std::errc();
}

// The first word of the first line that is neither blank nor a comment.
std::string firstWordOf(std::istream& in)
{
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string_view> words = wordsOf(line);
        // Copied, since the words are views into `line`, which ends with this function.
        if (!words.empty())
            return std::string(words.front());
    }
    return {};
}

} // namespace

int namedWeightIndexOf(std::string_view name)
{
    for (int index = 0; index < NamedWeightCount; ++index)
        if (namedWeight(index).name == name)
            return index;
    return -1;
}

int tunableIndexOf(std::string_view name)
{
    for (int index = 0; index < TunableCount; ++index)
        if (tunables[index].name == name)
            return index;
    return -1;
}

std::string weightsText(const EvaluationParameters& weights, std::string_view note)
{
    std::string text(WeightsFileHeader);
    text += "\n# The 35 tunable evaluation weights of vrnchess in centipawns: one \"name value\" a line,\n"
            "# each name once, the value a whole number in the range shown. '#' starts a comment.\n";
    // Each line gets its own '#', so no part of a note can be read back as a weight. A newline at
    // the very end adds no empty comment, while an empty line in the middle is kept.
    while (!note.empty()) {
        const std::size_t end = note.find('\n');
        text += "# ";
        text += note.substr(0, end);
        text += '\n';
        note = end == std::string_view::npos ? std::string_view() : note.substr(end + 1);
    }
    // Read through the weights' field accessors, which take them as they are written.
    EvaluationParameters defaults;
    // The field accessor gives a writable reference, so the const weights are copied to be read
    // through it.
    EvaluationParameters readable = weights;
    constexpr std::size_t NameColumn = 24;
    for (int index = 0; index < NamedWeightCount; ++index) {
        const Tunable& tunable = namedWeight(index);
        // The extended terms' weights only where they differ from their
        // defaults: a file of the 35 stays as it always was.
        if (index >= TunableCount && tunable.field(readable) == tunable.field(defaults))
            continue;
        std::string value = std::to_string(tunable.field(readable));
        std::string line(tunable.name);
        // The values right-aligned in one column, whatever their sign.
        line.append(NameColumn - line.size() + (value.size() < 4 ? 4 - value.size() : 0), ' ');
        line += value;
        line += "   # " + rangeOf(tunable) + ", default " + std::to_string(tunable.field(defaults));
        text += line + '\n';
    }
    return text;
}

WeightsRead parseWeightsText(std::string_view text)
{
    WeightsRead read;
    EvaluationParameters weights;
    // The line each weight was given on; 0 can mean "not seen" because lines count from 1.
    int seenOnLine[NamedWeightCount] = {};
    bool haveHeader = false;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty())
            continue;
        if (!haveHeader) {
            std::string header;
            // The words are joined by single blanks before comparing, so extra blanks, a "\r" or a
            // comment behind the header do not matter.
            for (std::string_view word : words) {
                if (!header.empty())
                    header += ' ';
                header.append(word.data(), word.size());
            }
            if (header != WeightsFileHeader) {
                read.error = lineError(lineNumber, "not a weights file: the first line must be \"" +
                                                       std::string(WeightsFileHeader) + "\"");
                return read;
            }
            haveHeader = true;
            continue;
        }
        const int index = namedWeightIndexOf(words[0]);
        if (index < 0) {
            read.error = lineError(lineNumber, "unknown weight " + quoted(words[0]));
            return read;
        }
        const Tunable& tunable = namedWeight(index);
        const std::string name(tunable.name);
        if (words.size() != 2) {
            read.error = lineError(lineNumber, words.size() == 1 ? name + " has no value"
                                                                 : "expected \"" + name + " value\", found more");
            return read;
        }
        if (seenOnLine[index] != 0) {
            read.error = lineError(lineNumber, name + " is given twice (first on line " +
                                                   std::to_string(seenOnLine[index]) + ")");
            return read;
        }
        long long value = 0;
        bool tooLarge = false;
        // A number too large even for long long is let through to the range error below, which
        // describes it better than "not a whole number".
        if (!parseWholeNumber(words[1], value, tooLarge) && !tooLarge) {
            read.error = lineError(lineNumber, quoted(words[1]) + " is not a whole number (" + name + ")");
            return read;
        }
        // tooLarge has to be tested as well: `value` is then still 0, which may lie inside the
        // range.
        if (tooLarge || value < tunable.low || value > tunable.high) {
            // The word is known to be a sign and digits here, so it is only shortened, not passed
            // through quoted().
            read.error = lineError(lineNumber, name + " " + std::string(words[1]).substr(0, 40) +
                                                   " is outside its range " + rangeOf(tunable));
            return read;
        }
        tunable.field(weights) = static_cast<std::int32_t>(value);
        seenOnLine[index] = lineNumber;
    }
    // Reached by a text of nothing but blank lines and comments as well as by an empty one.
    if (!haveHeader) {
        read.error = "not a weights file: it is empty";
        return read;
    }
    std::string missing;
    int missingCount = 0;
    // Only the tunable weights are required; later indices may be absent and keep their defaults.
    // This relies on namedWeight listing the tunables first, in the order of `tunables`.
    for (int index = 0; index < TunableCount; ++index) {
        if (seenOnLine[index] == 0) {
            if (!missing.empty())
                missing += ", ";
            missing.append(tunables[index].name.data(), tunables[index].name.size());
            ++missingCount;
        }
    }
    if (missingCount > 0) {
        read.error = std::to_string(missingCount) + (missingCount == 1 ? " weight is" : " weights are") +
                     " missing: " + missing;
        return read;
    }
    read.ok = true;
    // Copied only now, so a refused text leaves the defaults in the result even if some of its
    // lines were good.
    read.weights = weights;
    return read;
}

WeightsRead readWeightsFile(const std::string& path)
{
    // Checked first because the whole file is read into memory below.
    if (std::string refusal = refusalToRead(path, MaxWeightsFileBytes); !refusal.empty()) {
        WeightsRead read;
        read.error = std::move(refusal);
        return read;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        WeightsRead read;
        read.error = path + " cannot be opened";
        return read;
    }
    std::ostringstream text;
    text << file.rdbuf();
    WeightsRead read = parseWeightsText(text.str());
    if (!read.ok)
        read.error = path + ": " + read.error;
    return read;
}

std::string writeWeightsFile(const std::string& path, const EvaluationParameters& weights, std::string_view note)
{
    return replaceFile(path, weightsText(weights, note));
}

WeightsRead readWeightsOrPopulation(const std::string& path)
{
    WeightsRead read;
    // Either kind is a few kilobytes: a population file the larger.
    read.error = refusalToRead(path, MaxWeightsFileBytes);
    if (!read.error.empty())
        return read;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        read.error = path + " cannot be opened";
        return read;
    }
    const std::string first = firstWordOf(file);
    // A sign or a digit is enough to choose the population reader, which then checks the whole
    // text itself.
    const bool population = !first.empty() && (first[0] == '-' || first[0] == '+' ||
                                               (first[0] >= '0' && first[0] <= '9'));
    // Only the first word is compared, so "vrnchess weights 2" goes on to the parser, which
    // refuses it with the line and the header it expects.
    if (!population && first != "vrnchess") {
        read.error = path + " is neither a weights file (its first line would be \"" +
                     std::string(WeightsFileHeader) + "\") nor a population file (its first line would be a number)";
        return read;
    }
    if (!population)
        return readWeightsFile(path);
    const PopulationAverage average = readPopulationAverage(path);
    read.ok = average.ok;
    // The population reader's errors already name the file, so nothing is put in front.
    read.error = average.error;
    if (average.ok)
        read.weights = average.weights;
    return read;
}

} // namespace vrnchess
