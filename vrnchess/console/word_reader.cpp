#include "vrnchess/console/word_reader.h"

#include <cctype>
#include <charconv>

namespace vrnchess {

std::optional<std::string> WordReader::readWord()
{
    if (pending) {
        std::optional<std::string> word = std::move(pending);
        pending.reset();
        return word;
    }
    int c;
    do
        c = std::fgetc(input);
    while (c != EOF && std::isspace(c));
    if (c == EOF)
        return std::nullopt;
    std::string word;
    while (c != EOF && !std::isspace(c)) {
        if (word.size() < MaxWordLength)
            word += static_cast<char>(c);
        c = std::fgetc(input);
    }
    return word;
}

std::optional<int> WordReader::readInteger()
{
    std::optional<std::string> word = readWord();
    if (!word)
        return std::nullopt;
    int value = 0;
    const char* begin = word->data();
    const char* end = begin + word->size();
    // from_chars takes no '+', so skip one; a sign after it ("+-5") is not a number.
    if (begin != end && *begin == '+' && begin + 1 != end && begin[1] != '-')
        ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc() && ptr == end)
        return value;
    pending = std::move(word);
    return std::nullopt;
}

} // namespace vrnchess
