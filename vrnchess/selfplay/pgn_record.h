#pragma once

#include "vrnchess/board/move.h"

#include <ctime>
#include <ostream>
#include <string_view>

namespace vrnchess {

// Game records in PGN with coordinate moves. The Result tag is always "*"
// and no result follows the moves; every line ends with "\n".

// The eight tag lines and the empty line that opens a record. Date and time
// come from the moment the game began.
void writeRecordTags(std::ostream& record, const std::tm& startTime, int round, std::string_view white,
                     std::string_view black);

// The numbered move text: "1. e2e4 e7e5 2. ..." with every move followed by
// a space and four full moves to a line. The last line gets no line end of
// its own; whatever follows the record supplies it.
struct RecordMoveText {
    explicit RecordMoveText(std::ostream& out) : record(out) {}

    void write(const Move& move, bool whiteMove);

    std::ostream& record;
    int moveNumber = 0;  // full moves written so far
    int movesOnLine = 0; // full moves on the current line
};

// Closes a test match's record file: the line ends that end the last record,
// then the score.
void writeTestSummary(std::ostream& record, int engine1Wins, int engine2Wins, int draws);

} // namespace vrnchess
