/*
 * Mirrors a FEN purely as text: the placement is split into ranks, which are joined again in
 * reverse order with the case of their letters swapped, and the remaining fields are exchanged to
 * match. Files stay put, so a white king on e1 becomes a black one on e8.
 */
#include "mirrored_fen.h"

#include <cctype>
#include <cstdio>

namespace vrnchess::testing_support {

std::string mirroredFen(const std::string& fen)
{
    const size_t placementEnd = fen.find(' ');
    std::string placement = fen.substr(0, placementEnd);
    std::string ranks[8];
    int rank = 0;
    for (char c : placement) {
        if (c == '/')
            ++rank;
        else
            ranks[rank] += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                        : static_cast<char>(std::toupper(c));
    }
    std::string result;
    for (int i = 7; i >= 0; --i)
        result += ranks[i] + (i ? "/" : "");

    char side = 'w';
    std::string castling, enPassant;
    std::sscanf(fen.c_str() + placementEnd, " %c", &side);
    // The dashes stand if the text ends before these fields.
    char castlingText[8] = "-", enPassantText[4] = "-";
    std::sscanf(fen.c_str() + placementEnd, " %*c %7s %3s", castlingText, enPassantText);
    // Each right changes colour with its case; collecting White's apart keeps them first, so Kq
    // gives Qk, not kQ.
    std::string white, black;
    for (const char* c = castlingText; *c; ++c) {
        if (*c == 'K' || *c == 'Q')
            black += static_cast<char>(std::tolower(*c));
        else if (*c == 'k' || *c == 'q')
            white += static_cast<char>(std::toupper(*c));
    }
    castling = white + black;
    if (castling.empty())
        castling = "-";
    enPassant = enPassantText;
    if (enPassant != "-")
        enPassant[1] = enPassant[1] == '3' ? '6' : '3';
    return result + (side == 'w' ? " b " : " w ") + castling + " " + enPassant;
}

} // namespace vrnchess::testing_support
