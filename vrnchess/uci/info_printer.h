#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/thinking_listener.h"
#include "vrnchess/uci/uci_output.h"

#include <string>

namespace vrnchess {

// The score as UCI writes it: "cp X", or "mate N" (negative: being mated)
// for the search's mate scores.
std::string uciScoreText(int score);

// Prints every iteration of a think as an `info` line. The line shown is
// replayed on a copy of the root position and cut before the first move that
// is not legal there, so no table entry of another position can show.
//
// While a search runs it also prints, about once a second, the counters
// (nodes, nps, time, hashfull), and once the search has run a second, the
// root move it is on (`currmove`, `currmovenumber`), so that an interface
// shows a long search moving.
class InfoPrinter final : public ThinkingListener, public SearchProgress {
public:
    // `root` is the searched position on a board of the caller's, used only
    // while the think runs; it is left as it was after each line. `hashfull`
    // is that of the thinking engine's table. With `winDrawLoss` every
    // score is followed by the chances it gives.
    InfoPrinter(UciOutput& out, Board& rootBoard, const Engine& thinking, bool winDrawLoss = false)
        : output(out), root(rootBoard), engine(thinking), start(readClock()), showWinDrawLoss(winDrawLoss)
    {
    }

    void iterationDone(const IterationReport& report) override;
    SearchProgress* progress() override { return this; }
    void searching(std::int64_t now) override;
    void rootMove(const Move& move, int number, std::int64_t now) override;

private:
    // nodes, nps, time and hashfull at `milliseconds` into the think.
    std::string counters(std::int64_t totalNodes, std::int64_t milliseconds) const;

    UciOutput& output;
    Board& root;
    const Engine& engine;
    const std::int64_t start;
    const bool showWinDrawLoss;
};

} // namespace vrnchess
