// Reading games as other programs write them: standard algebraic notation
// and PGN, and the tools' own PGN read back.
#include "tests/vrnchess/known_positions.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/move_from_standard_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/standard_notation.h"
#include "vrnchess/tuning/pgn_reader.h"
#include "vrnchess/tuning/pgn_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace vrnchess {
namespace {

// Every legal move of varied positions, written by the program's own SAN
// writer, is read back as that very move: castling, en passant, all four
// promotions, captures and the disambiguations by file, rank and square.
TEST(StandardText, ReadsBackEveryMoveTheWriterNames)
{
    // One board serves every position, and each loadFen has to set it up anew before moves are
    // generated.
    auto board = std::make_unique<Board>();
    int moves = 0;
    for (const char* fen : testing_support::perftFens) {
        ASSERT_TRUE(board->loadFen(fen));
        MoveList list;
        generateMoves(*board, list);
        for (int i = 0; i < list.count; ++i) {
            // The text is made and read back before any move is played, because both calls need
            // the position in which the move is legal.
            const std::string text = standardMoveText(*board, list.moves[i]);
            const Move read = moveFromStandardText(*board, text);
            // The two moves are compared through their coordinate text, so a failure shows both
            // squares beside the FEN and the notation that was misread.
            EXPECT_EQ(moveToText(read), moveToText(list.moves[i])) << fen << " " << text;
            // promotionType counts here only when isPromotion is set. An ordinary move stands as 0
            // on both sides, so whatever its promotionType holds cannot fail the test.
            EXPECT_EQ(read.isPromotion ? read.promotionType : 0,
                      list.moves[i].isPromotion ? list.moves[i].promotionType : 0);
            ++moves;
        }
        // The FEN is cut to the length the board writes, so a listed position may carry more
        // fields than toFen gives. Reading or writing a move must leave the position unchanged.
        EXPECT_EQ(board->toFen(), std::string(fen).substr(0, board->toFen().size())) << "board left as it was";
    }
    // Guards against an empty run: without it the test would pass if the list of positions or the
    // generated moves were missing.
    EXPECT_GT(moves, 250);
}

// Checks the reader against spellings the program's own writer need not produce, and against texts
// that must give no move. A refusal is as much a part of the contract as a success, since a
// guessed move would change the rest of a game.
TEST(StandardText, OtherProgramsSpellingsAndRefusals)
{
    struct Case {
        const char* fen;
        const char* text;
        const char* move; // coordinate notation, "" for none
    };
    // The side to move in the FEN decides what a text means: O-O is e1g1 for White and e8g8 for
    // Black. Likewise e4 is found in the starting position, while e5 is refused because no white
    // pawn reaches it in one move.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O+", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", "e8g8"},
        {"8/2P5/8/8/8/8/8/k6K w - - 0 1", "c8Q", "c7c8Q"},
        {"8/2P5/8/8/8/8/8/k6K w - - 0 1", "c8=N", "c7c8N"},
        {"8/2P5/8/8/8/8/8/k6K w - - 0 1", "c8", ""}, // a promotion needs its piece
        {"4k3/8/8/2Pp4/8/8/8/4K3 w - d6 0 1", "cxd6", "c5d6"}, // en passant
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", "bxc6", ""},         // en passant into check
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Ngf3", "g1f3"}, // needless, accepted
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3!?", "g1f3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", "e2e4"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e5", ""},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf9", ""},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "O-O", ""},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", ""},
        {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "Nd2", ""}, // two knights can go: ambiguous
        {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "Nbd2", "b1d2"},
        {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", "Bd2", ""},
    };
    auto board = std::make_unique<Board>();
    for (const Case& c : cases) {
        ASSERT_TRUE(board->loadFen(c.fen));
        const Move move = moveFromStandardText(*board, c.text);
        // A refused text becomes an empty string, which matches the "" in the table. Testing
        // isNone first keeps moveToText away from an empty move.
        EXPECT_EQ(move.isNone() ? std::string() : moveToText(move), c.move) << c.fen << " \"" << c.text << "\"";
    }
}

// All games of a text, and the reader's counts.
struct ReadAll {
    // Reads the whole text during construction, so games and the counters in reader are final once
    // the object exists.
    explicit ReadAll(const std::string& text) : in(text), reader(in)
    {
        // One ReadGame is passed to every call of next, and a copy is stored after each success.
        // The loop ends at the first false, so skipped games leave no entry in games.
        for (ReadGame game; reader.next(game);)
            games.push_back(game);
    }
    // Members are constructed in the order of their declaration, so the stream must stand before
    // the reader that is built from it. Swapping the two would hand PgnReader a stream that does
    // not exist yet.
    std::istringstream in;
    PgnReader reader;
    std::vector<ReadGame> games;
};

// Joins moves with single spaces and none at either end, so a whole game compares as one string.
// No moves give an empty string.
std::string coordinates(const std::vector<Move>& moves)
{
    std::string text;
    for (const Move& move : moves)
        text += (text.empty() ? "" : " ") + moveToText(move);
    return text;
}

