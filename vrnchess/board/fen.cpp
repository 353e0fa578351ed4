#include "vrnchess/board/board.h"

#include <cstring>

namespace vrnchess {

namespace {

// A letter's position is its piece type: loadFen searches the string for the type and toFen
// indexes it by type, so the order must match PieceType.
constexpr const char* PieceLetters = "pnbrqk";

// Splits off the next space-separated field of `rest`.
std::string_view nextField(std::string_view& rest)
{
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    // Without a further space, find returns npos and substr takes everything that is left. When
    // nothing is left the field is empty, which is how callers notice a missing one.
    size_t end = rest.find(' ');
    std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return field;
}

bool fail(std::string* error, const char* reason)
{
    // Callers may pass null when they do not want the reason. The constant false lets them report
    // and return in one statement.
    if (error)
        *error = reason;
    return false;
}

// Far beyond the longest game, and short enough to read without overflow.
constexpr int MaxCounter = 9999;

// A counter field: digits only (no sign), from `least` to MaxCounter; -1 otherwise.
int counterIn(std::string_view field, int least)
{
    if (field.empty() || field.size() > 4)
        return -1;
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value >= least && value <= MaxCounter ? value : -1;
}

// A right stands for a king and a rook that have never moved: both on the
// squares they start from.
struct CastlingHome {
    int color;
    std::int8_t right;
    int kingSquare;
    int rookSquare;
    const char* refusal;
};

constexpr CastlingHome CastlingHomes[] = {
    {White, KingSideRight, 4, 7, "FEN: castling right K without the white king on e1 and a white rook on h1"},
    {White, QueenSideRight, 4, 0, "FEN: castling right Q without the white king on e1 and a white rook on a1"},
    {Black, KingSideRight, 60, 63, "FEN: castling right k without the black king on e8 and a black rook on h8"},
    {Black, QueenSideRight, 60, 56, "FEN: castling right q without the black king on e8 and a black rook on a8"},
};

bool atHome(const CastlingHome& home, const std::int8_t* types, const std::int8_t* colors, int king)
{
    // The king's square comes from the caller, already looked up for this colour, so only the rook
    // needs its colour and type compared.
    return king == home.kingSquare && colors[home.rookSquare] == home.color && types[home.rookSquare] == Rook;
}

// What a game can reach: per side at most 16 men, and no more pieces of a
// kind beyond those it starts with than pawns gone. Play keeps to it (a
// capture takes a man off, a promotion turns a pawn into a piece), and it
// bounds how many moves a position can have: see MoveListCapacity.
bool reachableMaterial(const std::int8_t* types, const std::int8_t* colors, int color)
{
    constexpr int StartCount[6] = {8, 2, 2, 2, 1, 1};
    int count[6] = {};
    int men = 0;
    for (int s = 0; s < 64; ++s)
        if (colors[s] == color) {
            ++count[types[s]];
            ++men;
        }
    int promoted = 0;
    for (int type = Knight; type <= Queen; ++type)
        promoted += count[type] > StartCount[type] ? count[type] - StartCount[type] : 0;
    return men <= 16 && count[Pawn] + promoted <= 8;
}

// The outermost rook of `color` on its back rank on the `kind` side of its
// king (X-FEN's K and Q), or -1.
int outermostRook(const std::int8_t* types, const std::int8_t* colors, int color, int king, int kind)
{
    const int rank = color == White ? 0 : 7;
    const int step = kind == KingSideRight ? -1 : 1;
    for (int file = kind == KingSideRight ? 7 : 0; file != fileOf(king); file += step) {
        const int square = makeSquare(file, rank);
        if (colors[square] == color && types[square] == Rook)
            return square;
    }
    return -1;
}

// Chess960 castling rights: KQkq for the outermost rook of a side (X-FEN),
// or the rook's file, A to H for White and a to h for Black (Shredder-FEN,
// and X-FEN for an inner rook). Each right needs its king on the back rank
// and its rook there on that side of it.
bool readChess960Rights(std::string_view castling, const std::int8_t* types, const std::int8_t* colors,
                        const int* kings, std::int8_t (&rights)[2], std::int8_t (&rookSquares)[2][2],
                        std::string* error)
{
    for (char c : castling) {
        const int color = c >= 'a' ? Black : White;
        const char letter = static_cast<char>(c | 0x20);
        const int king = kings[color];
        if (rankOf(king) != (color == White ? 0 : 7))
            return fail(error, "FEN: a castling right for a king off its back rank");
        int rook = -1;
        int kind = 0;
        if (letter == 'k' || letter == 'q') {
            kind = letter == 'k' ? KingSideRight : QueenSideRight;
            rook = outermostRook(types, colors, color, king, kind);
        } else if (letter >= 'a' && letter <= 'h') {
            rook = makeSquare(letter - 'a', rankOf(king));
            kind = fileOf(rook) > fileOf(king) ? KingSideRight : QueenSideRight;
            if (rook == king || colors[rook] != color || types[rook] != Rook)
                rook = -1;
        } else {
            return fail(error, "FEN: castling field must be - or letters of KQkq or of the rooks' files A-H, a-h");
        }
        if (rook < 0)
            return fail(error, "FEN: a castling right without its rook on the back rank on that side of the king");
        if (rights[color] & kind)
            return fail(error, "FEN: two castling rights for one side of a king");
        rights[color] = static_cast<std::int8_t>(rights[color] | kind);
        rookSquares[color][kind - 1] = static_cast<std::int8_t>(rook);
    }
    return true;
}

} // namespace

bool Board::loadFen(std::string_view fen, std::string* error)
{
    std::string_view rest = fen;
    const std::string_view placement = nextField(rest);
    const std::string_view side = nextField(rest);
    const std::string_view castling = nextField(rest);
    const std::string_view enPassant = nextField(rest);
    const std::string_view halfMoves = nextField(rest);
    const std::string_view moveNumber = nextField(rest);

    std::int8_t types[64] = {};
    std::int8_t colors[64];
    std::memset(colors, NoColor, sizeof colors);
    int kings[2] = {-1, -1};
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            if (file != 8 || rank == 0)
                return fail(error, "FEN: each of the 8 ranks must hold 8 squares");
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8)
                return fail(error, "FEN: a rank holds more than 8 squares");
        } else {
            const char lower = static_cast<char>(c | 0x20);
            const char* letter = std::strchr(PieceLetters, lower);
            if (!letter || lower == 0)
                return fail(error, "FEN: unknown piece letter");
            if (file > 7)
                return fail(error, "FEN: a rank holds more than 8 squares");
            const int square = makeSquare(file++, rank);
            const int color = c == lower ? Black : White;
            const int type = static_cast<int>(letter - PieceLetters);
            if (type == Pawn && (rank == 0 || rank == 7))
                return fail(error, "FEN: a pawn stands on the first or last rank");
            if (type == King) {
                if (kings[color] != -1)
                    return fail(error, "FEN: more than one king of a colour");
                kings[color] = square;
            }
            types[square] = static_cast<std::int8_t>(type);
            colors[square] = static_cast<std::int8_t>(color);
        }
    }
    if (rank != 0 || file != 8)
        return fail(error, "FEN: each of the 8 ranks must hold 8 squares");
    if (kings[White] < 0 || kings[Black] < 0)
        return fail(error, "FEN: each side needs one king");
    if (!reachableMaterial(types, colors, White))
        return fail(error, "FEN: more white pieces than a game can reach");
    if (!reachableMaterial(types, colors, Black))
        return fail(error, "FEN: more black pieces than a game can reach");

    int toMove;
    if (side == "w")
        toMove = White;
    else if (side == "b")
        toMove = Black;
    else
        return fail(error, "FEN: side to move must be w or b");

    std::int8_t rights[2] = {0, 0};
    std::int8_t rookSquares[2][2] = {{7, 0}, {63, 56}};
    if (castling.empty()) {
        return fail(error, "FEN: castling field missing");
    } else if (castling != "-" && chess960) {
        if (!readChess960Rights(castling, types, colors, kings, rights, rookSquares, error))
            return false;
    } else if (castling != "-") {
        for (char c : castling) {
            switch (c) {
            case 'K': rights[White] |= KingSideRight; break;
            case 'Q': rights[White] |= QueenSideRight; break;
            case 'k': rights[Black] |= KingSideRight; break;
            case 'q': rights[Black] |= QueenSideRight; break;
            default: return fail(error, "FEN: castling field must be - or letters of KQkq");
            }
        }
        for (const CastlingHome& home : CastlingHomes)
            if ((rights[home.color] & home.right) && !atHome(home, types, colors, kings[home.color]))
                return fail(error, home.refusal);
    }

    int epFile = NoEnPassant;
    if (enPassant != "-") {
        if (enPassant.size() != 2 || enPassant[0] < 'a' || enPassant[0] > 'h')
            return fail(error, "FEN: en-passant field must be - or a square");
        const int targetRank = toMove == White ? 5 : 2;
        if (enPassant[1] != '1' + targetRank)
            return fail(error, "FEN: en-passant square on the wrong rank");
        epFile = enPassant[0] - 'a';
        // Only a double step of the side that just moved leaves such a square:
        // its pawn beyond it, the square it passed and the one it left empty.
        // Anything else would let the generator take a pawn that is not there.
        const int forward = toMove == White ? 1 : -1;
        const int pawnSquare = makeSquare(epFile, toMove == White ? 4 : 3);
        const int passedSquare = makeSquare(epFile, targetRank);
        const int startSquare = makeSquare(epFile, targetRank + forward);
        if (colors[pawnSquare] != (toMove ^ 1) || types[pawnSquare] != Pawn)
            return fail(error, "FEN: no pawn stands in front of the en-passant square");
        if (colors[passedSquare] != NoColor)
            return fail(error, "FEN: the en-passant square is occupied");
        if (colors[startSquare] != NoColor)
            return fail(error, "FEN: the square behind the en-passant square is occupied, "
                               "so no pawn can have advanced two squares");
    }

    // The move number may be left out, or both counters; the board keeps
    // only the half-move count, but a malformed one makes a malformed FEN.
    const int clock = halfMoves.empty() ? 0 : counterIn(halfMoves, 0);
    if (clock < 0)
        return fail(error, "FEN: the half-move count must be a whole number from 0 to 9999");
    if (!moveNumber.empty() && counterIn(moveNumber, 1) < 0)
        return fail(error, "FEN: the move number must be a whole number from 1 to 9999");
    if (!nextField(rest).empty())
        return fail(error, "FEN: more than 6 fields");

    // Everything checked but the attack test works on a board, so try it on a copy of the fields.
    Board& b = *this;
    std::int8_t savedTypes[64], savedColors[64];
    std::memcpy(savedTypes, b.pieceType, sizeof savedTypes);
    std::memcpy(savedColors, b.pieceColor, sizeof savedColors);
    const std::int8_t savedKings[2] = {b.kingSquare[0], b.kingSquare[1]};
    std::memcpy(b.pieceType, types, sizeof types);
    std::memcpy(b.pieceColor, colors, sizeof colors);
    b.kingSquare[White] = static_cast<std::int8_t>(kings[White]);
    b.kingSquare[Black] = static_cast<std::int8_t>(kings[Black]);
    refreshBitboards();
    const int waiting = toMove ^ 1;
    if (isAttacked(kings[waiting], waiting)) {
        std::memcpy(b.pieceType, savedTypes, sizeof types);
        std::memcpy(b.pieceColor, savedColors, sizeof colors);
        b.kingSquare[0] = savedKings[0];
        b.kingSquare[1] = savedKings[1];
        refreshBitboards();
        return fail(error, "FEN: the side not to move is in check");
    }

    sideToMove = static_cast<std::int8_t>(toMove);
    castlingRights[White] = rights[White];
    castlingRights[Black] = rights[Black];
    std::memcpy(castlingRookSquare, rookSquares, sizeof rookSquares);
    enPassantFile = static_cast<std::int8_t>(epFile);
    historyCount = 0;
    halfMoveClock = static_cast<std::int16_t>(clock);
    key = positionKey();
    return true;
}

