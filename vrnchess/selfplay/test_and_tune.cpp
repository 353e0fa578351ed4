#include "vrnchess/selfplay/test_and_tune.h"

#include "vrnchess/selfplay/ordered_runner.h"
#include "vrnchess/selfplay/pgn_record.h"
#include "vrnchess/selfplay/population_file.h"
#include "vrnchess/selfplay/standard_file.h"
#include "vrnchess/selfplay/standard_record.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vrnchess {

std::string TestAndTune::filePath(const char* name) const
{
    if (folder.empty())
        return name;
    return folder + "/" + name;
}

int TestAndTune::loadPopulation(Members& population)
{
    return readPopulationFile(filePath(PopulationFile), population);
}

bool TestAndTune::savePopulation(int resumeIndex, const Members& population)
{
    return writePopulationFile(filePath(PopulationFile), resumeIndex, population);
}

namespace {

// What a game of the test match leaves for its commit.
struct TestGame {
    std::string record;
    std::string standard;
    int engine1Wins = 0;
    int engine2Wins = 0;
    MatchStatistics standardScore;
};

} // namespace

void TestAndTune::runTest(int games)
{
    // A count below zero would show as a negative number of draws.
    if (games < 0)
        games = 0;
    // Without a population file the average is the default set.
    EvaluationParameters average;
    {
        const auto population = std::make_unique<Members>();
        loadPopulation(*population);
        average = EvaluationParameters::averageOf(population->view());
    }
    const EvaluationParameters defaults;
    engine1Wins = engine2Wins = 0;

    std::ofstream record(filePath(TestRecordFile), std::ios::trunc);
    StandardFile standard(filePath(TestStandardRecordFile), std::ios::trunc);
    StandardRecord standardGames("vrnchess test match", "Population average", "Default weights");
    standard.reportFault(console);

    GameVariant variant;
    variant.kind = GameVariant::Test;
    variant.limits = testLimits;
    variant.clearHashTables = true;
    variant.engine1Label = "Engine 1";
    variant.engine2Label = "Engine 2";

    // A player per slot, its two Engines built in the slot's line for its
    // first game and kept, as a match of one game after the other keeps them.
    OrderedRun<TestGame> run;
    run.jobs = games;
    run.threads = cores > 1 && games > 1 ? std::min(cores, games) : 1;
    run.console = console;
    run.line = &line;
    run.noThreads = [this] {
        std::fputs("\nCannot play games at once here; they are played one after the other.\n", console);
    };
    std::vector<std::unique_ptr<TestAndTune>> players(static_cast<std::size_t>(run.threads));
    run.play = [&](int job, RunnerSlot& slot) {
        const int round = job + 1;
        // Games at once may start in the same second.
        if (slot.atOnce)
            slot.line.random.gameSeedOffset = static_cast<std::uint32_t>(round) * SeedSpacing;
        std::unique_ptr<TestAndTune>& player = players[static_cast<std::size_t>(slot.index)];
        if (!player) {
            player = std::make_unique<TestAndTune>(slot.line);
            player->moveLimit = moveLimit;
            player->engine1 = std::make_unique<Engine>(slot.line, average);
            player->engine2 = std::make_unique<Engine>(slot.line, defaults);
        }
        player->console = slot.console;
        player->engine1Wins = player->engine2Wins = 0;
        StandardRecord standardGame(standardGames.event, standardGames.engine1Name, standardGames.engine2Name);
        std::ostringstream standardText;
        standardGame.output = &standardText;
        player->standardRecord = &standardGame;
        std::ostringstream recordText;
        // Engine 1 has White in the odd games, as the colours alternate from game 1.
        player->playSelfPlayGame(round, round % 2 == 1, variant, recordText);
        player->standardRecord = nullptr;
        return TestGame{recordText.str(), standardText.str(), player->engine1Wins, player->engine2Wins,
                        standardGame.score};
    };
    run.commit = [&](int, TestGame& game) {
        record << game.record;
        record.flush();
        standard.stream() << game.standard;
        standard.reportFault(console);
        engine1Wins += game.engine1Wins;
        engine2Wins += game.engine2Wins;
        standardGames.score.wins += game.standardScore.wins;
        standardGames.score.losses += game.standardScore.losses;
        standardGames.score.draws += game.standardScore.draws;
        return true;
    };
    runInOrder(run);

    // Games stopped at the move limit count as draws.
    const int draws = games - engine1Wins - engine2Wins;
    writeTestSummary(record, engine1Wins, engine2Wins, draws);
    record.close();
    // The score of the standard records, which is the summary's unless a
    // game stopped at the move limit ended in mate or stalemate on the board.
    standard.stream() << matchComment(standardGames.score, standardGames.engine1Name, standardGames.engine2Name)
                      << '\n';
    standard.reportFault(console);
}

} // namespace vrnchess
