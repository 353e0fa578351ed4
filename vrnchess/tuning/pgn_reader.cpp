/*
 * Reads PGN from a character stream in two layers. token() drops comments and variations and
 * yields single words or whole tags; next() replays the words on a board until a game with a
 * usable result is complete. A game that cannot be used is still read through to its end and
 * counted, and the same call goes on with the one after it. The only token read too far, a tag of
 * the following game, waits in pending between calls.
 */
#include "vrnchess/tuning/pgn_reader.h"

#include "vrnchess/movegen/move_from_standard_text.h"
#include "vrnchess/movegen/move_from_text.h"

#include <cctype>

namespace vrnchess {

namespace {

constexpr const char* StartPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

bool isTermination(const std::string& word)
{
    return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*";
}

// "12." "12..." "12" or "..." on its own.
bool isMoveNumber(const std::string& word)
{
    // Either part may be missing, so "..." passes, while "1-0" stops at the dash and is left to be
    // a termination.
    std::size_t i = 0;
    while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])))
        ++i;
    while (i < word.size() && word[i] == '.')
        ++i;
    return i == word.size();
}

GameResult resultOf(const std::string& word)
{
    // Whatever is not a win becomes a draw, so "*" has to be sorted out before this is called, as
    // next() does.
    return word == "1-0" ? GameResult::WhiteWins : word == "0-1" ? GameResult::BlackWins : GameResult::Draw;
}

// The value of a tag line "[Name "Value"]" when its name is `name`.
bool tagValue(const std::string& line, const char* name, std::string& value)
{
    const std::string prefix = std::string("[") + name + " \"";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    // Searching from the back keeps quotes that belong to the value. An end inside the prefix
    // means that the quote found is the opening one and the value was not closed.
    const std::size_t end = line.rfind('"');
    if (end == std::string::npos || end < prefix.size())
        return false;
    value = line.substr(prefix.size(), end - prefix.size());
    return true;
}

} // namespace

std::string PgnReader::token()
{
    std::string word;
    int depth = 0; // of variations
    for (int c; (c = input.get()) != EOF;) {
        // Comments are handled before the depth is looked at, so a parenthesis inside a comment
        // neither opens nor closes a variation.
        if (c == '{') {
            while ((c = input.get()) != EOF && c != '}') {
            }
        } else if (c == ';' || (c == '%' && word.empty())) {
            while ((c = input.get()) != EOF && c != '\n') {
            }
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A stray ')' is ignored. With a negative depth the next '(' would only bring it back
            // to 0, and that variation's moves would be read as moves of the game.
            if (depth > 0)
                --depth;
        } else if (depth > 0) {
            continue;
        } else if (c == '[') {
            word = "[";
            while ((c = input.get()) != EOF && c != ']') {
                // Quoted text is copied in a loop of its own so that a ']' inside a value does not
                // end the tag. A backslash is dropped and the character after it kept, so an
                // escaped quote does not end the value.
                if (c == '"') {
                    word += '"';
                    while ((c = input.get()) != EOF && c != '"') {
                        if (c == '\\')
                            c = input.get();
                        word += static_cast<char>(c);
                    }
                }
                word += static_cast<char>(c);
            }
            return word + "]";
        } else if (std::isspace(c)) {
            continue;
        } else {
            word += static_cast<char>(c);
            // The delimiter is only peeked at and stays in the stream: "e4{good}" yields "e4", and
            // the next call sees the brace and skips the comment.
            while ((c = input.peek()) != EOF && !std::isspace(c) && c != '{' && c != '(' && c != ')' && c != ';' &&
                   c != '[')
                word += static_cast<char>(input.get());
            return word;
        }
    }
    return word;
}

bool PgnReader::next(ReadGame& game)
{
    Board board;
    // A tag line read past the end of the last game opens this one.
    std::string word = pending;
    pending.clear();
    for (;;) {
        game = ReadGame{};
        // Skipped games count too, so the number in firstProblem is the game's place in the input.
        ++gamesSeen;
        std::string tagResult = "*";
        bool inMoves = false;
        bool legal = true;
        bool started = false;
        if (word.empty())
            word = token();
        for (;; word = token()) {
            if (word.empty()) {
                // Nothing was read for this game, so the input is used up; otherwise the game
                // under way is closed with its Result tag.
                if (!started)
                    return false;
                word = isTermination(tagResult) ? tagResult : "*"; // cut off at the end of the input
            }
            started = true;
            if (word.front() == '[') {
                if (inMoves) {
                    // The tag is set aside and a termination takes its place, so the test below
                    // ends this game: after [Result "1-0"] the word becomes "1-0".
                    pending = word; // the next game's first tag: no termination came
                    word = isTermination(tagResult) ? tagResult : "*";
                } else {
                    std::string value;
                    if (tagValue(word, "FEN", value))
                        game.startFen = value;
                    else if (tagValue(word, "Result", value))
                        tagResult = value;
                    continue;
                }
            }
            if (isTermination(word)) {
                break;
            }
            if (isMoveNumber(word) || word.front() == '$')
                continue;
            // The board is set up at the first move rather than at the FEN tag, when the game's
            // tags have been read and the start is known.
            if (!inMoves) {
                inMoves = true;
                std::string error;
                if (!board.loadFen(game.startFen.empty() ? StartPosition : game.startFen, &error)) {
                    legal = false;
                    if (firstProblem.empty())
                        firstProblem = "game " + std::to_string(gamesSeen) + ": FEN tag: " + error;
                }
            }
            // After a bad FEN or move the rest of the game is still read, because only its
            // termination or the next tag shows where the following game begins.
            if (!legal)
                continue;
            Move move = moveFromStandardText(board, word);
            if (move.isNone())
                move = moveFromText(board, word);
            // The length is tested before the move is made, so a game that goes past the limit is
            // dropped whole and counted with the illegal ones.
            if (move.isNone() || board.historyCount >= MaxGamePlies) {
                legal = false;
                if (firstProblem.empty())
                    firstProblem = "game " + std::to_string(gamesSeen) + ": \"" + word + "\" "
                                   + (move.isNone() ? std::string("is not a legal move there")
                                                    : "comes after " + std::to_string(MaxGamePlies)
                                                          + " plies, the longest game read");
                continue;
            }
            board.makeMove(move);
            game.moves.push_back(move);
        }
        // A decisive or drawn Result tag outranks a "*" after the moves: "*" under [Result "0-1"]
        // counts as a Black win.
        if (word == "*" && tagResult != "*" && isTermination(tagResult))
            word = tagResult;
        if (!legal) {
            ++skippedIllegal;
        } else if (word == "*") {
            ++skippedUnfinished;
        } else {
            game.result = resultOf(word);
            return true;
        }
        // Goes on with the tag read past the skipped game's end; if there was none, the empty word
        // makes the next pass fetch a token.
        word = pending;
        pending.clear();
    }
}

} // namespace vrnchess
