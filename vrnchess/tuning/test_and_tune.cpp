#include "vrnchess/tuning/test_and_tune.h"

#include "vrnchess/tuning/concurrent_test_games.h"
#include "vrnchess/tuning/pgn_record.h"
#include "vrnchess/tuning/population_file.h"
#include "vrnchess/tuning/standard_file.h"
#include "vrnchess/tuning/standard_record.h"

#include <fstream>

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
    const bool atOnce = cores > 1 && games > 1;
    if (!atOnce) {
        engine1 = std::make_unique<Engine>(line, average);
        engine2 = std::make_unique<Engine>(line, defaults);
    }
    engine1Wins = engine2Wins = 0;

    std::ofstream record(filePath(TestRecordFile), std::ios::trunc);
    StandardFile standard(filePath(TestStandardRecordFile), std::ios::trunc);
    StandardRecord standardGames("vrnchess test match", "Population average", "Default weights");
    standardGames.output = &standard.stream();
    standard.reportFault(console);

    GameVariant variant;
    variant.kind = GameVariant::Test;
    variant.limits = testLimits;
    variant.clearHashTables = true;
    variant.engine1Label = "Engine 1";
    variant.engine2Label = "Engine 2";
    if (!atOnce || !playTestGamesAtOnce(*this, games, average, defaults, variant, record, standard, standardGames)) {
        if (atOnce)
            std::fputs("\nCannot play games at once here; they are played one after the other.\n", console);
        if (!engine1) {
            engine1 = std::make_unique<Engine>(line, average);
            engine2 = std::make_unique<Engine>(line, defaults);
        }
        standardRecord = &standardGames;
        bool engine1White = true;
        for (int game = 1; game <= games; ++game) {
            playSelfPlayGame(game, engine1White, variant, record);
            standard.reportFault(console);
            engine1White = !engine1White;
        }
        standardRecord = nullptr;
    }
    // Games stopped at the move limit count as draws.
    const int draws = games - engine1Wins - engine2Wins;
    writeTestSummary(record, engine1Wins, engine2Wins, draws);
    record.close();
    // The score of the standard records, which is the summary's unless a
    // game stopped at the move limit ended in mate or stalemate on the board.
    standard.stream() << matchComment(standardGames.score, standardGames.engine1Name, standardGames.engine2Name)
                      << '\n';
    standard.reportFault(console);
    engine1.reset();
    engine2.reset();
}

} // namespace vrnchess
