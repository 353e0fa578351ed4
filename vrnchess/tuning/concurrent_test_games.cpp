#include "vrnchess/tuning/concurrent_test_games.h"

#include "vrnchess/engine/engine.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace vrnchess {

namespace {

// Games one after the other start seconds apart and so from different seeds;
// games started at once may share a second. Spacing the game numbers'
// offsets by a large odd constant keeps two games from the same seed unless
// their start times differ by an unlikely 2^32-periodic amount.
constexpr std::uint32_t SeedSpacing = 2654435761u;

// What a finished game leaves for the main thread to pass on.
struct FinishedGame {
    std::string console;
    std::string record;
    std::string standard;
    int engine1Wins = 0;
    int engine2Wins = 0;
    MatchStatistics standardScore;
    bool done = false;
};

// The text written to `buffer` since `start`; `start` moves past it.
std::string takeNewText(std::FILE* buffer, long& start)
{
    std::string text;
    std::fflush(buffer);
    if (std::fseek(buffer, start, SEEK_SET) == 0) {
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, buffer)) > 0)
            text.append(chunk, n);
    }
    // Writing after reading needs a seek in between.
    std::fseek(buffer, 0, SEEK_END);
    start = std::ftell(buffer);
    return text;
}

class GameQueue {
public:
    GameQueue(TestAndTune& owner, int count, const EvaluationParameters& engine1Weights,
              const EvaluationParameters& engine2Weights, const GameVariant& gameVariant,
              const StandardRecord& standardNames)
        : match(owner), games(count), average(engine1Weights), defaults(engine2Weights), variant(gameVariant),
          names(standardNames)
    {
    }

    // A thread's loop: the next unplayed game until none is left, all in
    // one line of play, whose history carries from one game to the next.
    void work(std::FILE* consoleBuffer)
    {
        PlayContext line;
        long consoleStart = std::ftell(consoleBuffer);
        for (;;) {
            int index;
            {
                const std::lock_guard<std::mutex> hold(lock);
                if (next == static_cast<int>(games.size()))
                    return;
                index = next++;
            }
            FinishedGame game = play(index + 1, consoleBuffer, line);
            game.console = takeNewText(consoleBuffer, consoleStart);
            {
                const std::lock_guard<std::mutex> hold(lock);
                games[index] = std::move(game);
                games[index].done = true;
            }
            finished.notify_all();
        }
    }

    // Game `index` once it is over, its texts handed over.
    FinishedGame take(int index)
    {
        std::unique_lock<std::mutex> hold(lock);
        finished.wait(hold, [&] { return games[index].done; });
        return std::move(games[index]);
    }

private:
    FinishedGame play(int round, std::FILE* consoleBuffer, PlayContext& line)
    {
        line.random.clockSeedOffset = static_cast<std::uint32_t>(round) * SeedSpacing;
        TestAndTune player(line);
        player.console = consoleBuffer;
        player.moveLimit = match.moveLimit;
        player.testLimits = match.testLimits;
        player.engine1 = std::make_unique<Engine>(line, average);
        player.engine2 = std::make_unique<Engine>(line, defaults);
        StandardRecord standardGame(names.event, names.engine1Name, names.engine2Name);
        std::ostringstream standardText;
        standardGame.output = &standardText;
        player.standardRecord = &standardGame;
        std::ostringstream recordText;

        // Engine 1 has White in the odd games, as the colours alternate from game 1.
        player.playSelfPlayGame(round, round % 2 == 1, variant, recordText);

        FinishedGame game;
        game.record = recordText.str();
        game.standard = standardText.str();
        game.engine1Wins = player.engine1Wins;
        game.engine2Wins = player.engine2Wins;
        game.standardScore = standardGame.score;
        return game;
    }

    TestAndTune& match;
    std::mutex lock;
    std::condition_variable finished;
    std::vector<FinishedGame> games;
    int next = 0;
    const EvaluationParameters& average;
    const EvaluationParameters& defaults;
    const GameVariant& variant;
    const StandardRecord& names;
};

} // namespace

bool playTestGamesAtOnce(TestAndTune& match, int games, const EvaluationParameters& average,
                         const EvaluationParameters& defaults, const GameVariant& variant, std::ostream& record,
                         StandardFile& standard, StandardRecord& standardGames)
{
    const int threads = match.cores < games ? match.cores : games;
    // Each thread gathers its console lines in a file of its own until the
    // game's turn comes to be shown.
    std::vector<std::FILE*> buffers;
    for (int t = 0; t < threads; ++t) {
        std::FILE* buffer = std::tmpfile();
        if (buffer == nullptr)
            break;
        buffers.push_back(buffer);
    }

    GameQueue queue(match, games, average, defaults, variant, standardGames);
    std::vector<std::thread> workers;
    for (std::FILE* buffer : buffers) {
        try {
            workers.emplace_back([&queue, buffer] { queue.work(buffer); });
        } catch (const std::system_error&) {
            break;
        }
    }
    if (workers.empty()) {
        for (std::FILE* buffer : buffers)
            std::fclose(buffer);
        return false;
    }

    for (int index = 0; index < games; ++index) {
        const FinishedGame game = queue.take(index);
        std::fwrite(game.console.data(), 1, game.console.size(), match.console);
        std::fflush(match.console);
        record << game.record;
        record.flush();
        standard.stream() << game.standard;
        standard.reportFault(match.console);
        match.engine1Wins += game.engine1Wins;
        match.engine2Wins += game.engine2Wins;
        standardGames.score.wins += game.standardScore.wins;
        standardGames.score.losses += game.standardScore.losses;
        standardGames.score.draws += game.standardScore.draws;
    }
    for (std::thread& worker : workers)
        worker.join();
    for (std::FILE* buffer : buffers)
        std::fclose(buffer);
    return true;
}

} // namespace vrnchess
