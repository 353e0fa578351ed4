#include "vrnchess/tuning/test_and_tune.h"

#include "vrnchess/tuning/pgn_record.h"
#include "vrnchess/tuning/population_file.h"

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
    {
        // Without a population file the average is the default set.
        const auto population = std::make_unique<Members>();
        loadPopulation(*population);
        const EvaluationParameters average = EvaluationParameters::averageOf(population->view());
        const EvaluationParameters defaults;
        engine1 = std::make_unique<Engine>(average);
        engine2 = std::make_unique<Engine>(defaults);
    }
    engine1Wins = engine2Wins = 0;

    std::ofstream record(filePath(TestRecordFile), std::ios::trunc);
    GameVariant variant;
    variant.kind = GameVariant::Test;
    variant.limits = testLimits;
    variant.clearHashTables = true;
    variant.engine1Label = "Engine 1";
    variant.engine2Label = "Engine 2";
    bool engine1White = true;
    for (int game = 1; game <= games; ++game) {
        playSelfPlayGame(game, engine1White, variant, record);
        engine1White = !engine1White;
    }
    // Games stopped at the move limit count as draws.
    writeTestSummary(record, engine1Wins, engine2Wins, games - engine1Wins - engine2Wins);
    record.close();
    engine1.reset();
    engine2.reset();
}

} // namespace vrnchess
