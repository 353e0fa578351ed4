/*
 * Writes a game record as text: the tags first, then one move at a time with numbers and line
 * breaks, and after the last game the match score. The move writer keeps its counters between
 * calls, so each game needs a fresh one.
 */
#include "vrnchess/selfplay/pgn_record.h"

#include "vrnchess/board/move_text.h"

namespace vrnchess {

namespace {

// The view points into `buffer`, so it must be used before the next call with the same buffer.
std::string_view formatTime(char (&buffer)[64], const char* format, const std::tm& time)
{
    return std::string_view(buffer, std::strftime(buffer, sizeof buffer, format, &time));
}

} // namespace

void writeRecordTags(std::ostream& record, const std::tm& startTime, int round, std::string_view white,
                     std::string_view black)
{
    char buffer[64];
    record << "[Event \"VRNC Test\"]" << '\n';
    record << "[Site \"Home\"]" << '\n';
    record << "[Date \"" << formatTime(buffer, "%Y.%m.%d", startTime) << "\"]" << '\n';
    record << "[Round \"" << round << "\"]" << '\n';
    record << "[White \"" << white << "\"]" << '\n';
    record << "[Black \"" << black << "\"]" << '\n';
    record << "[Result \"*\"]" << '\n';
    record << "[Time \"" << formatTime(buffer, "%X", startTime) << "\"]" << '\n';
    record << '\n';
}

void RecordMoveText::write(const Move& move, bool whiteMove)
{
    if (whiteMove) {
        // The line is broken only when a fifth full move arrives, so a record that stops after
        // four has no line end yet.
        if (movesOnLine == 4) {
            record << '\n';
            movesOnLine = 0;
        }
        ++movesOnLine;
        ++moveNumber;
        record << moveNumber << ". ";
    }
    record << moveToText(move) << ' ';
}

void writeTestSummary(std::ostream& record, int engine1Wins, int engine2Wins, int draws)
{
    // The first line end closes the last move line, the second makes the empty line that marks the
    // game as whole.
    record << "\n\n";
    record << "Engine 1 wins: " << engine1Wins << '\n';
    record << "Engine 2 wins: " << engine2Wins << '\n';
    record << "Draws: " << draws << '\n';
}

} // namespace vrnchess
