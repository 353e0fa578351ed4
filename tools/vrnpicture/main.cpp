// vrnpicture STATISTICS [SVG]: draws the tuner's statistics file (by default
// average_and_desviation.txt) as an SVG picture, by default tuning.svg, and
// says how many generations it drew and how many lines it skipped.
#include "vrnchess/selfplay/statistics_reader.h"
#include "vrnchess/selfplay/tuning_picture.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 3) {
        std::fputs("usage: vrnpicture [STATISTICS [SVG]]\n", stderr);
        return 2;
    }
    const std::string source = argc > 1 ? argv[1] : "average_and_desviation.txt";
    const std::string target = argc > 2 ? argv[2] : "tuning.svg";
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "vrnpicture: cannot read %s\n", source.c_str());
        return 1;
    }
    const vrnchess::StatisticsHistory history = vrnchess::readStatistics(in);
    std::ofstream out(target, std::ios::trunc);
    const std::size_t slash = source.find_last_of('/');
    vrnchess::writeTuningPicture(out, history, slash == std::string::npos ? source : source.substr(slash + 1));
    out.close();
    if (!out) {
        std::fprintf(stderr, "vrnpicture: cannot write %s\n", target.c_str());
        return 1;
    }
    std::printf("%zu generations drawn, %d lines skipped: %s\n", history.blocks.size(), history.skippedLines,
                target.c_str());
    return 0;
}
