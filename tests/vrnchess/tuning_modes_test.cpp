// The tuning tools as a user runs them: vrnbench games, texel and versus,
// interrupted and resumed.
#include "tests/vrnchess/run_program.h"

#include "vrnchess/eval/weights_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vrnchess {
namespace {

using testing_support::makeTemporaryDirectory;
using testing_support::runProgram;

std::string bench(const std::string& directory, const std::string& arguments, int* status = nullptr)
{
    const testing_support::ProgramResult result =
        runProgram("/bin/sh", "cd '" + directory + "' && exec '" VRNBENCH_PROGRAM "' " + arguments + " 2>&1\n",
                   directory, 300);
    if (status)
        *status = result.exitStatus;
    return result.output;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Games under a node limit are the same however the run is cut up and on
// however many threads it runs: a resumed file equals an uninterrupted one.
TEST(TuningModes, GamesResumeWhereTheFileEnds)
{
    const std::string directory = makeTemporaryDirectory("vrn_games_mode");
    int status = -1;
    bench(directory, "games whole.pgn 6 --nodes 300 --threads 3 --max-plies 80", &status);
    ASSERT_EQ(status, 0);
    bench(directory, "games cut.pgn 2 --nodes 300 --threads 1 --max-plies 80", &status);
    ASSERT_EQ(status, 0);
    const std::string resumed = bench(directory, "games cut.pgn 6 --nodes 300 --threads 2 --max-plies 80", &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(resumed.find("games 3 to 6 into cut.pgn"), std::string::npos) << resumed;
    EXPECT_EQ(fileText(directory + "/cut.pgn"), fileText(directory + "/whole.pgn"));
    EXPECT_NE(bench(directory, "games cut.pgn 6 --nodes 300").find("already holds 6 games"), std::string::npos);
    EXPECT_NE(bench(directory, "games cut.pgn 6 --nodes 0", &status).find("--nodes needs an integer"),
              std::string::npos);
    EXPECT_EQ(status, 2);
}

// A fit stopped after a pass and resumed from its checkpoint ends where an
// uninterrupted fit ends; the weights file is one the engine loads.
TEST(TuningModes, TexelResumesFromItsCheckpoint)
{
    const std::string directory = makeTemporaryDirectory("vrn_texel_mode");
    int status = -1;
    bench(directory, "games g.pgn 24 --nodes 300 --threads 4 --max-plies 120", &status);
    ASSERT_EQ(status, 0);
    const std::string whole = bench(directory, "texel whole.txt g.pgn --threads 3 --passes 3 --skip-plies 8", &status);
    ASSERT_EQ(status, 0) << whole;
    EXPECT_NE(whole.find("texel pass 3:"), std::string::npos) << whole;
    bench(directory, "texel cut.txt g.pgn --threads 2 --passes 1 --skip-plies 8", &status);
    ASSERT_EQ(status, 0);
    const std::string resumed = bench(directory, "texel cut.txt g.pgn --threads 1 --passes 3 --skip-plies 8", &status);
    ASSERT_EQ(status, 0) << resumed;
    EXPECT_NE(resumed.find("texel goes on from cut.txt.checkpoint: pass 1"), std::string::npos) << resumed;
    const WeightsRead a = readWeightsFile(directory + "/whole.txt");
    const WeightsRead b = readWeightsFile(directory + "/cut.txt");
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(a.weights, b.weights);
    EXPECT_NE(a.weights, EvaluationParameters{});

    // Other games than the checkpoint's are refused, not fitted on.
    bench(directory, "games h.pgn 2 --nodes 300 --max-plies 60 --seed 9", &status);
    const std::string refused = bench(directory, "texel cut.txt h.pgn --passes 4", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(refused.find("remove the checkpoint to start afresh"), std::string::npos) << refused;

    // With the extended terms: the fit of those same games is another fit,
    // and neither kind goes on from the other's checkpoint.
    const std::string extended =
        bench(directory, "texel ext.txt g.pgn --extended --threads 2 --passes 2 --skip-plies 8", &status);
    ASSERT_EQ(status, 0) << extended;
    EXPECT_NE(extended.find("texel pass 2:"), std::string::npos) << extended;
    EXPECT_NE(fileText(directory + "/ext.txt").find("positions with the extended terms: pass 2"), std::string::npos);
    const WeightsRead e = readWeightsFile(directory + "/ext.txt");
    ASSERT_TRUE(e.ok) << e.error;
    bench(directory, "texel two.txt g.pgn --threads 2 --passes 2 --skip-plies 8");
    const WeightsRead c = readWeightsFile(directory + "/two.txt");
    ASSERT_TRUE(c.ok) << c.error;
    EXPECT_NE(e.weights, c.weights);
    const std::string mixed[][3] = {{"ext.txt", "", "made with the extended terms"},
                                    {"two.txt", " --extended", "made without the extended terms"}};
    for (const auto& [file, flag, message] : mixed) {
        const std::string mixedUp =
            bench(directory, "texel " + file + " g.pgn --passes 4 --skip-plies 8" + flag, &status);
        EXPECT_EQ(status, 1) << file << flag;
        EXPECT_NE(mixedUp.find(message), std::string::npos) << mixedUp;
    }
    EXPECT_NE(bench(directory, "texel ext.txt g.pgn --extended --passes 3 --skip-plies 8", &status)
                  .find("texel goes on from ext.txt.checkpoint: pass 2"),
              std::string::npos);
    EXPECT_EQ(status, 0);

    // The match reads the file and plays the pairs asked for.
    std::ofstream(directory + "/openings.txt") << "e2e4 e7e5\nd2d4 d7d5\n";
    const std::string match = bench(directory, "versus whole.txt --openings openings.txt --games 4 --nodes 300 "
                                               "--threads 2 --every 1 --sprt 0,10", &status);
    EXPECT_EQ(status, 0) << match;
    EXPECT_NE(match.find("versus 2 games: "), std::string::npos) << match;
    EXPECT_NE(match.find("versus final 4 games: "), std::string::npos) << match;
    EXPECT_NE(match.find("LLR "), std::string::npos) << match;
}

} // namespace
} // namespace vrnchess
