// Fuzz target: any bytes as the console's input, read by a mix of word and
// integer requests chosen by the first byte. Every word is what splitting
// the input at white space gives, cut to MaxWordLength; an integer is given
// exactly for a word that is one (an optional sign, digits, inside int's
// range) and otherwise stays unread for the next request.
#include "vrnchess/console/word_reader.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

[[noreturn]] void finding(const std::string& what)
{
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == text.size())
            break;
        std::string word;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
            if (word.size() < WordReader::MaxWordLength)
                word += text[i];
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

// An optional sign, then digits only, with a value int can hold.
std::optional<int> integerOf(const std::string& word)
{
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    if (i == word.size())
        return std::nullopt;
    long long value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9')
            return std::nullopt;
        value = value * 10 + (word[i] - '0');
        if (value > 1LL << 32)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

void run(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const unsigned pattern = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string> expected = splitWords(text);

    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (text.empty())
        stream = std::fopen("/dev/null", "r");
    if (!stream)
        finding("cannot open the input as a stream");
    WordReader reader(stream);
    size_t next = 0;
    bool lastRefused = false;
    for (unsigned call = 0;; ++call) {
        const bool wantInteger = !lastRefused && ((pattern >> (call % 8)) & 1);
        lastRefused = false;
        if (wantInteger) {
            const std::optional<int> value = reader.readInteger();
            if (next == expected.size()) {
                if (value)
                    finding("an integer after the end of the input");
                break;
            }
            const std::optional<int> want = integerOf(expected[next]);
            if (value != want)
                finding("word '" + expected[next] + "' read as " + (value ? std::to_string(*value) : "no integer"));
            if (value)
                ++next;
            else
                lastRefused = true;
        } else {
            const std::optional<std::string> word = reader.readWord();
            if (next == expected.size()) {
                if (word)
                    finding("a word after the end of the input: '" + *word + "'");
                break;
            }
            if (!word)
                finding("input ended before the word '" + expected[next] + "'");
            if (*word != expected[next])
                finding("read '" + *word + "', expected '" + expected[next] + "'");
            ++next;
        }
    }
    std::fclose(stream);
}

} // namespace
} // namespace vrnchess

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    vrnchess::run(data, size);
    return 0;
}
