#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/types.h"

#include <string>
#include <string_view>

namespace vrnchess::testing_support {

// Loads `fen` with its castling field taken as the bare rights, whatever
// stands on the board. The loader refuses a right without its king and rook
// at home, but play leaves such rights: a rook taken in its corner leaves
// its side's right set, and the generator must still refuse that castling.
inline bool loadWithBareRights(Board& board, std::string_view fen)
{
    std::string rest(fen);
    const std::size_t castlingAt = rest.find(' ', rest.find(' ') + 1) + 1;
    const std::size_t castlingEnd = rest.find(' ', castlingAt);
    const std::string castling = rest.substr(castlingAt, castlingEnd - castlingAt);
    rest.replace(castlingAt, castlingEnd - castlingAt, "-");
    if (!board.loadFen(rest))
        return false;
    for (char c : castling) {
        switch (c) {
        case 'K': board.castlingRights[White] |= KingSideRight; break;
        case 'Q': board.castlingRights[White] |= QueenSideRight; break;
        case 'k': board.castlingRights[Black] |= KingSideRight; break;
        case 'q': board.castlingRights[Black] |= QueenSideRight; break;
        default: break;
        }
    }
    board.key = board.positionKey();
    return true;
}

} // namespace vrnchess::testing_support
