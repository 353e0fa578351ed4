// The picture of the tuning: the statistics file read
// back as the tuner writes it and as it may be found (empty, cut short,
// edited), and the SVG drawn from it.
#include "tuning_support.h"

#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/selfplay/statistics_file.h"
#include "vrnchess/selfplay/statistics_reader.h"
#include "vrnchess/selfplay/tuning_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

// Statistics blocks as the tuner writes them, of populations from these seeds.
std::string statisticsOf(const std::vector<std::uint32_t>& seeds)
{
    std::ostringstream out;
    for (const std::uint32_t seed : seeds) {
        // A fresh population for each seed keeps the blocks independent: the block made from a
        // seed has the same text whatever other seeds stand in the list, which the tests rely on
        // when they compare a kept block with one read alone.
        Members population;
        testing_support::randomizeMembers(population, seed);
        writeStatisticsBlock(out, population);
    }
    return out.str();
}

StatisticsHistory read(const std::string& text)
{
    std::istringstream in(text);
    return readStatistics(in);
}

// The values are checked by printing them again: each weight read is formatted as the tuner
// formats it and must give back the very line of the file. A comparison of numbers would need a
// tolerance, because the file holds the values rounded by the stream.
TEST(StatisticsReader, ReadsTheBlocksTheTunerWrites)
{
    const std::string text = statisticsOf({1, 2, 3});
    const StatisticsHistory history = read(text);
    ASSERT_EQ(history.blocks.size(), 3u);
    EXPECT_EQ(history.skippedLines, 0);
    const std::vector<std::string> lines = testing_support::splitLines(text);
    const EvaluationParameters defaults;
    for (int b = 0; b < 3; ++b) {
        double total = 0;
        for (int t = 0; t < TunableCount; ++t) {
            const auto& w = history.blocks[b].weights[t];
            EXPECT_EQ(w.defaultValue, defaults.getTunable(t));
            std::ostringstream line;
            line << t + 1 << ": default=" << w.defaultValue << ", av=" << w.mean << ", sd=" << w.spread;
            EXPECT_EQ(line.str(), lines[b * 39 + t]) << "the values as written";
            total += w.spread;
        }
        // The total in the file and the spreads summed here were rounded separately when written,
        // so they agree only to a part in a thousand.
        EXPECT_NEAR(history.blocks[b].totalSpread, total, 1e-3 * total);
    }
}

