// The line a thinking line shows: a legal sequence from the root, cut at the
// first move that is not, whatever the line table left behind.
#include "run_program.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/thinking_listener.h"
#include "vrnchess/search/legal_line.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

// A move by its squares only, as a stale table entry may hold it: it need
// not be legal anywhere.
Move bySquares(const std::string& text)
{
    Move m{};
    m.from = static_cast<std::int8_t>((text[0] - 'a') + 8 * (text[1] - '1'));
    m.to = static_cast<std::int8_t>((text[2] - 'a') + 8 * (text[3] - '1'));
    if (text.size() == 5) {
        m.isPromotion = 1;
        m.promotionType = static_cast<std::int8_t>(std::string("PNBRQ").find(text[4]));
    }
    return m;
}

std::vector<Move> lineOf(const std::string& text)
{
    std::vector<Move> line;
    std::istringstream words(text);
    for (std::string word; words >> word;)
        line.push_back(bySquares(word));
    return line;
}

TEST(LegalLine, CutsAtTheFirstMoveNotLegalWhereItStandsAndLeavesTheBoard)
{
    struct Case {
        const char* fen;
        const char* line;
        int legal;
    };
    const Case cases[] = {
        // After h7h5 the pawn on g6 would take its own pawn.
        {"rnbqk1nr/ppp2p1p/6p1/3pp3/8/P1NP1Pb1/1PPKP3/R2Q1BNR b kq - 1 8", "h7h5 d2c1 g6h5", 2},
        {"rnbqk1nr/ppp2p1p/6p1/3pp3/8/P1NP1Pb1/1PPKP3/R2Q1BNR b kq - 1 8", "h7h5 d2c1 e5e4", 3},
        // The empty move a table entry holds for a mate.
        {"r1bqk2r/ppp2ppp/2n2n2/2bpp3/8/2NKP3/PPPPQPPP/1RB2BNR b kq - 7 6", "c6b4 a1a1 c6b4 d3c3", 1},
        {"r1bqk2r/ppp2ppp/2n2n2/2bpp3/8/2NKP3/PPPPQPPP/1RB2BNR b kq - 7 6", "a1a1", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", 0},
        // A promotion must name the piece it became; castling and en passant count.
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8 e8d7", 0},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8N e8d7", 2},
        {"r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 0 1", "d4e3 e1g1 e8c8 g1g2", 4},
        // Legal once, then the same squares again in another position.
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1 e8e7 e1c1", 2},
    };
    for (const Case& c : cases) {
        auto board = std::make_unique<Board>();
        ASSERT_TRUE(board->loadFen(c.fen)) << c.fen;
        const std::string fen = board->toFen();
        const std::uint64_t key = board->key;
        const std::vector<Move> line = lineOf(c.line);
        EXPECT_EQ(legalLineLength(*board, line.data(), static_cast<int>(line.size())), c.legal) << c.fen << " / "
                                                                                                 << c.line;
        EXPECT_EQ(board->toFen(), fen);
        EXPECT_EQ(board->key, key);
        EXPECT_EQ(board->historyCount, 0);
    }
}

// Every line a think reports over a whole game, the table carried from
// move to move as in play, where foreign entries reach the line table: each
// shown line is replayed move by move through the text layer, independently
// of the check that cut it.
class LineRecorder : public ThinkingListener {
public:
    explicit LineRecorder(Board& played) : board(played) {}

    void iterationDone(const IterationReport& report) override
    {
        ++lines;
        if (report.lineLength < 1)
            ADD_FAILURE() << "empty line at depth " << report.depth;
        std::string shown;
        std::string where = board.toFen();
        int made = 0;
        for (; made < report.lineLength; ++made) {
            const std::string text = moveToText(report.line[made]);
            shown += " " + text;
            const Move m = moveFromText(board, text);
            if (m.isNone())
                break;
            board.makeMove(m);
            where = board.toFen();
        }
        if (made != report.lineLength)
            ADD_FAILURE() << "depth " << report.depth << ":" << shown << " (the last move not legal at " << where << ")";
        while (made-- > 0)
            board.unmakeMove();
    }

