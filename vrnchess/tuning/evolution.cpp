#include "vrnchess/board/random.h"
#include "vrnchess/tuning/concurrent_pairings.h"
#include "vrnchess/tuning/evolution_progress.h"
#include "vrnchess/tuning/evolution_saves.h"
#include "vrnchess/tuning/population_file.h"
#include "vrnchess/tuning/kept_file.h"
#include "vrnchess/tuning/population.h"
#include "vrnchess/tuning/replacement_rule.h"
#include "vrnchess/tuning/standard_file.h"
#include "vrnchess/tuning/standard_record.h"
#include "vrnchess/tuning/test_and_tune.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <random>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace vrnchess {

namespace {

// A run on several cores must not repeat another started in the same
// second: the clock is mixed with whatever the system offers as entropy.
std::uint32_t freshRunSeed()
{
    std::uint32_t entropy = 0;
    try {
        std::random_device device;
        entropy = device();
    } catch (const std::exception&) {
    }
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t>(std::time(nullptr)) ^ entropy ^ static_cast<std::uint32_t>(ticks) ^
           static_cast<std::uint32_t>(ticks >> 32) ^ (static_cast<std::uint32_t>(::getpid()) * 2654435761u);
}

} // namespace

int TestAndTune::playPairing(int i, int j, const EvaluationParameters& first, const EvaluationParameters& second)
{
    engine1 = std::make_unique<Engine>(line, first);
    engine2 = std::make_unique<Engine>(line, second);
    engine1Wins = engine2Wins = 0;

    std::ofstream recordFile;
    if (recordStream == nullptr)
        recordFile.open(filePath(EvolutionRecordFile), std::ios::app);
    std::ostream& record = recordStream != nullptr ? *recordStream : recordFile;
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
    record.flush();
    if (recordStream == nullptr) {
        reportRecordFault(recordFile);
        recordFile.close();
    }

    engine1.reset();
    engine2.reset();
    // A game stopped at the move limit counts as a draw.
    return engine1Wins - engine2Wins;
}

void TestAndTune::reportRecordFault(const std::ostream& record)
{
    if (recordFaultReported || record.good())
        return;
    recordFaultReported = true;
    std::fprintf(console, "\nCannot write %s; the games go on without it.\n", filePath(EvolutionRecordFile).c_str());
    std::fflush(console);
}

void TestAndTune::runEvolution(int generations)
{
    gameCounter = 0;
    const bool atOnce = cores > 1 || seed.has_value();
    const std::uint32_t runSeed = seed ? *seed : atOnce ? freshRunSeed() : static_cast<std::uint32_t>(std::time(nullptr));
    line.random.seed(runSeed);
    StandardFile standard(filePath(EvolutionStandardRecordFile), std::ios::app);
    StandardRecord standardGames("vrnchess evolution", "", "");
    standardGames.output = &standard.stream();
    standardRecord = &standardGames;
    standard.reportFault(console);
    EvolutionSaves saves(*this);

    const auto population = std::make_unique<Members>();
    PopulationText read;
    int resumeIndex = readPopulationFile(filePath(PopulationFile), *population, &read);
    const bool notAPopulation = resumeIndex != -1 && !read.isPopulation();
    if (resumeIndex == -1 || notAPopulation) {
        // A file is there but could not be read whole (no read permission,
        // cut short, not a population at all): it may hold days of tuning,
        // so it is moved aside before the fresh population takes its name.
        const std::string path = filePath(PopulationFile);
        std::error_code error;
        const bool existed =
            std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
        if (existed) {
            const std::string kept = keepDamagedFile(path, std::time(nullptr));
            const std::string why = notAPopulation ? " is not a population (" + read.fault() + ")" : " could not be read whole";
            if (kept.empty()) {
                std::fprintf(console, "%s%s, nor moved aside: the tuner stops rather than replace it\n", path.c_str(),
                             why.c_str());
                std::fflush(console);
                standardRecord = nullptr;
                return;
            }
            std::fprintf(console, "%s%s: kept as %s, a fresh population replaces it\n", path.c_str(), why.c_str(),
                         kept.c_str());
            std::fflush(console);
        }
        // No complete population file: a fresh population, whatever a short
        // file held. The last member keeps the default weights.
        population->sets[PopulationSize - 1] = EvaluationParameters();
        for (int k = 0; k < PopulationSize - 1; ++k)
            population->sets[k].randomize(line.random);
        saves.savePopulation(0, *population);
        saves.writeStatistics(*population);
        resumeIndex = 0;
    }

    if (generations >= 1) {
        EvolutionProgress shown(progress, generations, resumeIndex);
        if (atOnce) {
            playGenerationsAtOnce(*this, *population, resumeIndex, generations, runSeed, saves, standard, shown);
        } else {
            for (int generation = 1; generation <= generations; ++generation) {
                while (resumeIndex < PairingsPerGeneration) {
                    const int i = resumeIndex;
                    // The file names the pairing about to be played, so an
                    // interrupted run replays it.
                    saves.savePopulation(i, *population);
                    const int j = drawOpponent(i, line.random);
                    const int outcome = pairingPlayer(*this, i, j, population->sets[i], population->sets[j]);
                    applyReplacement(outcome, i, j, *population, line.random);
                    standard.reportFault(console);
                    resumeIndex = i + 1;
                    shown.pairingDone(i, generation);
                }
                std::reverse(population->sets.begin(), population->sets.end());
                resumeIndex = 0;
                saves.savePopulation(0, *population);
                saves.writeStatistics(*population);
            }
        }
    }
    // Nothing that can still be saved is left behind.
    saves.finish(resumeIndex, *population);
    standardRecord = nullptr;
}

} // namespace vrnchess
