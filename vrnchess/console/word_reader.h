#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace vrnchess {

// Whitespace-separated words from a stream, each bounded to MaxWordLength
// characters: a longer word is consumed whole and its tail dropped, so it
// still counts as one word.
class WordReader {
public:
    static constexpr size_t MaxWordLength = 255;

    explicit WordReader(std::FILE* stream) : input(stream) {}

    // The next word, or nothing at end of input.
    std::optional<std::string> readWord();
    // The next word when it is an integer; otherwise the word stays unread.
    std::optional<int> readInteger();

private:
    std::FILE* input;
    std::optional<std::string> pending;
};

} // namespace vrnchess
