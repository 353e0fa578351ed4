#pragma once

namespace vrnchess {

// The search window of iterative deepening. After each iteration `record`
// says whether the depth advances: a score at or beyond a bound widens that
// side to the full range and the same depth is searched again.
//
// A score that fails high and low by turns (hash hits can make it so) would
// repeat one depth for ever (with no clock, for ever), so a depth ends after
// a bounded number of re-searches: once it has failed MaxFailsPerDepth times
// it is searched with the full window, and a result of the full window
// always ends the depth. Every thread and every line count has this one cap.
struct AspirationWindow {
    static constexpr int Full = 10000;
    static constexpr int MaxFailsPerDepth = 3;

    int alpha = -Full;
    int beta = Full;
    int failLows = 0;
    int failHighs = 0;
    // Fails of the depth being searched.
    int failsAtDepth = 0;

    // The window to search; the full range after exactly two fails of each
    // kind over the think, or after MaxFailsPerDepth fails of one depth.
    bool fullWindow() const
    {
        return (failLows == 2 && failHighs == 2) || failsAtDepth >= MaxFailsPerDepth;
    }
    int searchAlpha() const { return fullWindow() ? -Full : alpha; }
    int searchBeta() const { return fullWindow() ? Full : beta; }

    bool record(int score, int depth);
    // A fresh window after an iteration that another thread completed.
    static AspirationWindow around(int score, int depth)
    {
        AspirationWindow window;
        window.record(score, depth);
        return window;
    }
};

} // namespace vrnchess
