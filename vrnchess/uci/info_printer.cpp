#include "vrnchess/uci/info_printer.h"

#include "vrnchess/search/search.h"
#include "vrnchess/uci/uci_move.h"

#include <algorithm>

namespace vrnchess {

int mateMoves(int score)
{
    // A mate found at ply p scores MateScore - p for the winner; the
    // quiescence search scores its mates flat, at ply 0.
    if (score > MateFound)
        return std::max((MateScore - score + 1) / 2, 1);
    if (score < -MateFound)
        return -std::max((MateScore + score) / 2, 1);
    return 0;
}

std::string uciScoreText(int score)
{
    const int moves = mateMoves(score);
    return moves == 0 ? "cp " + std::to_string(score) : "mate " + std::to_string(moves);
}

void InfoPrinter::iterationDone(const IterationReport& report)
{
    const std::int64_t time = std::max<std::int64_t>(report.milliseconds, 0);
    const std::int64_t nps = report.totalNodes * 1000 / std::max<std::int64_t>(time, 1);
    const std::string counters = "nodes " + std::to_string(report.totalNodes) + " nps " + std::to_string(nps)
                                 + " time " + std::to_string(time) + " hashfull "
                                 + std::to_string(engine.hashFullPerMille());
    // An iteration cut off found nothing new; only the counters moved on.
    if (report.cutOff) {
        output.line("info " + counters);
        return;
    }
    std::string text = "info depth " + std::to_string(report.depth) + " seldepth "
                       + std::to_string(report.selectiveDepth) + " score " + uciScoreText(report.score);
    if (report.bound == LowerBound)
        text += " lowerbound";
    else if (report.bound == UpperBound)
        text += " upperbound";
    text += " " + counters;

    std::string line;
    int made = 0;
    for (int i = 0; i < report.lineLength && root.historyCount < HistoryCapacity; ++i) {
        const Move move = legalMatch(root, report.line[i]);
        if (move.isNone())
            break;
        line += " " + uciMoveText(move);
        root.makeMove(move);
        ++made;
    }
    for (; made > 0; --made)
        root.unmakeMove();
    if (!line.empty())
        text += " pv" + line;
    output.line(text);
}

} // namespace vrnchess
