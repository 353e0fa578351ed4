#pragma once

#include "vrnchess/board/board.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace vrnchess {

// A position of a self-play game with the score its search gave it and the
// game's result, both from White's point of view: what an evaluation learns
// from. On file it is one record of LabelledPosition::RecordBytes bytes,
// little-endian, records one after another with no header:
//
//   bytes  0..7   occupied squares, bit s for square s (a1 = 0 .. h8 = 63)
//   bytes  8..23  the occupied squares' pieces in rising square order, two
//                 to a byte, the first in the low four bits: type | colour << 3
//                 (type pawn 0, knight 1, bishop 2, rook 3, queen 4, king 5;
//                 colour white 0, black 1); unused nibbles zero
//   byte  24      bit 0 the side to move (1: Black), bits 1..4 castling
//                 rights White king side, White queen side, Black king side,
//                 Black queen side
//   byte  25      en passant file 0..7, or 8 for none
//   byte  26      plies since the last capture or pawn move
//   byte  27      the game's result: 0 Black won, 1 draw, 2 White won
//   bytes 28..29  the search's score in centipawns, signed
//   bytes 30..31  the move number, as a FEN counts it
//   bytes 32..35  the number of the game, from 0, that the position comes
//                 from: what a resumed run goes on from
struct LabelledPosition {
    static constexpr std::size_t RecordBytes = 36;
    using Record = std::array<std::uint8_t, RecordBytes>;

    enum class Result : std::uint8_t { BlackWins = 0, Draw = 1, WhiteWins = 2 };

    std::uint64_t occupied = 0;
    std::array<std::uint8_t, 16> pieces{};
    std::uint8_t flags = 0;
    std::uint8_t enPassantFile = 8;
    std::uint8_t pliesSinceProgress = 0;
    Result result = Result::Draw;
    std::int16_t score = 0;
    std::uint16_t moveNumber = 1;
    std::uint32_t game = 0;

    bool operator==(const LabelledPosition&) const = default;

    // The board's position with these labels; the move counters as given.
    static LabelledPosition of(const Board& board, int pliesSinceProgress, int moveNumber, int whiteScore,
                               Result result, std::uint32_t game);

    // The position as a FEN of all six fields.
    std::string fen() const;
    // "FEN | score | result", the result 1.0, 0.5 or 0.0, without a line end.
    std::string textLine() const;

    Record record() const;
    static LabelledPosition fromRecord(const Record& bytes);
};

// The next whole record of `in`; none at the end or before a partial one.
std::optional<LabelledPosition> readLabelledPosition(std::istream& in);
void writeLabelledPosition(std::ostream& out, const LabelledPosition& position);

} // namespace vrnchess
