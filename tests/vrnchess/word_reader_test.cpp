// The console's word reader: words, bounded length, and integers that are
// exactly an optional sign and digits.
#include "vrnchess/console/word_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vrnchess {
namespace {

// Every case word is followed by " next", so the reads after readInteger show how much it
// consumed: an accepted number is gone and "next" comes at once, while a refused word must first
// come back whole from readWord. A refusal therefore has to leave all of the word, not just the
// part after a sign or a leading digit, as "+-7" and "7x" check.
TEST(WordReader, AnIntegerIsASignAndDigitsAndAnythingElseStaysUnread)
{
    struct Case {
        const char* word;
        std::optional<int> value;
    };
    // 2147483647 is the largest 32-bit int and is accepted; one more, 2147483648, gives no value
    // and stays readable as a word instead of wrapping or being clamped.
    const Case cases[] = {
        {"7", 7},         {"+7", 7},           {"-7", -7},          {"0", 0},
        {"+-7", {}},      {"-+7", {}},         {"+", {}},           {"-", {}},
        {"7x", {}},       {"x7", {}},          {"2147483647", 2147483647},
        {"2147483648", {}}, {"99999999999", {}},
    };
    for (const Case& c : cases) {
        std::string text = std::string(c.word) + " next";
        // The stream reads straight from the string's buffer, so the string must outlive it. The
        // size leaves out the terminating NUL, which puts end of input right after "next".
        std::FILE* stream = fmemopen(text.data(), text.size(), "r");
        ASSERT_NE(stream, nullptr);
        WordReader reader(stream);
        EXPECT_EQ(reader.readInteger(), c.value) << c.word;
        if (!c.value) {
            EXPECT_EQ(reader.readWord(), std::string(c.word));
        }
        EXPECT_EQ(reader.readWord(), std::string("next")) << c.word;
        EXPECT_EQ(reader.readWord(), std::nullopt) << c.word;
        std::fclose(stream);
    }
}

TEST(WordReader, RestOfLineIsWhatFollowsTheLastWordOnItsLine)
{
    struct Case {
        const char* text;
        const char* rest;   // after the first word
        const char* after;  // the word read next
    };
    // Blanks around the rest are dropped and each run inside it becomes one space: "  a \t b\r"
    // gives "a b". The line end is consumed too, so the following readWord starts on the next
    // line.
    const Case cases[] = {
        {"setboard 8/8/8 w - -  \nnext", "8/8/8 w - -", "next"},
        {"setboard\nnext", "", "next"},
        {"setboard   \t\nnext", "", "next"},
        {"setboard", "", nullptr},
        {"setboard  a \t b\r\n next", "a b", "next"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::FILE* stream = fmemopen(text.data(), text.size(), "r");
        ASSERT_NE(stream, nullptr);
        WordReader reader(stream);
        EXPECT_EQ(reader.readWord(), std::string("setboard"));
        EXPECT_EQ(reader.readRestOfLine(), c.rest) << c.text;
        EXPECT_EQ(reader.readWord(), c.after ? std::optional<std::string>(c.after) : std::nullopt) << c.text;
        std::fclose(stream);
    }
    // A word left unread by readInteger starts the rest of its line.
    std::string text = "st abc def\nnext";
    std::FILE* stream = fmemopen(text.data(), text.size(), "r");
    WordReader reader(stream);
    EXPECT_EQ(reader.readWord(), std::string("st"));
    EXPECT_EQ(reader.readInteger(), std::nullopt);
    EXPECT_EQ(reader.readRestOfLine(), "abc def");
    EXPECT_EQ(reader.readWord(), std::string("next"));
    std::fclose(stream);
}

// Polls about once a millisecond, up to 5000 times, so a flag set by another thread is seen soon
// after it changes, and a flag that stays false costs at least five seconds before the result is
// false.
bool becomesTrue(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 5000 && !flag.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag.load();
}

// A think is imitated by handing the reader a flag and later nullptr. Words read in between are
// kept for readWord, except "stop", which sets the flag and vanishes: "e2e4 stop fen" leaves e2e4,
// then fen.
TEST(WordReaderThreads, WatchingAThinkUsesUpStopAndKeepsTheOtherWordsInOrder)
{
    struct Case {
        const char* text;
        bool stops;
        std::vector<std::string> words; // read after the think, up to the end of input
    };
    const Case cases[] = {
        {"stop", true, {}},
        {"e2e4 stop fen", true, {"e2e4", "fen"}},
        {"e2e4\nsetboard 8/8 w - -\nstop\n", true, {"e2e4", "setboard", "8/8", "w", "-", "-"}},
        // Nothing is read ahead past a last word: the stop after it stays unread.
        {"e2e4 xboard stop", false, {"e2e4", "xboard", "stop"}},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::FILE* stream = fmemopen(text.data(), text.size(), "r");
        ASSERT_NE(stream, nullptr);
        WordReader reader(stream, WordReader::ReadsDuringThink, {"xboard"});
        std::atomic<bool> stop{false};
        reader.watchForStop(&stop);
        if (c.stops) {
            EXPECT_TRUE(becomesTrue(stop)) << c.text;
        } else {
            // That something does not happen can't be awaited, so this pause gives a reader that
            // wrongly went past "xboard" time to reach the stop and set the flag.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(stop.load()) << c.text;
        }
        reader.watchForStop(nullptr);
        for (const std::string& word : c.words)
            EXPECT_EQ(reader.readWord(), word) << c.text;
        EXPECT_EQ(reader.readWord(), std::nullopt) << c.text;
        std::fclose(stream);
    }

    // The rest of a line read ahead word by word comes back whole.
    std::string text = "setboard 8/8/8   w - -\nnext";
    std::FILE* stream = fmemopen(text.data(), text.size(), "r");
    WordReader reader(stream, WordReader::ReadsDuringThink);
    // The flag is declared outside any loop because the last part below uses it again; no "stop"
    // occurs in this text, so it is still false there.
    std::atomic<bool> stop{false};
    reader.watchForStop(&stop);
    // This read happens while the watch is still on, so it must deliver the first word whether or
    // not it has been read ahead yet.
    EXPECT_EQ(reader.readWord(), std::string("setboard"));
    reader.watchForStop(nullptr);
    EXPECT_EQ(reader.readRestOfLine(), "8/8/8 w - -");
    EXPECT_EQ(reader.readWord(), std::string("next"));
    std::fclose(stream);

    // Not watched, or without ReadsDuringThink, "stop" is a word like any other.
    std::string plain = "stop";
    std::FILE* plainStream = fmemopen(plain.data(), plain.size(), "r");
    WordReader unwatched(plainStream);
    unwatched.watchForStop(&stop);
    // Gives a reader that wrongly read ahead time to take the word; the readWord below then proves
    // it was neither used up nor lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(stop.load());
    unwatched.watchForStop(nullptr);
    EXPECT_EQ(unwatched.readWord(), std::string("stop"));
    std::fclose(plainStream);
}

} // namespace
} // namespace vrnchess
