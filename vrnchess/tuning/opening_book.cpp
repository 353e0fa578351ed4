/*
 * Supplies opening lines as lists of coordinate moves, read from text or drawn at random.
 * readOpenings checks each line by playing it from the start position. randomPlies extends
 * whatever position the engine holds, randomOpening does so from the start, and makeOpenings
 * repeats randomOpening, keeping the lines that a search finds balanced and whose final positions
 * are new. The drawing functions leave their moves made on the engine's board, which makeOpenings
 * relies on when it inspects and searches the result.
 */
#include "vrnchess/tuning/opening_book.h"

#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/movegen/move_generator.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

namespace vrnchess {

namespace {

constexpr const char* StartPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The position without the move counters: two openings of different move
// orders that meet are the same opening.
std::string positionOnly(const Board& board)
{
    std::string fen = board.toFen();
    // Cuts the last two of the six FEN fields: "... w KQkq - 0 1" becomes "... w KQkq -".
    for (int fields = 0; fields < 2; ++fields)
        fen.erase(fen.find_last_of(' '));
    return fen;
}

} // namespace

bool readOpenings(std::istream& in, std::vector<OpeningLine>& openings, std::string& error)
{
    Board board;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline leaves the carriage return of a Windows line end in place.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines and # comments are skipped but still counted, so error messages give the
        // line's true number.
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        board.loadFen(StartPosition);
        OpeningLine opening;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            // A word is legal only in the position reached so far, so each move is made before the
            // next word is read. On an error, the openings of earlier lines stay in the list.
            const Move move = moveFromText(board, word);
            if (move.isNone()) {
                error = "line " + std::to_string(number) + ": \"" + word +
                        "\" is not a legal move in coordinate notation there";
                return false;
            }
            board.makeMove(move);
            opening.push_back(word);
        }
        openings.push_back(std::move(opening));
    }
    return true;
}

OpeningLine randomOpening(Engine& engine, int plies, int window)
{
    engine.position().loadFen(StartPosition);
    return randomPlies(engine, plies, window);
}

OpeningLine randomPlies(Engine& engine, int plies, int window)
{
    Board& board = engine.position();
    OpeningLine opening;
    for (int ply = 0; ply < plies; ++ply) {
        MoveList list;
        generateMoves(board, list);
        // Mate or stalemate ends the line early, so it can be shorter than asked.
        if (list.count == 0)
            break;
        int scores[MoveListCapacity];
        int best = std::numeric_limits<int>::min();
        for (int i = 0; i < list.count; ++i) {
            board.makeMove(list.moves[i]);
            // After the move the score is the opponent's, hence the minus sign.
            scores[i] = -engine.quiescenceScore();
            board.unmakeMove();
            best = std::max(best, scores[i]);
        }
        int candidates[MoveListCapacity];
        int count = 0;
        for (int i = 0; i < list.count; ++i)
            if (scores[i] >= best - window)
                candidates[count++] = i;
        // With scores 40, 15 and 5 and a window of 30, the first two qualify and one is drawn. The
        // best move itself qualifies for any window of 0 or more, so count is never zero here.
        const Move move = list.moves[candidates[engine.playContext().random.next() % count]];
        opening.push_back(moveToText(move));
        board.makeMove(move);
    }
    return opening;
}

std::vector<OpeningLine> makeOpenings(const EvaluationParameters& weights, int count, int plies, int balance,
                                      int depth, std::uint32_t seed, PlayContext& line)
{
    // The engine's keys and its first draws come from the seed, and the
    // line's history of quiet moves starts empty.
    line.history.clear();
    line.random.seed(seed);
    auto built = std::make_unique<Engine>(line, weights);
    Engine& engine = *built;
    // Seeded again so that the openings do not depend on how many draws building the Engine took.
    line.random.seed(seed);
    std::vector<OpeningLine> openings;
    std::set<std::string> seen;
    constexpr int RandomWindow = 30;
    // Gives up after 200 draws per opening wanted, so a narrow balance or very few plies can
    // return fewer than count.
    for (long draws = 0; static_cast<int>(openings.size()) < count && draws < 200L * count; ++draws) {
        OpeningLine opening = randomOpening(engine, plies, RandomWindow);
        if (static_cast<int>(opening.size()) != plies)
            continue;
        // Taken before the search, while the board stands at the end of the opening.
        std::string position = positionOnly(engine.position());
        if (seen.count(position))
            continue;
        ThinkLimits limits;
        limits.depth = depth;
        const Move move = engine.think(limits);
        // The bounds are inclusive and symmetric, so it does not matter which side is to move:
        // with a balance of 50, both 50 and -50 pass.
        if (engine.gameState != InProgress || move.value > balance || move.value < -balance)
            continue;
        seen.insert(std::move(position));
        openings.push_back(std::move(opening));
    }
    return openings;
}

std::string openingText(const OpeningLine& opening)
{
    std::string text;
    // Joins the words in the form readOpenings accepts; an empty opening gives an empty line,
    // which it skips.
    for (const std::string& word : opening)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

} // namespace vrnchess
