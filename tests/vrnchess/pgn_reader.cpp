/*
 * Splits PGN text into games with a single cursor that moves from token to token. A tag opens a
 * new game when there is none yet or when the current one already has movetext; otherwise it joins
 * the current game's tags. Movetext is sorted into comments, terminations, move numbers and moves,
 * with the count of plies deciding which number is due. Games are appended to the caller's vector,
 * and those read before an error stay in it.
 */
#include "pgn_reader.h"

#include <cctype>

namespace vrnchess::testing_support {

namespace {

bool isTermination(const std::string& token)
{
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// Empty text is not a number, so a token that begins with a dot skips the number check and is
// later refused for its dot.
bool allDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

bool readPgn(const std::string& text, std::vector<PgnGame>& games, std::string& error)
{
    size_t pos = 0;
    // The cast matters: std::isspace is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    const auto skipSpace = [&] {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
    };
    // Points into games, whose elements may move when the vector grows. It is therefore set again
    // straight after each emplace_back.
    PgnGame* game = nullptr;
    bool inMoves = false;
    int plies = 0; // of the current game, to check the move numbers
    for (skipSpace(); pos < text.size(); skipSpace()) {
        if (text[pos] == '[') {
            if (!game || inMoves) {
                games.emplace_back();
                game = &games.back();
                inMoves = false;
                plies = 0;
            }
            const size_t end = text.find(']', pos);
            const size_t quote = text.find('"', pos);
            // The opening quote must come before the closing bracket; otherwise the quote found
            // would belong to a later tag.
            if (end == std::string::npos || quote == std::string::npos || quote > end) {
                error = "bad tag at " + std::to_string(pos);
                return false;
            }
            std::string name = text.substr(pos + 1, quote - pos - 1);
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            const size_t close = text.find('"', quote + 1);
            if (close == std::string::npos || close > end || name.empty()) {
                error = "bad tag at " + std::to_string(pos);
                return false;
            }
            game->tags.emplace_back(name, text.substr(quote + 1, close - quote - 1));
            pos = end + 1;
            continue;
        }
        if (!game) {
            error = "movetext before any tag";
            return false;
        }
        // Set for comments as well as moves, so a tag that follows a brace comment starts a new
        // game.
        inMoves = true;
        if (text[pos] == '{') {
            const size_t end = text.find('}', pos);
            if (end == std::string::npos) {
                error = "unclosed comment";
                return false;
            }
            pos = end + 1;
            continue;
        }
        size_t end = pos;
        // A brace or bracket ends a token without a space, so "e4{good}" gives the move e4 and
        // leaves the comment for the next round.
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '{'
               && text[end] != '[')
            ++end;
        std::string token = text.substr(pos, end - pos);
        pos = end;
        if (isTermination(token)) {
            game->termination = token;
            continue;
        }
        // A move number, possibly glued to its move ("1.e4").
        const size_t dot = token.find('.');
        if (dot != std::string::npos && allDigits(token.substr(0, dot))) {
            const int number = std::stoi(token.substr(0, dot));
            size_t after = dot;
            while (after < token.size() && token[after] == '.')
                ++after;
            // Three dots announce a Black move. After three plies the due number is 3 / 2 + 1 = 2
            // and the ply count is odd, so "2..." fits while "2." is refused.
            const bool blackNumber = after - dot == 3;
            const int expected = plies / 2 + 1;
            if (number != expected || blackNumber != (plies % 2 == 1)) {
                error = "move number " + token + " where " + std::to_string(expected) + " was due";
                return false;
            }
            token = token.substr(after);
            // A number standing alone adds no ply; its move arrives as the next token.
            if (token.empty())
                continue;
        }
        // The hyphen lets castling through. Marks such as "!" or "$" and variation brackets are
        // refused, so a caller gets bare moves.
        for (char c : token)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '=' && c != '+' && c != '#' && c != '-') {
                error = "not a move: " + token;
                return false;
            }
        game->moves.push_back(token);
        ++plies;
    }
    return true;
}

} // namespace vrnchess::testing_support
