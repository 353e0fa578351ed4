#include "vrnchess/uci/info_printer.h"

#include "vrnchess/engine/win_draw_loss.h"
#include "vrnchess/uci/uci_move.h"

#include <algorithm>

namespace vrnchess {

std::string uciScoreText(int score)
{
    const int moves = mateMoves(score);
    return moves == 0 ? "cp " + std::to_string(score) : "mate " + std::to_string(moves);
}

std::string InfoPrinter::counters(std::int64_t totalNodes, std::int64_t milliseconds) const
{
    const std::int64_t time = std::max<std::int64_t>(milliseconds, 0);
    const std::int64_t nps = totalNodes * 1000 / std::max<std::int64_t>(time, 1);
    return "nodes " + std::to_string(totalNodes) + " nps " + std::to_string(nps) + " time " + std::to_string(time)
           + " hashfull " + std::to_string(engine.hashFullPerMille());
}

void InfoPrinter::searching(std::int64_t now)
{
    // On the main thread's search, whose iteration under way counts too.
    output.line("info " + counters(engine.thinkNodesSoFar(), now - start));
}

void InfoPrinter::rootMove(const Move& move, int number, std::int64_t now)
{
    // A short search moves on too fast for anyone to read it.
    if (now - start < ProgressInterval)
        return;
    const Move shown = legalMatch(root, move);
    if (shown.isNone())
        return;
    output.line("info currmove " + uciMoveText(root, shown) + " currmovenumber " + std::to_string(number));
}

void InfoPrinter::iterationDone(const IterationReport& report)
{
    const std::string counters = this->counters(report.totalNodes, report.milliseconds);
    // An iteration cut off found nothing new; only the counters moved on.
    // One whose best root move so far is kept shows that move's line, so
    // that the move played is the one of the last line shown.
    if (report.cutOff && !report.keptCutLine) {
        output.line("info " + counters);
        return;
    }
    std::string text = "info depth " + std::to_string(report.depth) + " seldepth "
                       + std::to_string(report.selectiveDepth);
    if (report.lineNumber > 0)
        text += " multipv " + std::to_string(report.lineNumber);
    text += " score " + uciScoreText(report.score);
    if (showWinDrawLoss) {
        const WinDrawLoss chances = winDrawLoss(report.score, winDrawLossMaterial(root));
        text += " wdl " + std::to_string(chances.win) + " " + std::to_string(chances.draw) + " "
                + std::to_string(chances.loss);
    }
    if (report.keptCutLine || report.bound == LowerBound)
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
        line += " " + uciMoveText(root, move);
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
