#pragma once

namespace vrnchess {

// The search window of iterative deepening. After each iteration `record`
// says whether the depth advances: a score at or beyond a bound widens that
// side to the full range and the same depth is searched again.
struct AspirationWindow {
    static constexpr int Full = 10000;

    int alpha = -Full;
    int beta = Full;
    int failLows = 0;
    int failHighs = 0;

    // The window to search; after exactly two fails of each kind the full range.
    int searchAlpha() const { return failLows == 2 && failHighs == 2 ? -Full : alpha; }
    int searchBeta() const { return failLows == 2 && failHighs == 2 ? Full : beta; }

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