    int lines = 0;

private:
    Board& board;
};

TEST(ThinkingLine, EveryLineOfAWholeGameIsLegal)
{
    testLine().random.seed(3);
    auto engine = std::make_unique<Engine>(testLine());
    engine->newGame(true);
    LineRecorder recorder(engine->position());
    engine->listener = &recorder;
    for (int ply = 0; ply < 80; ++ply) {
        const Move m = engine->think(100000, 4);
        if (m.isNone())
            break;
        engine->position().makeMove(m);
        if (engine->position().historyCount >= MaxGamePlies)
            break;
    }
    EXPECT_GT(recorder.lines, 80);
}

// Replays a console session: the typed moves, and each think's lines
// checked from the position it thought in before its move is made.
void expectEveryThinkingLineLegal(const std::string& input, int thinks)
{
    const auto dir = testing_support::makeTemporaryDirectory("thinking-lines");
    const auto result = testing_support::runProgram(VRNCHESS_PROGRAM, input, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.output;

    std::vector<std::string> typed;
    {
        std::istringstream words(input);
        for (std::string word; words >> word;)
            if (std::regex_match(word, std::regex("[a-h][1-8][a-h][1-8][NBRQ]?")))
                typed.push_back(word);
    }
    std::vector<std::string> typedBeforeGo;
    {
        std::istringstream words(input.substr(0, input.find("go")));
        for (std::string word; words >> word;)
            if (std::regex_match(word, std::regex("[a-h][1-8][a-h][1-8][NBRQ]?")))
                typedBeforeGo.push_back(word);
    }

    auto board = std::make_unique<Board>();
    board->loadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    auto play = [&](const std::string& text) {
        const Move m = moveFromText(*board, text);
        ASSERT_FALSE(m.isNone()) << text << " at " << board->toFen();
        board->makeMove(m);
    };
    size_t nextTyped = 0;
    for (; nextTyped < typedBeforeGo.size(); ++nextTyped)
        play(typed[nextTyped]);

    const std::regex thinking(R"((?:vrn> )*(\d+) (-?\d+) (\d+) (\d+)((?: \S+)*))");
    const std::regex reply(R"((?:vrn> )*Computer's move: (\S+) .*)");
    std::istringstream lines(result.output);
    int seen = 0;
    int linesChecked = 0;
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_match(text, m, thinking)) {
            const std::vector<Move> line = lineOf(m[5].str());
            ASSERT_FALSE(line.empty()) << text;
            EXPECT_EQ(legalLineLength(*board, line.data(), static_cast<int>(line.size())),
                      static_cast<int>(line.size()))
                << text << " from " << board->toFen();
            ++linesChecked;
        } else if (std::regex_match(text, m, reply)) {
            ++seen;
            play(m[1].str());
            if (nextTyped < typed.size())
                play(typed[nextTyped++]);
        }
    }
    EXPECT_EQ(seen, thinks) << result.output;
    EXPECT_GE(linesChecked, thinks) << result.output;
}

TEST(ThinkingLine, NoOwnPieceTakenAfterATranspositionCut)
{
    expectEveryThinkingLineLegal("d2d3 d7d5 f2f3 g7g6 a2a3 e7e5 h2h4 f8e7 c1g5 e7g5 b1c3 g5h4 g2g3\n"
                                 "sd 2 go\ne1d2\nquit\n",
                                 2);
}

TEST(ThinkingLine, NoEmptyMoveAfterAMateFromTheTable)
{
    expectEveryThinkingLineLegal("e2e3 e7e5 e1e2 d7d5 e2d3 g8f6 b1c3 b8c6 a1b1 f8c5 d1e2\nsd 2 go\nquit\n", 1);
}

} // namespace
} // namespace vrnchess
