/*
 * Turns lines of text into compact training positions. readTrainingText passes each line that is
 * not blank to parseTrainingLine, which checks the fields, loads the FEN into a board and has
 * trainingPositionOf extract the inputs and labels. A bad line is counted and skipped, so one
 * error does not lose the rest of the file.
 */
#include "tools/vrntrain/training_set.h"

#include "vrnchess/eval/network.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <fstream>

namespace vrntrain {

using namespace vrnchess;

namespace {

// Returns a view into the caller's text. Removing '\r' lets files with Windows line ends parse,
// since getline leaves it in place.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

TrainingPosition trainingPositionOf(const Board& board, int whiteScore, float whiteResult)
{
    TrainingPosition p;
    // `pieces & (pieces - 1)` clears the lowest set bit, so inputs come in ascending order of
    // square. The count check keeps a board with more than 32 pieces from overrunning the array.
    for (Bitboard pieces = board.occupied; pieces && p.count < 32; pieces &= pieces - 1) {
        const int square = std::countr_zero(pieces);
        p.inputs[p.count++] = static_cast<std::uint16_t>(
            networkInput(White, board.pieceColor[square], board.pieceType[square], square));
    }
    p.blackToMove = board.sideToMove == Black;
    p.castling = board.castlingRights[White] != 0 || board.castlingRights[Black] != 0;
    p.whiteScore = static_cast<std::int16_t>(std::clamp(whiteScore, -32000, 32000));
    p.whiteResult = whiteResult;
    return p;
}

// `position` is assigned only on success, while `scratch` may be changed by any line that reaches
// the FEN. Reusing one board spares drawing a full set of hash keys for every line.
bool parseTrainingLine(std::string_view line, Board& scratch, TrainingPosition& position, std::string& error)
{
    const std::size_t first = line.find('|');
    // Without a first bar this stays npos, so one test covers both missing separators. A third bar
    // ends up in the result text and is refused there.
    const std::size_t second = first == std::string_view::npos ? first : line.find('|', first + 1);
    if (second == std::string_view::npos) {
        error = "expected FEN | score | result";
        return false;
    }
    const std::string_view fen = trimmed(line.substr(0, first));
    const std::string_view scoreText = trimmed(line.substr(first + 1, second - first - 1));
    const std::string_view resultText = trimmed(line.substr(second + 1));
    int score = 0;
    const auto [end, failed] = std::from_chars(scoreText.data(), scoreText.data() + scoreText.size(), score);
    // The whole field must be consumed, so "12.5" is refused because parsing stops at the point.
    if (failed != std::errc() || end != scoreText.data() + scoreText.size() || score < -32000 || score > 32000) {
        error = "the score is not a whole number of centipawns";
        return false;
    }
    float result = 0;
    if (resultText == "1.0" || resultText == "1")
        result = 1.0f;
    else if (resultText == "0.5")
        result = 0.5f;
    else if (resultText == "0.0" || resultText == "0")
        result = 0.0f;
    else {
        error = "the result is not 1.0, 0.5 or 0.0";
        return false;
    }
    if (!scratch.loadFen(fen, &error))
        return false;
    position = trainingPositionOf(scratch, score, result);
    return true;
}

TrainingSet readTrainingText(const std::string& path, std::int64_t limit)
{
    TrainingSet set;
    std::ifstream file(path);
    if (!file) {
        set.refused = 1;
        set.firstRefusal = path + " cannot be opened";
        return set;
    }
    Board scratch;
    std::string line;
    std::string error;
    std::int64_t number = 0;
    // Only accepted positions count towards the limit, not blank or refused lines.
    while (std::getline(file, line) && (limit == 0 || static_cast<std::int64_t>(set.positions.size()) < limit)) {
        // Counts blank lines too, so the reported number matches the line in the file.
        ++number;
        if (trimmed(line).empty())
            continue;
        TrainingPosition position;
        if (parseTrainingLine(line, scratch, position, error)) {
            set.positions.push_back(position);
        } else if (set.refused++ == 0) {
            set.firstRefusal = path + " line " + std::to_string(number) + ": " + error;
        }
    }
    return set;
}

} // namespace vrntrain
