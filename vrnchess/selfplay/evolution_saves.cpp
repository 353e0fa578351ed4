/*
 * Writes the tuner's population and statistics and remembers what failed, so that a later call can
 * make up for it. The population is written anew by each save, so a flag is enough to mark it
 * unsaved; statistics blocks are appended, so the text of those not yet written is held in memory.
 * The console hears of the first failure in a row and of the recovery, not of each try. Once the
 * games are over, finish repeats whatever is still pending, blocking the caller between tries.
 */
#include "vrnchess/selfplay/evolution_saves.h"

#include "vrnchess/selfplay/population_file.h"
#include "vrnchess/selfplay/record_file.h"
#include "vrnchess/selfplay/statistics_file.h"
#include "vrnchess/selfplay/test_and_tune.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <thread>

namespace vrnchess {

namespace {

void tell(std::FILE* console, const std::string& text)
{
    std::fputs(text.c_str(), console);
    std::fflush(console);
}

const char* WhatToDo = "make room on that disk, or make the folder writable";

} // namespace

EvolutionSaves::EvolutionSaves(TestAndTune& owner) : tuner(owner) {}

void EvolutionSaves::reportPopulationFault(const std::string& reason)
{
    const std::string path = tuner.filePath(PopulationFile);
    std::string text = "\nCannot save " + path + ": " + reason + ".\nThe tuner plays on and saves it again before "
                       "every pairing; " + WhatToDo + ". ";
    // Still -1 while no save of this run has succeeded, when the file cannot be said to hold an
    // earlier state. The index counts from 0 and the message from 1: 11 is told as pairing 12.
    if (lastSavedIndex >= 0)
        text += "Until a save succeeds, the file holds the population as it was before pairing " +
                std::to_string(lastSavedIndex + 1) + " of a generation, and stopping the tuner loses what was played since.\n";
    else
        text += "Until a save succeeds, stopping the tuner loses the population.\n";
    tell(tuner.console, text);
}

bool EvolutionSaves::savePopulation(int resumeIndex, const Members& population)
{
    std::string reason;
    if (writePopulationFile(tuner.filePath(PopulationFile), resumeIndex, population, &reason)) {
        if (!populationSaved)
            tell(tuner.console, "\n" + tuner.filePath(PopulationFile) + " is saved again.\n");
        populationSaved = true;
        lastSavedIndex = resumeIndex;
        return true;
    }
    // Tested before the flag is cleared below, so a run of failures is reported once; the next
    // success sets it again, and a later failure is told anew.
    if (populationSaved)
        reportPopulationFault(reason);
    populationSaved = false;
    return false;
}

bool EvolutionSaves::writeStatistics(const Members& population)
{
    std::ostringstream block;
    writeStatisticsBlock(block, population);
    // The new block joins the kept ones before the write, so blocks reach the file in the order
    // they were made. The count includes the new one: 3 here means 2 were kept.
    keptBlocks += block.str();
    ++keptBlockCount;
    const std::string path = tuner.filePath(StatisticsFile);
    const std::string reason = appendWhole(path, keptBlocks);
    if (reason.empty()) {
        if (keptBlockCount > 1)
            tell(tuner.console, "\n" + path + " is written again, with the " + std::to_string(keptBlockCount - 1) +
                                    (keptBlockCount == 2 ? " block" : " blocks") + " kept for it.\n");
        keptBlocks.clear();
        keptBlockCount = 0;
        return true;
    }
    // A count of 1 means nothing was waiting before this block, so this is the first failure;
    // later ones only add to the kept text.
    if (keptBlockCount == 1)
        tell(tuner.console, "\nCannot write " + path + ": " + reason +
                                ".\nThe tuner keeps its statistics and writes them with the next block; " + WhatToDo +
                                ".\n");
    return false;
}

void EvolutionSaves::finish(int resumeIndex, const Members& population)
{
    if (populationSaved && keptBlocks.empty())
        return;
    std::string unsaved;
    if (!populationSaved)
        unsaved = tuner.filePath(PopulationFile);
    if (!keptBlocks.empty())
        unsaved += (unsaved.empty() ? "" : " and ") + tuner.filePath(StatisticsFile);
    const std::string every =
        tuner.saveRetrySeconds == 1 ? "second" : std::to_string(tuner.saveRetrySeconds) + " seconds";
    tell(tuner.console, "\nThe tuner has not saved " + unsaved + " and tries again every " + every + ": " + WhatToDo +
                            "; stopping it loses what is unsaved.\n");
    // With saveRetries at 0 the loop is skipped and the tuner gives up at once; a negative value
    // never ends it by count.
    for (int attempt = 0; tuner.saveRetries < 0 || attempt < tuner.saveRetries; ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(tuner.saveRetrySeconds));
        if (!populationSaved) {
            std::string reason;
            populationSaved = writePopulationFile(tuner.filePath(PopulationFile), resumeIndex, population, &reason);
        }
        // Each file is retried on its own, and the blocks are dropped once written: appending them
        // again would repeat them in the file.
        if (!keptBlocks.empty() && appendWhole(tuner.filePath(StatisticsFile), keptBlocks).empty()) {
            keptBlocks.clear();
            keptBlockCount = 0;
        }
        if (populationSaved && keptBlocks.empty()) {
            tell(tuner.console, "\nEverything is saved.\n");
            return;
        }
    }
    tell(tuner.console, "\nThe tuner gives up: " + unsaved + " could not be saved.\n");
}

} // namespace vrnchess
