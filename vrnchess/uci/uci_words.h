#pragma once

#include <cstddef>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vrnchess {

// Characters kept of one input line. A game of the longest length the board
// holds fits many times over; a longer line is read to its end and refused.
constexpr std::size_t MaxLineLength = 1 << 16;

enum class LineRead { Line, TooLong, End };

// The next line of `input` into `line`, without its end. A line past
// MaxLineLength is consumed whole and comes back cut, as TooLong.
LineRead readLine(std::istream& input, std::string& line);

// The words of `text`, split at white space; views into `text`.
std::vector<std::string_view> splitWords(std::string_view text);

// `words` joined with single blanks.
std::string joinWords(std::span<const std::string_view> words);

// `text` in lower case, as the protocol compares names and values.
std::string lowered(std::string_view text);

// A word of the input as a message quotes it: cut to a length that keeps
// the message readable whatever was sent.
std::string shown(std::string_view text);

} // namespace vrnchess
