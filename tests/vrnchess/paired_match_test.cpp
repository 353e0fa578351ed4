// Quick games, opening sets, and the paired match with its sequential test.
#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/tuning/opening_book.h"
#include "vrnchess/tuning/paired_match.h"
#include "vrnchess/tuning/pair_statistics.h"
#include "vrnchess/tuning/quick_game.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>

namespace vrnchess {
namespace {

TEST(QuickGame, EndsAsTheRulesSay)
{
    auto white = std::make_unique<Engine>(testLine());
    auto black = std::make_unique<Engine>(testLine());
    ThinkLimits limits;
    limits.nodes = 2000;
    QuickGame game;
    // Black mates at once.
    ASSERT_TRUE(playQuickGame(*white, *black, {"f2f3", "e7e5", "g2g4"}, limits, 400, 1, game));
    EXPECT_EQ(game.result, GameResult::BlackWins);
    EXPECT_EQ(game.reason, "Black mates");
    EXPECT_EQ(moveToText(game.moves.back()), "d8h4");
    // The moves of the given opening are part of the record: three plies plus the mate.
    EXPECT_EQ(game.moves.size(), 4u);
    // The ply limit.
    ASSERT_TRUE(playQuickGame(*white, *black, {"e2e4"}, limits, 6, 1, game));
    // The limit counts opening plies too: one given move and five played ones.
    EXPECT_EQ(game.moves.size(), 6u);
    EXPECT_EQ(game.result, GameResult::Draw);
    EXPECT_EQ(game.reason, "ply limit");
    // After the first e2e4 Black is to move, so the second is illegal and the call reports failure
    // instead of a game.
    EXPECT_FALSE(playQuickGame(*white, *black, {"e2e4", "e2e4"}, limits, 400, 1, game));
    // Under a node limit a seed replays a game between engines built for it.
    QuickGame again;
    const EvaluationParameters defaults;
    ASSERT_TRUE(playSeededGame(defaults, defaults, {"d2d4"}, limits, 80, 5, 1u << 12, game, testLine()));
    ASSERT_TRUE(playSeededGame(defaults, defaults, {"d2d4"}, limits, 80, 5, 1u << 12, again, testLine()));
    EXPECT_EQ(game.moves, again.moves);
}

TEST(QuickGame, NoMatingMaterial)
{
    // True needs bare kings or a single knight or bishop on the whole board. A second minor piece
    // makes it false on either side, even two knights against a bare king, which can't force mate.
    const std::pair<const char*, bool> cases[] = {
        {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", true},    {"8/8/4k3/8/8/3KN3/8/8 w - - 0 1", true},
        {"8/8/4kb2/8/8/3K4/8/8 w - - 0 1", true},   {"8/8/4kb2/8/8/3KN3/8/8 w - - 0 1", false},
        {"8/8/4k3/8/8/3KNN2/8/8 w - - 0 1", false}, {"8/8/4k3/8/8/3KP3/8/8 w - - 0 1", false},
        {"8/8/4k3/8/8/3K3R/8/8 w - - 0 1", false},  {"8/8/4kq2/8/8/3K4/8/8 w - - 0 1", false},
    };
    auto board = std::make_unique<Board>();
    for (const auto& [fen, expected] : cases) {
        ASSERT_TRUE(board->loadFen(fen));
        EXPECT_EQ(noMatingMaterial(*board), expected) << fen;
    }
}

TEST(OpeningBook, ReadsLinesAndNamesTheBadOne)
{
    // Comments, blank lines, a carriage return and leading spaces must leave no trace: two
    // openings remain.
    std::istringstream good("# comment\n\ne2e4 e7e5\r\n  d2d4 d7d5 c2c4\n");
    std::vector<OpeningLine> openings;
    std::string error;
    ASSERT_TRUE(readOpenings(good, openings, error)) << error;
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(openingText(openings[1]), "d2d4 d7d5 c2c4");
    std::istringstream bad("e2e4 e7e5\ne2e4 e2e4\n");
    openings.clear();
    EXPECT_FALSE(readOpenings(bad, openings, error));
    // Line numbers start at 1, and the message quotes the word that failed.
    EXPECT_EQ(error, "line 2: \"e2e4\" is not a legal move in coordinate notation there");
}

// Distinct, of the length asked, balanced as asked, and the same for a seed.
TEST(OpeningBook, MakesDistinctBalancedOpenings)
{
    auto engine = std::make_unique<Engine>(testLine());
    // The arguments return in the checks below: 12 openings of 6 plies, scored within 40 by a
    // search to depth 3.
    const std::vector<OpeningLine> openings = makeOpenings(EvaluationParameters{}, 12, 6, 40, 3, 11, testLine());
    ASSERT_EQ(openings.size(), 12u);
    std::set<std::string> positions;
    for (const OpeningLine& opening : openings) {
        ASSERT_EQ(opening.size(), 6u);
        engine->position().loadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        // Joining the words and reading them back lets the book's own reader prove each move legal
        // before the replay relies on finding it.
        std::ostringstream line;
        for (const std::string& word : opening)
            line << word << ' ';
        std::istringstream in(line.str());
        std::vector<OpeningLine> read;
        std::string error;
        ASSERT_TRUE(readOpenings(in, read, error)) << error;
        for (const std::string& word : opening) {
            MoveList list;
            generateMoves(engine->position(), list);
            for (int i = 0; i < list.count; ++i)
                if (moveToText(list.moves[i]) == word) {
                    engine->position().makeMove(list.moves[i]);
                    // The list belongs to the position before makeMove, so the scan must end once
                    // the move is played.
                    break;
                }
        }
        const std::string fen = engine->position().toFen();
        // Cuts the last two FEN fields, the move counters: "KQkq - 0 4" ends as "KQkq -". Openings
        // that reach one position by different move orders thus count as duplicates.
        positions.insert(fen.substr(0, fen.rfind(' ', fen.rfind(' ') - 1)));
        ThinkLimits limits;
        limits.depth = 3;
        const Move move = engine->think(limits);
        EXPECT_LE(std::abs(move.value), 40) << openingText(opening);
    }
    EXPECT_EQ(positions.size(), openings.size());
    EXPECT_EQ(makeOpenings(EvaluationParameters{}, 12, 6, 40, 3, 11, testLine()), openings);
}

// counts[k] is the number of pairs that scored k half points. addPair takes the half points of
// each game, so k = 3 becomes a win and a draw (2, 1), and k = 2 becomes two draws, not a win and
// a loss.
PairStatistics pairsOf(std::array<long, 5> counts)
{
    PairStatistics s;
    for (int k = 0; k < 5; ++k)
        for (long n = 0; n < counts[static_cast<std::size_t>(k)]; ++n)
            s.addPair(k == 2 ? 1 : k > 2 ? 2 : k, k == 2 ? 1 : k > 2 ? k - 2 : 0);
    return s;
}

TEST(PairStatistics, EloErrorAndLikelihoodRatio)
{
    const PairStatistics even = pairsOf({0, 0, 50, 0, 0});
    EXPECT_EQ(even.elo(), 0.0);
    EXPECT_EQ(even.logLikelihoodRatio(0, 10), 0.0) << "no spread, no evidence";
    // Pairs 2-0 and 0-2 in equal numbers: score 0.5, variance 1/4 a pair.
    const PairStatistics split = pairsOf({100, 0, 0, 0, 100});
    EXPECT_NEAR(split.elo(), 0.0, 1e-9);
    EXPECT_NEAR(split.score(), 0.5, 1e-12);
    // Half width of the 95% interval of the score over 200 pairs, about 0.069. Around 0.5 the
    // interval is symmetric in Elo too, so the error is the Elo of its upper end, about 48.
    const double half = 1.959963984540054 * std::sqrt(0.25 / 200);
    EXPECT_NEAR(split.eloError(), (400 * std::log10((0.5 + half) / (0.5 - half))), 1e-9);
    // Three quarters of the points: +190.8 Elo.
    const PairStatistics ahead = pairsOf({0, 0, 10, 0, 10});
    EXPECT_NEAR(ahead.score(), 0.75, 1e-12);
    EXPECT_NEAR(ahead.elo(), 190.848501887865, 1e-6);
    EXPECT_EQ(ahead.wins, 20);
    EXPECT_EQ(ahead.draws, 20);
    EXPECT_EQ(ahead.losses, 0);
    // The ratio by the formula: N (s1 - s0) (2 m - s0 - s1) / (2 v).
    const PairStatistics some = pairsOf({5, 20, 40, 25, 10});
    // The five lost pairs add nothing to the sums but count in N = 100. This gives m = 0.5375, v =
    // 0.0642 and a ratio of about 0.68.
    const double m = (20 * 0.25 + 40 * 0.5 + 25 * 0.75 + 10 * 1.0) / 100;
    const double v = (20 * 0.0625 + 40 * 0.25 + 25 * 0.5625 + 10 * 1.0) / 100 - m * m;
    const double s0 = 0.5, s1 = 1 / (1 + std::pow(10.0, -10 / 400.0));
    EXPECT_NEAR(some.logLikelihoodRatio(0, 10), 100 * (s1 - s0) * (2 * m - s0 - s1) / (2 * v), 1e-12);
    // Mirrored counts mirror everything.
    const PairStatistics mirrored = pairsOf({10, 25, 40, 20, 5});
    EXPECT_NEAR(mirrored.elo(), -some.elo(), 1e-9);
    // Mirroring turns a score s into 1 - s, so the hypotheses 0 and 10 become -10 and 0, in
    // swapped order.
    EXPECT_NEAR(mirrored.logLikelihoodRatio(-10, 0), -some.logLikelihoodRatio(0, 10), 1e-9);
    // A score of 1 has no finite Elo, so the error is infinite rather than a number that looks
    // precise.
    EXPECT_TRUE(std::isinf(pairsOf({0, 0, 0, 0, 3}).eloError()));
}

TEST(PairStatistics, TestBoundsAndVerdicts)
{
    const Sprt sprt;
    // The bounds are ln(0.05 / 0.95) and its negative, for error rates of 5% on both sides.
    EXPECT_NEAR(sprt.lowerBound(), -2.944438979, 1e-8);
    EXPECT_NEAR(sprt.upperBound(), 2.944438979, 1e-8);
    EXPECT_EQ(sprt.verdict(pairsOf({5, 20, 40, 25, 10})), Sprt::Verdict::Undecided);
    // Ten times the counts keep mean and variance but multiply the ratio by ten, so the undecided
    // distribution above now crosses the upper bound.
    EXPECT_EQ(sprt.verdict(pairsOf({50, 200, 400, 250, 100})), Sprt::Verdict::AcceptElo1);
    EXPECT_EQ(sprt.verdict(pairsOf({100, 250, 400, 200, 50})), Sprt::Verdict::AcceptElo0);
}

// Weights that ignore their own king's shelter and hang pieces gladly lose:
// the test stops early with elo1 accepted for the defaults, and the counts
// are those of the first pairs whatever the number of threads.
TEST(PairedMatch, DecidesAndCountsPairsInOrder)
{
    PairedMatchSettings settings;
    for (int i = 0; i < TunableCount; ++i)
        settings.engine2.setTunable(i, 0);
    settings.engine2.hangingPiece = 0;
    settings.engine2.pinnedPiece = 0;
    settings.engine2.passedPawnPerRank = 0;
    settings.openings = {{"e2e4", "e7e5"}, {"d2d4", "d7d5"}, {"c2c4", "e7e5"}, {"g1f3", "d7d5"}};
    // A budget in nodes rather than time keeps games independent of how busy the threads are; the
    // comparison of three threads with one rests on it.
    settings.limits.nodes = 1500;
    settings.plyLimit = 160;
    settings.pairs = 200;
    settings.sprt = Sprt{0.0, 50.0, 0.05, 0.05};
    // The callback appends to this plain vector without a lock, so reports must arrive one at a
    // time.
    std::vector<PairStatistics> seen;
    settings.threads = 3;
    const PairedMatchResult result =
        playPairedMatch(settings, nullptr, [&](const PairStatistics& s) { seen.push_back(s); });
    EXPECT_EQ(result.verdict, Sprt::Verdict::AcceptElo1);
    // Guards the calls to back(), which are undefined on an empty vector.
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(seen.back().pairCount(), 200);
    // Pairs still running on other threads when the test decides must not slip into the result
    // after the last report.
    EXPECT_EQ(seen.back(), result.statistics);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].pairCount(), static_cast<long>(i + 1));

    // Without the test: exactly the pairs asked, and the same on one thread.
    settings.sprt.reset();
    settings.pairs = 4;
    std::ostringstream record;
    const PairedMatchResult three = playPairedMatch(settings, &record, [](const PairStatistics&) {});
    settings.threads = 1;
    const PairedMatchResult one = playPairedMatch(settings, nullptr, [](const PairStatistics&) {});
    EXPECT_EQ(three.statistics.pairCount(), 4);
    EXPECT_EQ(three.statistics, one.statistics);
    EXPECT_EQ(three.verdict, Sprt::Verdict::Undecided);
    std::size_t games = 0;
    for (std::size_t at = record.str().find("[Round \""); at != std::string::npos;
         at = record.str().find("[Round \"", at + 1))
        ++games;
    // Four pairs of two games each.
    EXPECT_EQ(games, 8u);
    // Round 8 is the second game of the fourth pair, where the engines have swapped colours.
    EXPECT_NE(record.str().find("[Round \"8\"]\n[White \"engine 2\"]\n[Black \"engine 1\"]"), std::string::npos);
}

} // namespace
} // namespace vrnchess
