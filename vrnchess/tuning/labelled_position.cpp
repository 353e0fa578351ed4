/*
 * Converts between a Board, the compact LabelledPosition, its 36-byte record and readable text.
 * LabelledPosition::of packs a board, record and fromRecord move the fields to and from fixed byte
 * offsets, and the stream functions read or write one record at a time. The text functions work
 * from the packed fields alone, without a Board. Packing and unpacking must walk the occupied
 * squares in the same rising order, because a piece's place in the array is its only link to its
 * square.
 */
#include "vrnchess/tuning/labelled_position.h"

#include <algorithm>
#include <bit>

namespace vrnchess {

namespace {

// Indexed by type + 6 * colour, so the order must follow the type numbers of the record format.
constexpr const char* PieceLetters = "PNBRQKpnbrqk";

template <class Value>
void putLittleEndian(LabelledPosition::Record& bytes, std::size_t at, Value value)
{
    // A negative value is sign-extended to 64 bits, but only its own low bytes are stored: a
    // 16-bit -2 becomes FE FF.
    auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(Value); ++i, bits >>= 8)
        bytes[at + i] = static_cast<std::uint8_t>(bits);
}

template <class Value>
Value getLittleEndian(const LabelledPosition::Record& bytes, std::size_t at)
{
    std::uint64_t bits = 0;
    // Reads from the highest byte down, so each shift makes room for the next lower one; FE FF
    // gives FFFE, which the final cast turns back into -2.
    for (std::size_t i = sizeof(Value); i-- > 0;)
        bits = bits << 8 | bytes[at + i];
    return static_cast<Value>(bits);
}

} // namespace

LabelledPosition LabelledPosition::of(const Board& board, int pliesSinceProgress, int moveNumber, int whiteScore,
                                      Result result, std::uint32_t game)
{
    LabelledPosition p;
    p.occupied = board.occupied;
    int slot = 0;
    // Clearing the lowest set bit each time visits squares from a1 upwards. A white rook on a1
    // (code 3) and a white knight on b1 (code 1) share the first byte as 0x13. The 16 bytes hold
    // at most 32 pieces.
    for (Bitboard rest = board.occupied; rest; rest &= rest - 1, ++slot) {
        const int square = std::countr_zero(rest);
        const auto code = static_cast<std::uint8_t>(board.pieceType[square] | board.pieceColor[square] << 3);
        p.pieces[slot / 2] |= static_cast<std::uint8_t>(slot % 2 ? code << 4 : code);
    }
    // Each side's castling rights must fit in two bits, king side lowest, or they would run into
    // the next field. Black to move with all rights gives 1 + 6 + 24 = 31.
    p.flags = static_cast<std::uint8_t>((board.sideToMove == Black ? 1 : 0) | board.castlingRights[White] << 1 |
                                        board.castlingRights[Black] << 3);
    p.enPassantFile = static_cast<std::uint8_t>(board.enPassantFile == NoEnPassant ? 8 : board.enPassantFile);
    // Capped, as a plain cast would wrap: 300 is stored as 255, not 44.
    p.pliesSinceProgress = static_cast<std::uint8_t>(std::min(pliesSinceProgress, 255));
    p.result = result;
    // Narrowed without a cap, so the caller must pass a score that fits 16 signed bits.
    p.score = static_cast<std::int16_t>(whiteScore);
    p.moveNumber = static_cast<std::uint16_t>(moveNumber);
    p.game = game;
    return p;
}

std::string LabelledPosition::fen() const
{
    char squares[64];
    for (char& square : squares)
        square = 0;
    int slot = 0;
    for (std::uint64_t rest = occupied; rest; rest &= rest - 1, ++slot) {
        // The shift binds tighter than the mask, so this picks the nibble. Code 11 is type 3,
        // colour 1, hence letter 9, 'r'; types 6 and 7 have no letter and show as '?'.
        const int code = pieces[slot / 2] >> (slot % 2 ? 4 : 0) & 15;
        const int type = code & 7, color = code >> 3;
        squares[std::countr_zero(rest)] = type < 6 ? PieceLetters[type + 6 * color] : '?';
    }
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char piece = squares[rank * 8 + file];
            if (!piece) {
                ++empty;
                continue;
            }
            // A run of empty squares is written when a piece or the rank's end closes it, as in
            // "4P3".
            if (empty)
                text += static_cast<char>('0' + empty);
            empty = 0;
            text += piece;
        }
        if (empty)
            text += static_cast<char>('0' + empty);
        if (rank)
            text += '/';
    }
    const bool blackToMove = flags & 1;
    text += blackToMove ? " b " : " w ";
    const std::string rights = std::string(flags & 2 ? "K" : "") + (flags & 4 ? "Q" : "") + (flags & 8 ? "k" : "") +
                               (flags & 16 ? "q" : "");
    text += rights.empty() ? "-" : rights;
    text += ' ';
    if (enPassantFile < 8) {
        text += static_cast<char>('a' + enPassantFile);
        // The target square lies behind the pawn that just moved two squares: rank 3 when Black is
        // to move, rank 6 when White is.
        text += blackToMove ? '3' : '6';
    } else {
        text += '-';
    }
    return text + ' ' + std::to_string(pliesSinceProgress) + ' ' + std::to_string(moveNumber);
}

std::string LabelledPosition::textLine() const
{
    const char* outcome = result == Result::WhiteWins ? "1.0" : result == Result::BlackWins ? "0.0" : "0.5";
    return fen() + " | " + std::to_string(score) + " | " + outcome;
}

LabelledPosition::Record LabelledPosition::record() const
{
    // Fields are placed one by one, so neither struct padding nor the machine's byte order reaches
    // the file. The offsets must match those in fromRecord.
    Record bytes{};
    putLittleEndian(bytes, 0, occupied);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        bytes[8 + i] = pieces[i];
    bytes[24] = flags;
    bytes[25] = enPassantFile;
    bytes[26] = pliesSinceProgress;
    bytes[27] = static_cast<std::uint8_t>(result);
    putLittleEndian(bytes, 28, score);
    putLittleEndian(bytes, 30, moveNumber);
    putLittleEndian(bytes, 32, game);
    return bytes;
}

LabelledPosition LabelledPosition::fromRecord(const Record& bytes)
{
    LabelledPosition p;
    p.occupied = getLittleEndian<std::uint64_t>(bytes, 0);
    for (std::size_t i = 0; i < p.pieces.size(); ++i)
        p.pieces[i] = bytes[8 + i];
    p.flags = bytes[24];
    p.enPassantFile = bytes[25];
    p.pliesSinceProgress = bytes[26];
    p.result = static_cast<Result>(bytes[27]);
    p.score = getLittleEndian<std::int16_t>(bytes, 28);
    p.moveNumber = getLittleEndian<std::uint16_t>(bytes, 30);
    p.game = getLittleEndian<std::uint32_t>(bytes, 32);
    return p;
}

std::optional<LabelledPosition> readLabelledPosition(std::istream& in)
{
    LabelledPosition::Record bytes;
    // A short read fails the stream, so a partial last record ends a reading loop just as the end
    // of the file does.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return LabelledPosition::fromRecord(bytes);
}

void writeLabelledPosition(std::ostream& out, const LabelledPosition& position)
{
    const LabelledPosition::Record bytes = position.record();
    // Errors are left in the stream's state for the caller to check.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace vrnchess
