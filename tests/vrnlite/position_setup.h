#pragma once

// Test fixtures: builds Engine positions from the piece-placement field of a
// FEN string ("8/8/8/8/8/8/8/4K2R"), which the program itself never needs.
#include <memory>
#include <string>

#include "vrnlite/engine.h"

namespace vrnlite::testing {

struct PositionSetup {
    std::string placement;
    int sideToMove = White;
    // Past the opening unless a test needs it: the opening changes several terms.
    int plyCount = 20;
    bool whiteCastled = false;
    bool blackCastled = false;
};

inline int pieceTypeOfLetter(char c) {
    switch (c | 0x20) {
    case 'p': return Pawn;
    case 'n': return Knight;
    case 'b': return Bishop;
    case 'r': return Rook;
    case 'q': return Queen;
    default: return King;
    }
}

inline void setPosition(Engine& e, const PositionSetup& setup) {
    e.pieceColor.fill(Empty);
    e.pieceType.fill(Pawn);
    int file = 0, rank = 7;
    for (char c : setup.placement) {
        if (c == '/') {
            file = 0;
            --rank;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const Square s = squareAt(file++, rank);
            e.pieceColor[s] = (c >= 'a') ? Black : White;
            e.pieceType[s] = pieceTypeOfLetter(c);
            if (e.pieceType[s] == King) e.kingSquare[e.pieceColor[s]] = s;
        }
    }
    e.sideToMove = setup.sideToMove;
    e.plyCount = setup.plyCount;
    e.whiteCastled = setup.whiteCastled;
    e.blackCastled = setup.blackCastled;
}

inline std::unique_ptr<Engine> makeEngine(const PositionSetup& setup) {
    auto e = std::make_unique<Engine>();
    setPosition(*e, setup);
    return e;
}

// "e4" -> 28.
inline Square sq(const char* name) { return squareAt(name[0] - 'a', name[1] - '1'); }

}  // namespace vrnlite::testing