TEST(StatisticsReader, KeepsCompleteBlocksAndCountsTheLinesItSkips)
{
    const std::string block = statisticsOf({5});
    const std::vector<std::string> lines = testing_support::splitLines(block);
    // Joins the lines from `from` up to but not including `to`, each with its newline; an end past
    // the last line is cut to what there is.
    const auto joined = [](const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t k = from; k < to && k < parts.size(); ++k)
            text += parts[k] + "\n";
        return text;
    };
    std::string edited = block;
    edited.replace(edited.find("\n11: "), 1, "\nhello\n");
    std::string badNumber = block;
    badNumber.replace(badNumber.find("av=", badNumber.find("\n7: ")), 3, "av=x");
    // Values that cannot be drawn, each in the mean, the spread or the total.
    const auto withValue = [&](const std::string& field, const std::string& value) {
        // The total is looked for in the whole block, any other field from the seventh weight's
        // line on. What is replaced runs from the end of the field name to the next comma or
        // newline, so the rest of the line stays as written.
        std::string text = block;
        const std::size_t at = field == "TOTAL DESVIATION=" ? text.find(field) : text.find(field, text.find("\n7: "));
        const std::size_t end = text.find_first_of(",\n", at + field.size());
        return text.replace(at + field.size(), end - at - field.size(), value);
    };
    std::string crlf;
    for (const std::string& line : lines)
        crlf += line + "\r\n";
    const struct {
        const char* name;
        std::string text;
        std::size_t blocks;
        int skipped;
    } cases[] = {
        {"empty", "", 0, 0},
        {"blank lines only", "\n\n  \n", 0, 0},
        {"cut in the middle of the second block", block + joined(lines, 0, 20), 1, 20},
        {"cut before the total", block + joined(lines, 0, 35), 1, 35},
        {"a foreign line in the first block", edited + block, 1, 37},
        {"a number that does not read", badNumber + block, 1, 36},
        {"lines out of order", joined(lines, 1, 39) + block, 1, 35},
        {"a second total", block + "TOTAL DESVIATION=3\n" + block, 2, 1},
        {"carriage returns", crlf + crlf, 2, 0},
        {"the heading of a first block restarts", joined(lines, 0, 10) + block, 1, 10},
        {"nan", withValue("av=", "nan") + block, 1, 36},
        {"a mean of 1e308", withValue("av=", "1e308") + block, 1, 36},
        {"a spread of -1e308", withValue("sd=", "-1e308") + block, 1, 36},
        {"a spread of 1e13", withValue("sd=", "1e13") + block, 1, 36},
        {"inf", withValue("sd=", "inf") + block, 1, 36},
        {"a total of 1e308", withValue("TOTAL DESVIATION=", "1e308") + block, 1, 36},
    };
    for (const auto& c : cases) {
        const StatisticsHistory history = read(c.text);
        EXPECT_EQ(history.blocks.size(), c.blocks) << c.name;
        EXPECT_EQ(history.skippedLines, c.skipped) << c.name;
        // Whatever came before it, a block that is kept must equal the same block read alone, so
        // nothing of a dropped one may leak into it.
        for (const auto& kept : history.blocks)
            EXPECT_EQ(kept, read(block).blocks[0]) << c.name;
    }
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(TuningPicture, NamedPanelsWithBandMeanAndDefaultAndTheTotal)
{
    // One generation is a case of its own: the caption says "block" and the lines need a second
    // point to be seen at all.
    for (const std::size_t generations : {1u, 4u}) {
        std::vector<std::uint32_t> seeds;
        for (std::uint32_t s = 0; s < generations; ++s)
            seeds.push_back(10 + s);
        StatisticsHistory history = read(statisticsOf(seeds));
        history.skippedLines = 3;
        std::ostringstream out;
        // The name holds all three characters that XML reserves in text, so the picture must write
        // them as entities.
        writeTuningPicture(out, history, "a<b>&c.txt");
        const std::string svg = out.str();
        SCOPED_TRACE(std::to_string(generations) + " generations");
        EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
        EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
        // The label is searched for with the tag ends around it, so that "1 name" is not also
        // found inside "11 name".
        for (int t = 0; t < TunableCount; ++t)
            EXPECT_EQ(occurrences(svg, ">" + std::to_string(t + 1) + " " + std::string(tunables[t].name) + "<"), 1)
                << tunables[t].name;
        EXPECT_EQ(occurrences(svg, ">total spread<"), 1);
        EXPECT_EQ(occurrences(svg, "<polygon class=\"spread\""), TunableCount);
        EXPECT_EQ(occurrences(svg, "<polyline class=\"mean\""), TunableCount);
        EXPECT_EQ(occurrences(svg, "<polyline class=\"default\""), TunableCount);
        EXPECT_EQ(occurrences(svg, "<polyline class=\"total\""), 1);
        EXPECT_NE(svg.find("a&lt;b&gt;&amp;c.txt"), std::string::npos);
        EXPECT_NE(svg.find(std::to_string(generations) + (generations == 1 ? " block" : " blocks") + " drawn"),
                  std::string::npos);
        EXPECT_NE(svg.find("3 lines skipped"), std::string::npos);
        // Every mean line has a point per generation (a single one is drawn across).
        const std::size_t mean = svg.find("<polyline class=\"mean\" points=\"");
        const std::string points = svg.substr(mean, svg.find("\"/>", mean) - mean);
        // A point is written as x,y, so the commas count the points: two for one generation, four
        // for four.
        EXPECT_EQ(occurrences(points, ","), static_cast<int>(generations == 1 ? 2 : generations));
    }

    std::ostringstream empty;
    writeTuningPicture(empty, StatisticsHistory{{}, 2}, "x.txt");
    EXPECT_NE(empty.str().find("No complete block to draw."), std::string::npos);
    EXPECT_NE(empty.str().find("0 blocks drawn"), std::string::npos);
    EXPECT_NE(empty.str().find("2 lines skipped"), std::string::npos);
    EXPECT_EQ(occurrences(empty.str(), "<polyline"), 0);
}

// The largest values the reader lets through still give a picture of
// numbers only.
TEST(TuningPicture, ValuesAtTheReadersLimitDrawFinitely)
{
    std::string text = statisticsOf({3});
    for (const char* field : {"av=", "sd="}) {
        // Only the first mean and the first spread of the block are raised to 1e12, the largest
        // size the reader takes; 1e13 is refused in the cases above.
        const std::size_t at = text.find(field) + 3;
        text.replace(at, text.find_first_of(",\n", at) - at, std::string(field) == "av=" ? "-1e12" : "1e12");
    }
    const std::size_t total = text.find("TOTAL DESVIATION=") + 17;
    text.replace(total, text.find('\n', total) - total, "1e12");
    const StatisticsHistory history = read(text + statisticsOf({4}));
    // Both blocks must have been kept, or the picture would be drawn without the extreme values
    // and prove nothing.
    ASSERT_EQ(history.blocks.size(), 2u);
    std::ostringstream out;
    writeTuningPicture(out, history, "s.txt");
    for (const char* bad : {"inf", "nan", "INF", "NAN"})
        EXPECT_EQ(out.str().find(bad), std::string::npos) << bad;
}

} // namespace
} // namespace vrnchess
