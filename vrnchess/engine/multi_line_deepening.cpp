#include "vrnchess/engine/multi_line_deepening.h"

#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/same_move.h"
#include "vrnchess/search/aspiration.h"

#include <algorithm>
#include <vector>

namespace vrnchess {

namespace {

// One line of a depth, as Search::bestLine keeps it.
struct FoundLine {
    Move moves[MaxPly];
    int length = 0;
    int shown = 0;
    int score = 0;
    int selectiveDepth = 0;
};

void keep(const Search& search, FoundLine& line)
{
    std::copy(std::begin(search.bestLine), std::end(search.bestLine), std::begin(line.moves));
    line.length = search.bestLineLength;
    line.shown = search.bestLineShown;
    line.score = search.bestLine[0].value;
    line.selectiveDepth = search.selectiveDepth();
}

void load(const FoundLine& line, Search& search)
{
    std::copy(std::begin(line.moves), std::end(line.moves), std::begin(search.bestLine));
    search.bestLineLength = line.length;
    search.bestLineShown = line.shown;
}

bool foundAlready(const std::vector<FoundLine>& found, const Move& move)
{
    return std::any_of(found.begin(), found.end(), [&](const FoundLine& line) { return sameMove(line.moves[0], move); });
}

// What the think's own search fields were, put back however it ends.
struct SearchSettings {
    Search& search;
    std::vector<Move> chosenRootMoves = search.chosenRootMoves;
    const std::atomic<int>* completedDepth = search.completedDepth;
    ~SearchSettings()
    {
        search.chosenRootMoves = std::move(chosenRootMoves);
        search.completedDepth = completedDepth;
    }
};

} // namespace

void deepenLines(Search& search, Board& root, int lineCount, const DeepeningLimits& limits,
                 MainThreadDuties& duties)
{
    MoveList rootMoves;
    if (!setUpRoot(search, root, limits, rootMoves))
        return;

    const SearchSettings settings{search};
    // The helpers complete iterations of every root move; one of them must
    // not cut off the search of a single line.
    search.completedDepth = nullptr;
    const int count = std::min(lineCount, rootMoves.count);
    const std::int64_t deadline = duties.deadline();
    std::vector<FoundLine> previous;
    std::vector<FoundLine> found;
    previous.reserve(static_cast<std::size_t>(count));
    found.reserve(static_cast<std::size_t>(count));
    for (int depth = 1;; ++depth) {
        found.clear();
        bool cutOff = false;
        for (int i = 0; i < count; ++i) {
            search.chosenRootMoves.clear();
            for (int m = 0; m < rootMoves.count; ++m)
                if (!foundAlready(found, rootMoves.moves[m]))
                    search.chosenRootMoves.push_back(rootMoves.moves[m]);
            // The move order follows the best line of the depth before
            // whose move is still to be searched.
            const auto follow = std::find_if(previous.begin(), previous.end(), [&](const FoundLine& line) {
                return !foundAlready(found, line.moves[0]);
            });
            if (follow != previous.end())
                load(*follow, search);
            search.searchRoot(root, depth, -AspirationWindow::Full, AspirationWindow::Full, deadline);
            if (search.iterationAborted()) {
                cutOff = true;
                break;
            }
            found.emplace_back();
            keep(search, found.back());
        }
        if (cutOff && found.empty()) {
            // Nothing of this depth completed: the line of the depth before,
            // or under Search::rules the best move of the first line searched
            // in full, as a think of one line shows it.
            IterationOutcome outcome;
            outcome.depth = depth;
            outcome.score = search.bestLine[0].value;
            outcome.cutOff = true;
            outcome.selectiveDepth = search.selectiveDepth();
            outcome.lineNumber = 1;
            duties.goOn(outcome);
            return;
        }
        // Scores of one depth can come out of order where the table holds
        // results of another window; the lines are shown best first. A depth
        // cut off after some of its lines shows those: they are its best.
        std::stable_sort(found.begin(), found.end(),
                         [](const FoundLine& a, const FoundLine& b) { return a.score > b.score; });
        previous.swap(found);
        bool goOn = true;
        for (std::size_t i = 0; i < previous.size(); ++i) {
            const FoundLine& line = previous[i];
            load(line, search);
            IterationOutcome outcome;
            outcome.depth = depth;
            outcome.score = line.score;
            outcome.selectiveDepth = line.selectiveDepth;
            outcome.lineNumber = static_cast<int>(i) + 1;
            goOn = duties.goOn(outcome) && goOn;
        }
        load(previous.front(), search);
        if (cutOff || !goOn || search.stopRequested.load(std::memory_order_relaxed))
            return;
        // A proven mate in the best line ends the deepening as with one line.
        if (previous.front().score > MateFound || previous.front().score < -MateFound)
            return;
        if (depth >= limits.depth || !duties.beginAnother())
            return;
    }
}

} // namespace vrnchess
