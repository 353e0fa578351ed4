#pragma once

#include "vrnchess/board/bitboards.h"
#include "vrnchess/board/move.h"
#include "vrnchess/board/types.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vrnchess {

// One ply of the game or of a search line. `hash` is the key of the position
// before the ply; the rest is what unmakeMove cannot recompute.
struct HistoryEntry {
    std::uint64_t hash = 0;
    std::int8_t castlingRights = 0;         // the mover's rights before the ply
    std::int8_t opponentCastlingRights = 0; // the other side's, which a corner capture clears
    std::int8_t enPassantFile = NoEnPassant;
    std::int8_t isNullMove = 0;
    std::int8_t isIrreversible = 0;         // pawn move, castling, null move
    std::int16_t halfMoveClock = 0;         // the board's count before the ply
    Move move;                              // null move: only `color` (the side that passed)
};

// The longest game the program lets itself play, and the room above it for
// the deepest search line (main search, quiescence and null moves).
constexpr int MaxGamePlies = 1000;
constexpr int MaxSearchPlies = 128;
constexpr int HistoryCapacity = MaxGamePlies + MaxSearchPlies + 8;

// The plies without a capture or pawn move after which the game is drawn
// by the fifty-move rule (unless that last ply mates).
constexpr int FiftyMoveRulePlies = 100;

class RandomGenerator;

// Key drawn from five successive generator outputs of 15 bits each.
std::uint64_t randomKey64(RandomGenerator& random);

// alignas: starts and ends on cache lines of its own. Each thread of a
// parallel think writes its own Board all the time; two of them sharing a
// line with their neighbours on the heap ran a third slower.
class alignas(64) Board {
public:
    // Keys drawn from `random`, which resetBoard then reseeds: the board of
    // a player, whose keys come from its line of play.
    explicit Board(RandomGenerator& random);
    // A scratch board (move text, records, set-ups): its keys come from a
    // generator of its own, unseeded, and no line's generator is touched.
    Board();

    // Start position; reseeds the generator of the line of play for a new
    // game (see RandomGenerator::seedForNewGame).
    void resetBoard(RandomGenerator& random);

    // Sets the position from FEN. The fifty-move and move-number fields are
    // optional; the first sets halfMoveClock (0 without it). On error returns
    // false, leaves the board unchanged and puts a reason into `error`.
    bool loadFen(std::string_view fen, std::string* error = nullptr);
    // The castling rights as KQkq, in Chess960 by the rook's file where
    // the letter would name another rook (X-FEN); with `shredder`, always by
    // file (Shredder-FEN, HAha).
    std::string toFen(bool shredder = false) const;

    // The Zobrist key of the position computed from scratch. makeMove keeps
    // `key` equal to it incrementally.
    std::uint64_t positionKey() const;

    // Precondition: `move` was generated for this position and historyCount
    // is below HistoryCapacity.
    void makeMove(Move move);
    // Precondition: historyCount > 0.
    void unmakeMove();
    // The search's pass: side to move flips, en passant is cleared.
    void makeNullMove();

    // Would a piece of `color` (White or Black) on `square` be attacked by
    // the other colour? The piece on `square` itself plays no part.
    bool isAttacked(int square, int color) const;
    bool inCheck() const { return isAttacked(kingSquare[sideToMove], sideToMove); }
    // True only in a position no game can reach (the side to move could
    // take the king), such as one where the move was handed over by hand.
    bool opponentInCheck() const { return isAttacked(kingSquare[sideToMove ^ 1], sideToMove ^ 1); }

    std::uint64_t zobristPiece[6][2][64];
    std::uint64_t zobristEnPassant[9];
    std::uint64_t zobristCastling[4][2];
    std::uint64_t zobristWhiteToMove;

    std::int8_t enPassantFile = NoEnPassant;
    std::int8_t pieceType[64];
    std::int8_t pieceColor[64];
    std::int8_t kingSquare[2];
    std::int8_t sideToMove = White;
    std::int32_t historyCount = 0;
    // Plies since the last capture or pawn move, from the count the FEN gave
    // (0 at the start position); a pass counts as a ply. It stops rising at
    // HalfMoveClockCap, far beyond the hundred plies of the fifty-move rule.
    std::int16_t halfMoveClock = 0;
    static constexpr std::int16_t HalfMoveClockCap = 30000;

    HistoryEntry history[HistoryCapacity];
    std::int8_t castlingRights[2];

    // Running position key, always equal to positionKey().
    std::uint64_t key = 0;

    // The mailbox as square sets, kept in step by makeMove, unmakeMove,
    // loadFen and resetBoard; the attack test and the generators read them.
    Bitboard typeBitboards[6] = {};  // both colours
    Bitboard colorBitboards[2] = {};
    Bitboard occupied = 0;

    // The square the rook of each right starts on, by colour and by kind - 1
    // (king side, queen side): the corners in chess, any square of the back
    // rank beside the king's side in Chess960. Set with the position.
    std::int8_t castlingRookSquare[2][2] = {{7, 0}, {63, 56}};
    // Every right's rook starts in its corner, as in chess: the generator's
    // fast way to castle applies.
    bool cornerRooks() const
    {
        constexpr std::int8_t corners[2][2] = {{7, 0}, {63, 56}};
        return std::memcmp(castlingRookSquare, corners, sizeof corners) == 0;
    }
    // Chess960 (and Double Chess960): loadFen takes the king anywhere on the
    // back rank and rights by rook file (X-FEN and Shredder-FEN), toFen
    // names a rook by its file where KQkq cannot tell it, and the move
    // generator castles from any start. Chosen by the front end and kept by
    // every set-up.
    bool chess960 = false;

    // Drops the oldest `plies` plies of the history (at most all of them),
    // for a game longer than the history holds: a position from before its
    // last capture or pawn move cannot come again, and the fifty-move rule
    // counts back a hundred plies only.
    void forgetOldestPlies(int plies);

    // Rebuilds the square sets from pieceType and pieceColor. Only code that
    // writes those arrays directly (rather than through makeMove) needs it.
    void refreshBitboards();

    Bitboard pieces(int color, int type) const { return colorBitboards[color] & typeBitboards[type]; }

private:
    // Moves the king and rook of a castling move, made or taken back; the
    // key change of making it.
    std::uint64_t castlingPieces(const Move& m, bool making);

    // The draw order is part of the design: it decides which key each
    // feature gets from the generator's sequence.
    void drawKeys(RandomGenerator& random);
    void setStartPosition();
};

} // namespace vrnchess