std::string Board::toFen(bool shredder) const
{
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int s = makeSquare(file, rank);
            if (pieceColor[s] == NoColor) {
                ++empty;
                continue;
            }
            if (empty)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            const char letter = PieceLetters[pieceType[s]];
            fen += pieceColor[s] == White ? static_cast<char>(letter - 32) : letter;
        }
        if (empty)
            fen += static_cast<char>('0' + empty);
        if (rank)
            fen += '/';
    }
    fen += sideToMove == White ? " w " : " b ";
    std::string rights;
    for (int color : {White, Black})
        for (int kind : {KingSideRight, QueenSideRight}) {
            if (!(castlingRights[color] & kind))
                continue;
            const int rook = castlingRookSquare[color][kind - 1];
            const bool byFile = shredder
                                || (chess960 && outermostRook(pieceType, pieceColor, color, kingSquare[color], kind) != rook);
            const char letter = byFile ? static_cast<char>('a' + fileOf(rook)) : kind == KingSideRight ? 'k' : 'q';
            rights += color == White ? static_cast<char>(letter - 32) : letter;
        }
    fen += rights.empty() ? "-" : rights;
    if (enPassantFile == NoEnPassant) {
        fen += " -";
    } else {
        fen += ' ';
        fen += static_cast<char>('a' + enPassantFile);
        fen += sideToMove == White ? '6' : '3';
    }
    return fen;
}

} // namespace vrnchess
