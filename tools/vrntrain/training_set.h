#pragma once

#include "vrnchess/board/board.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrntrain {

// One labelled position as the trainer keeps it: the inputs of its pieces
// seen from White (networkInput(White, ...)), the side to move, and its
// labels from White's side.
struct TrainingPosition {
    std::uint16_t inputs[32];
    std::uint8_t count = 0;
    std::uint8_t blackToMove = 0;
    std::uint8_t castling = 0; // whether either side may still castle
    std::int16_t whiteScore = 0;  // centipawns
    float whiteResult = 0.5f;     // 1 White won, 0.5 draw, 0 Black won

    // The position's labels seen from the side to move.
    float score() const { return blackToMove ? -whiteScore : whiteScore; }
    float result() const { return blackToMove ? 1.0f - whiteResult : whiteResult; }
};

// The input of the same piece seen from Black.
constexpr int blackInputOf(int whiteInput)
{
    return (whiteInput < 6 * 64 ? whiteInput + 6 * 64 : whiteInput - 6 * 64) ^ 56;
}

TrainingPosition trainingPositionOf(const vrnchess::Board& board, int whiteScore, float whiteResult);

// "FEN | score | result": false, with the reason in `error`, for a line that
// is not one.
bool parseTrainingLine(std::string_view line, vrnchess::Board& scratch, TrainingPosition& position,
                       std::string& error);

struct TrainingSet {
    std::vector<TrainingPosition> positions;
    // Lines refused (not counted as positions), and the first reason.
    std::int64_t refused = 0;
    std::string firstRefusal;
};

// Every line of the text file at `path`; an empty set with a refusal for a
// file that cannot be opened. Blank lines are skipped. At most `limit`
// positions (0: all).
TrainingSet readTrainingText(const std::string& path, std::int64_t limit = 0);

} // namespace vrntrain
