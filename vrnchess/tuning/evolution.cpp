#include "vrnchess/board/random.h"
#include "vrnchess/tuning/kept_file.h"
#include "vrnchess/tuning/replacement_rule.h"
#include "vrnchess/tuning/standard_file.h"
#include "vrnchess/tuning/standard_record.h"
#include "vrnchess/tuning/test_and_tune.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace vrnchess {

namespace {

// The last position starts no pairing: it has nobody further down.
constexpr int PairingsPerGeneration = PopulationSize - 1;

// A position from i + 1 to 49; i + 1 is twice as likely as each other one.
int drawOpponent(int i)
{
    int r = nextRandom() % (PopulationSize - i);
    if (r > 0)
        --r;
    return i + 1 + r;
}

} // namespace

int TestAndTune::playPairing(int i, int j, const EvaluationParameters& first, const EvaluationParameters& second)
{
    engine1 = std::make_unique<Engine>(first);
    engine2 = std::make_unique<Engine>(second);
    engine1Wins = engine2Wins = 0;

    std::ofstream record(filePath(EvolutionRecordFile), std::ios::app);
    GameVariant variant;
    variant.kind = GameVariant::Evolution;
    variant.limits = evolutionLimits;
    variant.clearHashTables = false;
    variant.engine1Label = "Member " + std::to_string(i + 1);
    variant.engine2Label = "Member " + std::to_string(j + 1);
    if (standardRecord) {
        standardRecord->engine1Name = variant.engine1Label;
        standardRecord->engine2Name = variant.engine2Label;
    }
    for (int round = 1; round <= 2; ++round) {
        const bool engine1White = round == 1;
        variant.whiteMember = engine1White ? i + 1 : j + 1;
        variant.blackMember = engine1White ? j + 1 : i + 1;
        ++gameCounter;
        playSelfPlayGame(round, engine1White, variant, record);
        // A run stopped in the middle of a pairing keeps its finished games.
        record.flush();
    }
    record << "\n\n";
    record.close();

    engine1.reset();
    engine2.reset();
    // A game stopped at the move limit counts as a draw.
    return engine1Wins - engine2Wins;
}

void TestAndTune::runEvolution(int generations)
{
    gameCounter = 0;
    seedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    StandardFile standard(filePath(EvolutionStandardRecordFile), std::ios::app);
    StandardRecord standardGames("vrnchess evolution", "", "");
    standardGames.output = &standard.stream();
    standardRecord = &standardGames;
    standard.reportFault(console);

    const auto population = std::make_unique<Members>();
    int resumeIndex = loadPopulation(*population);
    if (resumeIndex == -1) {
        // A file is there but could not be read whole (no read permission,
        // cut short, not a population at all): it may hold days of tuning,
        // so it is moved aside before the fresh population takes its name.
        const std::string path = filePath(PopulationFile);
        std::error_code error;
        const bool existed =
            std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
        if (existed) {
            const std::string kept = keepDamagedFile(path, std::time(nullptr));
            if (kept.empty()) {
                std::fprintf(console,
                             "%s could not be read whole, nor moved aside: the tuner stops rather than "
                             "replace it\n",
                             path.c_str());
                std::fflush(console);
                return;
            }
            std::fprintf(console, "%s could not be read whole: kept as %s, a fresh population replaces it\n",
                         path.c_str(), kept.c_str());
        }
        // No complete population file: a fresh population, whatever a short
        // file held. The last member keeps the default weights.
        population->sets[PopulationSize - 1] = EvaluationParameters();
        for (int k = 0; k < PopulationSize - 1; ++k)
            population->sets[k].randomize();
        if (!savePopulation(0, *population) && existed)
            std::fprintf(console, "the fresh population could not be saved to %s either\n", path.c_str());
        std::fflush(console);
        writeStatistics(*population);
        resumeIndex = 0;
    }

    for (int generation = 0; generation < generations; ++generation) {
        while (resumeIndex < PairingsPerGeneration) {
            const int i = resumeIndex;
            // The file names the pairing about to be played, so an interrupted
            // run replays it.
            savePopulation(i, *population);
            const int j = drawOpponent(i);
            const int outcome = pairingPlayer(*this, i, j, population->sets[i], population->sets[j]);
            applyReplacement(outcome, i, j, *population);
            standard.reportFault(console);
            resumeIndex = i + 1;
        }
        std::reverse(population->sets.begin(), population->sets.end());
        resumeIndex = 0;
        savePopulation(0, *population);
        writeStatistics(*population);
    }
    standardRecord = nullptr;
}

} // namespace vrnchess
