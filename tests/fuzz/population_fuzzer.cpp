// Fuzz target: any bytes as the population file. The reader never crashes and
// either reports failure or returns a resume index in 0..49 with every weight
// inside its range; a population it accepts is written and read back to the
// same weights and index.
#include "vrnchess/selfplay/population.h"
#include "vrnchess/selfplay/population_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace vrnchess {
namespace {

[[noreturn]] void finding(const std::string& what)
{
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

// One file per process, so that parallel fuzzing jobs do not share it.
std::string scratchPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vrn_population_fuzz_" + std::to_string(getpid()) + "_"
           + name;
}

void run(const std::uint8_t* data, size_t size)
{
    static const std::string inputPath = scratchPath("input");
    static const std::string copyPath = scratchPath("copy");
    {
        std::ofstream file(inputPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file)
            finding("cannot write the scratch file " + inputPath);
    }
    auto population = std::make_unique<Members>();
    const int index = readPopulationFile(inputPath, *population);
    if (index == -1)
        return;
    if (index < 0 || index >= PopulationSize)
        finding("resume index " + std::to_string(index) + " outside 0..49");
    for (int member = 0; member < PopulationSize; ++member)
        for (int weight = 0; weight < TunableCount; ++weight) {
            const int value = population->sets[member].getTunable(weight);
            if (value < tunables[weight].low || value > tunables[weight].high)
                finding("member " + std::to_string(member) + " weight " + std::to_string(weight) + " = "
                        + std::to_string(value) + " outside its range");
        }
    if (!writePopulationFile(copyPath, index, *population))
        finding("cannot write the copy " + copyPath);
    auto again = std::make_unique<Members>();
    if (readPopulationFile(copyPath, *again) != index)
        finding("the written copy gives another resume index");
    for (int member = 0; member < PopulationSize; ++member)
        if (!(again->sets[member] == population->sets[member]))
            finding("the written copy gives other weights for member " + std::to_string(member));
}

} // namespace
} // namespace vrnchess

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    vrnchess::run(data, size);
    return 0;
}