// A legal game longer than the reader plays out is skipped for its length,
// not for a move it calls illegal.
TEST(PgnReader, AGameLongerThanItReadsIsSkippedForItsLength)
{
    std::string text = "[Event \"long\"]\n[Result \"1/2-1/2\"]\n\n";
    for (int move = 1; move <= 2000; move += 2)
        text += std::to_string(move) + ". Nf3 Nf6 " + std::to_string(move + 1) + ". Ng1 Ng8 ";
    text += "1/2-1/2\n";
    const ReadAll all(text);
    EXPECT_TRUE(all.games.empty());
    EXPECT_EQ(all.reader.skippedIllegal, 1);
    EXPECT_EQ(all.reader.firstProblem, "game 1: \"Nf3\" comes after 1000 plies, the longest game read");
}

TEST(PgnReader, ReadsWhatDatabasesWrite)
{
    // Six games go in and four come out: "unfinished" ends in *, and "illegal" has Ke7 while
    // Black's own pawn stands on e7. The first game mixes in a brace comment, nested variations, a
    // $ mark and a semicolon comment, none of which may add a move.
    const std::string text = "[Event \"a\"]\n[Result \"1-0\"]\n\n"
                             "1. e4 {best by test} e5 2. Nf3 (2. f4 exf4 (2... d5)) Nc6 $1 3. Bb5 a6 ; Ruy\n"
                             "4. Ba4 1-0\n\n"
                             "[Event \"b\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n"
                             "[Result \"1/2-1/2\"]\n\n1. e4 Kd7 2. e5 1/2-1/2\n"
                             "[Event \"unfinished\"]\n1. d4 d5 *\n"
                             "[Event \"illegal\"]\n1. d4 Ke7 0-1\n"
                             "[Event \"no termination\"]\n[Result \"0-1\"]\n1. f3 e5 2. g4 Qh4#\n"
                             "[Event \"last, cut off\"]\n[Result \"1-0\"]\n1. c4";
    const ReadAll all(text);
    const std::vector<ReadGame>& games = all.games;
    const PgnReader* reader = &all.reader;
    // This must stop the test on failure, because the lines below index games[0] to games[3].
    ASSERT_EQ(games.size(), 4u);
    EXPECT_EQ(coordinates(games[0].moves), "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4");
    EXPECT_EQ(games[0].result, GameResult::WhiteWins);
    // An empty startFen stands for a game without a FEN tag.
    EXPECT_TRUE(games[0].startFen.empty());
    EXPECT_EQ(games[1].startFen, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(coordinates(games[1].moves), "e2e4 e8d7 e4e5");
    EXPECT_EQ(games[1].result, GameResult::Draw);
    EXPECT_EQ(coordinates(games[2].moves), "f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(games[2].result, GameResult::BlackWins) << "the Result tag decides without a termination";
    // The last game ends without a termination or even a line end, and its single move must still
    // be delivered.
    EXPECT_EQ(coordinates(games[3].moves), "c2c4");
    EXPECT_EQ(reader->skippedUnfinished, 1);
    EXPECT_EQ(reader->skippedIllegal, 1);
    // The text must quote the refused move, although the unfinished game comes earlier in the
    // input.
    EXPECT_NE(reader->firstProblem.find("\"Ke7\""), std::string::npos) << reader->firstProblem;
}

// The tools' PGN is standard: every game written comes back move for move.
TEST(PgnReader, ReadsBackTheToolsGames)
{
    auto board = std::make_unique<Board>();
    std::ostringstream out;
    std::vector<QuickGame> written;
    // Games of random legal moves from the start: captures, checks,
    // promotions and castling turn up in a few hundred plies.
    for (int g = 0; g < 6; ++g) {
        board->loadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        QuickGame game;
        unsigned state = 12345u + static_cast<unsigned>(g);
        for (int ply = 0; ply < 200; ++ply) {
            MoveList list;
            generateMoves(*board, list);
            if (list.count == 0)
                break;
            state = state * 1103515245u + 12345u;
            const Move move = list.moves[(state >> 16) % static_cast<unsigned>(list.count)];
            game.moves.push_back(move);
            board->makeMove(move);
        }
        game.result = static_cast<GameResult>(g % 3);
        game.reason = "test";
        writeQuickGame(out, game, g + 1, "test", "w", "b");
        written.push_back(game);
    }
    // Written as the self-play tools' standard records are: below 80
    // columns, a move number on its move's line.
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
        if (!line.empty() && line[0] != '[') {
            EXPECT_NE(line.back(), '.') << "a move number left alone at the end of: " << line;
        }
    }
    const ReadAll all(out.str());
    const std::vector<ReadGame>& games = all.games;
    ASSERT_EQ(games.size(), written.size());
    for (std::size_t g = 0; g < games.size(); ++g) {
        EXPECT_EQ(coordinates(games[g].moves), coordinates(written[g].moves)) << "game " << g;
        EXPECT_EQ(games[g].result, written[g].result);
    }
}

} // namespace
} // namespace vrnchess
