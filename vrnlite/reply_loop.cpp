#include "vrnlite/reply_loop.h"

#include "vrnlite/notation.h"

namespace vrnlite {

std::vector<std::string> ReplyLoop::takeWord(const std::string& word) {
    switch (state) {
    case State::WaitingForGo:
        if (word != "go") return {};
        state = State::Playing;
        return playEngineMove();
    case State::Playing:
        // A refused word changes nothing: the engine waits for a usable one
        // rather than moving for the opponent's colour.
        if (!playOpponentWord(word)) return {};
        return playEngineMove();
    case State::Finished:
        break;
    }
    return {};
}

bool ReplyLoop::playOpponentWord(const std::string& word) {
    Square from = 0, to = 0;
    if (!parseMoveWord(word, from, to)) return false;
    GeneratedMoves moves;
    engine.orderedMoves(moves);
    // The list puts the queen first among the promotions of one pawn move.
    for (std::int32_t i = 0; i < moves.count; ++i) {
        const Move& m = moves.moves[i];
        if (m.from != from || m.to != to) continue;
        // A move that leaves the mover's own king attacked is refused too:
        // the search would otherwise capture a king.
        if (!engine.isLegal(m)) return false;
        engine.makeMove(m);
        return true;
    }
    return false;
}

std::vector<std::string> ReplyLoop::playEngineMove() {
    Move move;
    engine.search(true, SearchDepth, -MateScore, MateScore, move);
    if (move.from == move.to) {
        state = State::Finished;
        return {engine.isInCheck(White) ? BlackMatesResult : StalemateResult};
    }
    std::vector<std::string> lines{printMove(engine, move)};
    engine.makeMove(move);
    if (!engine.hasLegalMove()) {
        lines.emplace_back(engine.isInCheck(Black) ? WhiteMatesResult : StalemateResult);
        state = State::Finished;
    }
    return lines;
}

}  // namespace vrnlite
