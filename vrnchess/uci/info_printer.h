#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/thinking_listener.h"
#include "vrnchess/uci/uci_output.h"

#include <string>

namespace vrnchess {

// The moves to the mate that `score` promises the side to move (negative:
// to being mated), 0 when it promises none.
int mateMoves(int score);

// The score as UCI writes it: "cp X", or "mate N" (negative: being mated)
// for the search's mate scores.
std::string uciScoreText(int score);

// Prints every iteration of a think as an `info` line. The line shown is
// replayed on a copy of the root position and cut before the first move that
// is not legal there, so no table entry of another position can show.
class InfoPrinter final : public ThinkingListener {
public:
    // `root` is the searched position on a board of the caller's, used only
    // while the think runs; it is left as it was after each line. `hashfull`
    // is that of the thinking engine's table.
    InfoPrinter(UciOutput& out, Board& rootBoard, const Engine& thinking)
        : output(out), root(rootBoard), engine(thinking)
    {
    }

    void iterationDone(const IterationReport& report) override;

private:
    UciOutput& output;
    Board& root;
    const Engine& engine;
};

} // namespace vrnchess
