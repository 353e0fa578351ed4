/*
 * Turns a move into coordinate text: two squares and an optional promotion letter.
 */
#include "vrnchess/board/move_text.h"

#include "vrnchess/board/types.h"

namespace vrnchess {

std::string moveToText(const Move& move)
{
    std::string text;
    text += static_cast<char>('a' + fileOf(move.from));
    text += static_cast<char>('1' + rankOf(move.from));
    text += static_cast<char>('a' + fileOf(move.to));
    text += static_cast<char>('1' + rankOf(move.to));
    if (move.isPromotion) {
        constexpr char letters[] = "KNBRQ";
        const int type = move.promotionType;
        // The letters are indexed by piece type, so Queen (4) gives Q; types outside Knight to
        // Queen give K.
        text += type >= Knight && type <= Queen ? letters[type] : 'K';
    }
    return text;
}

} // namespace vrnchess
