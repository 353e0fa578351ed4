/*
 * Reads input lines, cuts them into words and prepares words for comparison or messages. The words
 * are views into the line that was read, so that string must stay alive and unchanged while they
 * are in use.
 */
#include "vrnchess/uci/uci_words.h"

#include <cctype>

namespace vrnchess {

namespace {

// Words of a message that come from the input are cut to this length.
constexpr std::size_t ShownLength = 40;

// A carriage return counts as blank too, so lines ending in CR LF leave nothing on their last
// word.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

} // namespace

LineRead readLine(std::istream& input, std::string& line)
{
    using Traits = std::istream::traits_type;
    std::streambuf& buffer = *input.rdbuf();
    line.clear();
    Traits::int_type c = buffer.sbumpc();
    // End means not one character was left: a last line without a line end still comes back as
    // Line, and the call after it gives End.
    if (Traits::eq_int_type(c, Traits::eof()))
        return LineRead::End;
    bool tooLong = false;
    // Characters past the limit are still consumed, so the next call starts at a new line. Exactly
    // 65536 characters make a Line, one more makes it TooLong.
    for (; !Traits::eq_int_type(c, Traits::eof()) && c != '\n'; c = buffer.sbumpc()) {
        if (line.size() < MaxLineLength)
            line += Traits::to_char_type(c);
        else
            tooLong = true;
    }
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

std::vector<std::string_view> splitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const std::size_t begin = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        // Blanks at the end of the text leave i equal to begin, which would add an empty word.
        if (i > begin)
            words.push_back(text.substr(begin, i - begin));
    }
    return words;
}

std::string joinWords(std::span<const std::string_view> words)
{
    std::string text;
    for (std::string_view word : words) {
        if (!text.empty())
            text += ' ';
        text += word;
    }
    return text;
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string shown(std::string_view text)
{
    return text.size() <= ShownLength ? std::string(text) : std::string(text.substr(0, ShownLength)) + "...";
}

} // namespace vrnchess
