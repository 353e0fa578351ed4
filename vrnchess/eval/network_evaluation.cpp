/*
 * Scores positions with the network while keeping one accumulator per ply, so that a new position
 * usually costs a few replayed moves instead of a full computation. An entry is trusted only if
 * its key matches the position at that ply, since a move taken back and replaced by another leaves
 * an old entry in the same slot.
 */
#include "vrnchess/eval/network_evaluation.h"

#include <algorithm>

namespace vrnchess {

NetworkEvaluation::NetworkEvaluation(std::shared_ptr<const Network> network)
    : weights(std::move(network)), stack(HistoryCapacity + 1)
{
}

const Accumulator& NetworkEvaluation::accumulatorOf(const Board& board)
{
    const int top = board.historyCount;
    Entry& current = stack[top];
    if (current.filled && current.key == board.key)
        return current.accumulator;
    // history[i].hash is the key of the position at ply i.
    int below = top - 1;
    // With top at 12 the search tries plies 11 down to 4; at ply 0 it tries none and the
    // accumulator is refreshed.
    const int lowest = std::max(0, top - MaxReplayedMoves);
    while (below >= lowest && !(stack[below].filled && stack[below].key == board.history[below].hash))
        --below;
    if (below < lowest) {
        refreshAccumulator(*weights, board, current.accumulator);
    } else {
        for (int i = below; i < top; ++i) {
            const HistoryEntry& ply = board.history[i];
            Entry& next = stack[i + 1];
            if (ply.isNullMove)
                next.accumulator = stack[i].accumulator;
            else
                applyMove(*weights, stack[i].accumulator, ply.move, next.accumulator);
            // The entries passed on the way are keyed as well, so sibling lines can start from
            // them.
            next.key = i + 1 < top ? board.history[i + 1].hash : board.key;
            next.filled = true;
        }
    }
    current.key = board.key;
    current.filled = true;
    return current.accumulator;
}

int NetworkEvaluation::evaluate(const Board& board)
{
    const int score = networkOutput(*weights, accumulatorOf(board), board.sideToMove);
    return std::clamp(score, -NetworkScoreLimit, NetworkScoreLimit);
}

} // namespace vrnchess
