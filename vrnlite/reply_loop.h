#pragma once

// The program flow, fed one input word at a time so that it can be driven
// from a test as well as from standard input.
#include <string>
#include <vector>

#include "vrnlite/engine.h"

namespace vrnlite {

inline constexpr const char* WhiteMatesResult = "1-0 {White mates}";
inline constexpr const char* BlackMatesResult = "0-1 {Black mates}";
inline constexpr const char* StalemateResult = "1/2-1/2 {Stalemate}";

class ReplyLoop {
public:
    enum class State { WaitingForGo, Playing, Finished };

    explicit ReplyLoop(Engine& e) : engine(e) {}

    // Handles one word and returns the lines to print, each without its newline:
    // nothing for an ignored or refused word, White's move, or White's move
    // followed by the result when the game is over.
    std::vector<std::string> takeWord(const std::string& word);
    bool finished() const { return state == State::Finished; }

    Engine& engine;
    State state = State::WaitingForGo;

private:
    // Searches, plays and prints White's move, or the result when White has none.
    std::vector<std::string> playEngineMove();
    // Plays the opponent's word if it names a legal move; false otherwise.
    bool playOpponentWord(const std::string& word);
};

}  // namespace vrnlite
