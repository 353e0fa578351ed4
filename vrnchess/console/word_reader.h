#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vrnchess {

// Whitespace-separated words from a stream, each bounded to MaxWordLength
// characters: a longer word is consumed whole and its tail dropped, so it
// still counts as one word.
//
// A reader made with ReadsDuringThink can be told to watch a think: while
// the think runs it reads on a thread of its own, so that "stop" typed then
// sets the think's stop flag (and is used up). The other words read
// meanwhile wait, in order, for the next readWord, exactly as if they had
// been read then; with nothing typed the stream is read as it always was.
// Nothing is read ahead past a word of `lastWords`, which hand the input
// over to another reader or end the program.
class WordReader {
public:
    static constexpr size_t MaxWordLength = 255;
    static constexpr size_t MaxLineLength = 255;
    static constexpr const char* StopWord = "stop";

    enum Mode { OnItsOwnThread, ReadsDuringThink };

    explicit WordReader(std::FILE* stream, Mode mode = OnItsOwnThread, std::vector<std::string> lastWords = {});
    ~WordReader();
    WordReader(const WordReader&) = delete;
    WordReader& operator=(const WordReader&) = delete;

    // The next word, or nothing at end of input.
    std::optional<std::string> readWord();
    // The next word when it is an integer; otherwise the word stays unread.
    std::optional<int> readInteger();
    // What is left of the line of the word last read, its words one blank
    // apart (empty when that word ended its line), bounded to MaxLineLength
    // characters.
    std::string readRestOfLine();

    // With a flag: a think is running that the flag stops; with nullptr: it
    // is over. Does nothing in the OnItsOwnThread mode.
    void watchForStop(std::atomic<bool>* stop);

private:
    struct Word {
        std::optional<std::string> text;
        bool endedLine = true; // the character after it was a line end, or there was none
    };
    struct Watcher;

    static Word readFromStream(std::FILE* input);

    std::FILE* input;
    std::optional<std::string> pending;
    bool lastEndedLine = true;
    std::shared_ptr<Watcher> watcher;
};

} // namespace vrnchess
