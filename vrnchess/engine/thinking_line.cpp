/*
 * Writes each reported iteration to the stream as one line of text.
 */
#include "vrnchess/engine/thinking_line.h"

#include "vrnchess/board/move_text.h"

namespace vrnchess {

void ThinkingLinePrinter::iterationDone(const IterationReport& report)
{
    // Whole division drops the remainder: 1239 milliseconds print as 123.
    out << report.depth << ' ' << report.score << ' ' << report.milliseconds / 10 << ' ' << report.nodes;
    for (int i = 0; i < report.lineLength; ++i)
        out << ' ' << moveToText(report.line[i]);
    out << '\n';
    out.flush();
}

} // namespace vrnchess
