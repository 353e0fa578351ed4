#include "vrnchess/console/word_reader.h"

#include <cctype>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vrnchess {

// The state the console's thread shares with the thread that reads ahead.
// Shared ownership: should the reader go while a read is still blocked on
// the stream (the program is ending), the thread keeps what it touches.
struct WordReader::Watcher {
    enum class Read { None, Running, Done };

    std::mutex mutex;
    std::condition_variable changed;
    Read read = Read::None;
    Word result;
    std::atomic<bool>* stop = nullptr;
    bool quit = false;
    std::thread thread;
};

WordReader::WordReader(std::FILE* stream, Mode mode) : input(stream)
{
    if (mode == ReadsDuringThink)
        watcher = std::make_shared<Watcher>();
}

WordReader::~WordReader()
{
    if (!watcher || !watcher->thread.joinable())
        return;
    std::unique_lock lock(watcher->mutex);
    if (watcher->read == Watcher::Read::Running) {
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
        watcher->changed.wait(lock, [&] { return watcher->read != Watcher::Read::Running; });
        if (watcher->read == Watcher::Read::Done) {
            watcher->read = Watcher::Read::None;
            lastEndedLine = watcher->result.endedLine;
            return std::move(watcher->result.text);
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
    // A word left unread by readInteger is the start of the rest.
    if (pending) {
        line = std::move(*pending);
        pending.reset();
    }
    if (!lastEndedLine) {
        if (!line.empty())
            line += ' ';
        for (int c = std::fgetc(input); c != EOF && c != '\n'; c = std::fgetc(input))
            if (line.size() < MaxLineLength)
                line += static_cast<char>(c);
        lastEndedLine = true;
    }
    const size_t first = line.find_first_not_of(" \t\r\f\v");
    if (first == std::string::npos)
        return {};
    const size_t last = line.find_last_not_of(" \t\r\f\v");
    return line.substr(first, last - first + 1);
}

void WordReader::watchForStop(std::atomic<bool>* stop)
{
    if (!watcher)
        return;
    std::unique_lock lock(watcher->mutex);
    watcher->stop = stop;
    // Only one word is read ahead, and only when none is waiting already.
    if (!stop || pending || watcher->read != Watcher::Read::None)
        return;
    watcher->read = Watcher::Read::Running;
    if (!watcher->thread.joinable()) {
        watcher->thread = std::thread([stream = input, shared = watcher] {
            std::unique_lock guard(shared->mutex);
            for (;;) {
                shared->changed.wait(guard, [&] { return shared->quit || shared->read == Watcher::Read::Running; });
                if (shared->quit)
                    return;
                guard.unlock();
                Word word = readFromStream(stream);
                guard.lock();
                if (word.text == StopWord && shared->stop) {
                    shared->stop->store(true);
                    shared->read = Watcher::Read::None;
                } else {
                    shared->result = std::move(word);
                    shared->read = Watcher::Read::Done;
                }
                shared->changed.notify_all();
            }
        });
        return;
    }
    lock.unlock();
    watcher->changed.notify_all();
}

} // namespace vrnchess
