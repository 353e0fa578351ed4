#include "vrnchess/console/word_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vrnchess {

// The state the console's thread shares with the thread that reads ahead.
// Shared ownership: should the reader go while a read is still blocked on
// the stream (the program is ending), the thread keeps what it touches.
struct WordReader::Watcher {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lastWords;
    std::deque<Word> queued;    // read ahead, not yet taken; end of input as a word without text
    bool reading = false;       // a read is under way on the thread, or is to start
    bool ahead = false;         // a think is watched: read on after this word
    bool finished = false;      // end of input or a last word was read: no more reading ahead
    std::atomic<bool>* stop = nullptr;
    bool quit = false;
    std::thread thread;
};

WordReader::WordReader(std::FILE* stream, Mode mode, std::vector<std::string> lastWords) : input(stream)
{
    if (mode == ReadsDuringThink) {
        watcher = std::make_shared<Watcher>();
        watcher->lastWords = std::move(lastWords);
    }
}

WordReader::~WordReader()
{
    if (!watcher || !watcher->thread.joinable())
        return;
    std::unique_lock lock(watcher->mutex);
    if (watcher->reading) {
        // Blocked on the stream with the program ending: let it be.
        lock.unlock();
        watcher->thread.detach();
        return;
    }
    watcher->quit = true;
    lock.unlock();
    watcher->changed.notify_all();
    watcher->thread.join();
}

WordReader::Word WordReader::readFromStream(std::FILE* input)
{
    int c;
    do
        c = std::fgetc(input);
    while (c != EOF && std::isspace(c));
    if (c == EOF)
        return {};
    std::string word;
    while (c != EOF && !std::isspace(c)) {
        if (word.size() < MaxWordLength)
            word += static_cast<char>(c);
        c = std::fgetc(input);
    }
    return {std::move(word), c == EOF || c == '\n'};
}

std::optional<std::string> WordReader::readWord()
{
    if (pending) {
        std::optional<std::string> word = std::move(pending);
        pending.reset();
        return word;
    }
    if (watcher) {
        std::unique_lock lock(watcher->mutex);
        watcher->changed.wait(lock, [&] { return !watcher->queued.empty() || !watcher->reading; });
        if (!watcher->queued.empty()) {
            Word word = std::move(watcher->queued.front());
            watcher->queued.pop_front();
            lastEndedLine = word.endedLine;
            return std::move(word.text);
        }
    }
    Word word = readFromStream(input);
    lastEndedLine = word.endedLine;
    return std::move(word.text);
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

std::string WordReader::readRestOfLine()
{
    std::string line;
    auto append = [&line](const std::string& text) {
        if (!line.empty())
            line += ' ';
        line += text;
    };
    // A word left unread by readInteger is the start of the rest.
    if (pending) {
        append(*pending);
        pending.reset();
    }
    if (watcher) {
        // The rest of the line may have been read ahead, word by word.
        std::unique_lock lock(watcher->mutex);
        while (!lastEndedLine) {
            watcher->changed.wait(lock, [&] { return !watcher->queued.empty() || !watcher->reading; });
            if (watcher->queued.empty() || !watcher->queued.front().text)
                break;
            Word word = std::move(watcher->queued.front());
            watcher->queued.pop_front();
            append(*word.text);
            lastEndedLine = word.endedLine;
        }
        if (!lastEndedLine && !watcher->queued.empty())
            lastEndedLine = true; // the end of input is next
    }
    if (!lastEndedLine) {
        if (!line.empty())
            line += ' ';
        for (int c = std::fgetc(input); c != EOF && c != '\n'; c = std::fgetc(input))
            if (line.size() < MaxLineLength)
                line += static_cast<char>(c);
        lastEndedLine = true;
    }
    line.resize(std::min(line.size(), MaxLineLength));
    // Words one blank apart, as they come when read ahead one by one.
    std::string rest;
    for (const char c : line) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            rest += c;
        else if (!rest.empty() && rest.back() != ' ')
            rest += ' ';
    }
    if (!rest.empty() && rest.back() == ' ')
        rest.pop_back();
    return rest;
}

void WordReader::watchForStop(std::atomic<bool>* stop)
{
    if (!watcher)
        return;
    std::unique_lock lock(watcher->mutex);
    watcher->stop = stop;
    watcher->ahead = stop != nullptr && !watcher->finished;
    if (!watcher->ahead || watcher->reading)
        return;
    watcher->reading = true;
    if (watcher->thread.joinable()) {
        lock.unlock();
        watcher->changed.notify_all();
        return;
    }
    watcher->thread = std::thread([stream = input, shared = watcher] {
        std::unique_lock guard(shared->mutex);
        for (;;) {
            shared->changed.wait(guard, [&] { return shared->quit || shared->reading; });
            if (shared->quit)
                return;
            guard.unlock();
            Word word = readFromStream(stream);
            guard.lock();
            if (word.text == StopWord && shared->stop) {
                shared->stop->store(true);
            } else {
                const auto& last = shared->lastWords;
                if (!word.text || std::find(last.begin(), last.end(), *word.text) != last.end())
                    shared->finished = true;
                shared->queued.push_back(std::move(word));
            }
            shared->reading = shared->ahead && !shared->finished;
            shared->changed.notify_all();
        }
    });
}

} // namespace vrnchess
