// vorne-uci's commands, run as the program runs them but on one thread: the
// handshake and options, position, go with every limit, the bestmove rules,
// scores as GUIs read them, the time manager, and bad input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "rules/rules.h"
#include "search/search.h"
#include "support/positions.h"
#include "support/transcript_figures.h"
#include "support/uci_options.h"
#include "uci/uci_internal.h"  // the options and the log, which the tests set

namespace {

// Runs the lines through the command loop from a fresh program state and
// returns what was written. The game stays for the test to look at.
std::string run_uci(const std::string &lines, bool fresh = true) {
    if (fresh) {
        reset_rules_state();
        reset_eval_state();
        reset_search_state();
        reset_uci_state();
        new_game();
    }
    std::string buffer = lines;
    FILE *in = fmemopen(buffer.data(), buffer.size(), "r");
    if (!in) {
        ADD_FAILURE() << "cannot open the input";
        return "";
    }
    testing::internal::CaptureStdout();
    run_uci_stream(in);
    fclose(in);
    return testing::internal::GetCapturedStdout();
}

// The lines with the classic search chosen first: vorne's own search, whose
// every figure is known.
std::string classic(const std::string &lines) { return "setoption name Search value Classic\n" + lines; }

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The word after key in an info line ("" when absent).
std::string field(const std::string &line, const std::string &key) {
    std::istringstream in(line);
    for (std::string w; in >> w;)
        if (w == key) return (in >> w) ? w : "";
    return "";
}

std::string bestmove_of(const std::string &output) {
    for (const std::string &line : lines_of(output))
        if (line.compare(0, 9, "bestmove ") == 0) return line.substr(9);
    return "";
}

// The last info line with a score: the last depth's, or that of the
// unfinished depth that chose the move.
std::string last_scored_line(const std::string &output) {
    std::string found;
    for (const std::string &line : lines_of(output))
        if (line.compare(0, 5, "info ") == 0 && line.find(" score ") != std::string::npos) found = line;
    return found;
}

// The info line written just before bestmove.
std::string totals_line(const std::string &output) {
    std::vector<std::string> lines = lines_of(output);
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].compare(0, 9, "bestmove ") == 0) return lines[i - 1];
    return "";
}

bool is_legal_here(const std::string &text) {
    int move = text_to_move(text.c_str(), 'n', 'b', 'r');
    if (move == 0 || !make_move(move)) return false;
    unmake_move();
    return true;
}

// ---- Handshake and options -----------------------------------------------------

TEST(UciHandshake, UciListsItsOptionsAndIsreadyAnswers) {
    EXPECT_EQ(run_uci("uci\nisready\n"),
              std::string("id name VORNE 1.0\n"
                          "id author the VORNE team\n") +
                  UCI_OPTION_LINES + "uciok\nreadyok\n");
}

TEST(UciOptions, MoveOverheadTakesNumbersInItsRangeOnly) {
    const struct {
        const char *line;
        int overhead_ms;  // after the line, from the default
        bool message;
    } cases[] = {
        {"setoption name Move Overhead value 250", 250, false},
        {"setoption name move   OVERHEAD value 0", 0, false},
        {"setoption name Move Overhead value 5000", 5000, false},
        {"setoption name Move Overhead value 5001", DEFAULT_MOVE_OVERHEAD_MS, true},
        {"setoption name Move Overhead value -1", DEFAULT_MOVE_OVERHEAD_MS, true},
        {"setoption name Move Overhead value 99999999999", DEFAULT_MOVE_OVERHEAD_MS, true},
        {"setoption name Move Overhead value 1x", DEFAULT_MOVE_OVERHEAD_MS, true},
        {"setoption name Move Overhead", DEFAULT_MOVE_OVERHEAD_MS, true},
        {"setoption name Move Overheads value 10", DEFAULT_MOVE_OVERHEAD_MS, true},
        {"setoption name Threads value 2", DEFAULT_MOVE_OVERHEAD_MS, true},
        {"setoption value 16", DEFAULT_MOVE_OVERHEAD_MS, true},
        {"setoption", DEFAULT_MOVE_OVERHEAD_MS, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::string output = run_uci(std::string(c.line) + "\n");
        EXPECT_EQ(move_overhead_ms, c.overhead_ms);
        if (c.message)
            EXPECT_EQ(output.compare(0, 12, "info string "), 0) << output;
        else
            EXPECT_EQ(output, "");
    }
    EXPECT_EQ(run_uci("setoption name Threads value 2\n"), "info string unknown option 'Threads'; nothing changed\n");
}

// Ponder and UCI_ShowWDL take true or false in any case, and nothing else.
TEST(UciOptions, CheckOptionsTakeTrueOrFalseOnly) {
    const struct {
        const char *line;
        int ponder, wdl;  // after the line, from the defaults
        bool message;
    } cases[] = {
        {"setoption name Ponder value true", 1, 0, false},
        {"setoption name ponder value TRUE", 1, 0, false},
        {"setoption name UCI_ShowWDL value true", 0, 1, false},
        {"setoption name uci_showwdl value  True ", 0, 1, false},
        {"setoption name UCI_ShowWDL value false", 0, 0, false},
        {"setoption name Ponder value yes", 0, 0, true},
        {"setoption name Ponder value 1", 0, 0, true},
        {"setoption name Ponder", 0, 0, true},
        {"setoption name UCI_ShowWDL value truer", 0, 0, true},
        {"setoption name UCI ShowWDL value true", 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::string output = run_uci(std::string(c.line) + "\n");
        EXPECT_EQ(ponder_offered, c.ponder);
        EXPECT_EQ(show_wdl, c.wdl);
        if (c.message)
            EXPECT_EQ(lines_of(output).size() == 1 && output.compare(0, 12, "info string ") == 0, true) << output;
        else
            EXPECT_EQ(output, "");
    }
}

TEST(UciOptions, LogFileHoldsInputAndOutputUntilEmptied) {
    char folder[] = "/tmp/vorne-uci-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/a log with blanks.txt";
    run_uci("setoption name Log File value " + path + "\nisready\nfoo\nsetoption name Log File value <empty>\nisready\n");
    EXPECT_EQ(log_file, nullptr);
    std::ifstream log(path);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str(),
              "<< isready\n"
              ">> readyok\n"
              "<< foo\n"
              ">> info string unknown command 'foo'\n"
              "<< setoption name Log File value <empty>\n");
    // A path that cannot be opened: a message, and no log.
    EXPECT_EQ(run_uci("setoption name Log File value " + std::string(folder) + "/no/such/folder/log\n"),
              "info string Log File: cannot open " + std::string(folder) + "/no/such/folder/log; no log\n");
    EXPECT_EQ(log_file, nullptr);
    EXPECT_EQ(log_path[0], '\0');
    unlink(path.c_str());
    rmdir(folder);
}

// ---- position ------------------------------------------------------------------

TEST(UciPosition, StartposAndFenWithMoves) {
    run_uci("position startpos moves e2e4 e7e5 g1f3\n");
    position_snapshot uci_game = take_snapshot();
    new_game();
    ASSERT_TRUE(play_moves("e2e4 e7e5 g1f3"));
    EXPECT_TRUE(take_snapshot() == uci_game);

    // Four fields, and promotions with their letters.
    run_uci("position fen 4k3/1P6/8/8/8/8/6p1/4K3 w - - moves b7b8n g2g1q\n");
    EXPECT_EQ(square_piece[square_of("b8")], KNIGHT);
    EXPECT_EQ(square_piece[square_of("g1")], QUEEN);
    EXPECT_EQ(game_ply, 2);
}

// Bad input is reported and the game stays as the last good command left it.
TEST(UciPosition, BadCommandsChangeNothing) {
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"position", "info string position needs startpos or fen; position unchanged"},
        {"position start", "info string position needs startpos or fen; position unchanged"},
        {"position startpos e2e4", "info string position: 'e2e4' where moves or the end should be; position unchanged"},
        {"position startpos moves e2e4 e7e5 e1e2 e8e7 e2e5",
         "info string position: move 5, 'e2e5', is not legal there; position unchanged"},
        {"position startpos moves e2e4 e7e5 e2e4", "info string position: move 3, 'e2e4', is not legal there; position unchanged"},
        {"position startpos moves e2e4q", "info string position: move 1, 'e2e4q', is not legal there; position unchanged"},
        {"position startpos moves e2e4e", "info string position: move 1, 'e2e4e', is not legal there; position unchanged"},
        {"position startpos moves E2E4", "info string position: move 1, 'E2E4', is not legal there; position unchanged"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0", "info string position: a FEN has 4 or 6 fields, not 5; position unchanged"},
        {"position fen 4k3/8/8/8/8/8/8/4K2r b - - 0 1 moves e8e7",
         "info string position: White is in check but not to move; position unchanged"},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "info string position: White has no king; position unchanged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        run_uci("position startpos moves d2d4 d7d5\n");
        position_snapshot before = take_snapshot();
        std::vector<undo_entry> history(game_history, game_history + game_ply);
        EXPECT_EQ(run_uci(std::string(c.line) + "\n", false), std::string(c.message) + "\n");
        EXPECT_TRUE(take_snapshot() == before);
        ASSERT_EQ(game_ply, 2);
        EXPECT_EQ(memcmp(history.data(), game_history, sizeof(undo_entry) * 2), 0);
        // The kept game goes on.
        EXPECT_TRUE(is_legal_here("c1f4"));
    }
}

// A UCI move always names the promotion piece; a move without it is none.
TEST(UciPosition, APromotionNeedsItsLetter) {
    const struct {
        const char *move;
        int piece;  // on b8 afterwards; EMPTY: the move is refused
    } cases[] = {
        {"b7b8q", QUEEN}, {"b7b8r", ROOK}, {"b7b8b", BISHOP}, {"b7b8n", KNIGHT},
        {"b7b8", EMPTY},  {"b7b8Q", EMPTY}, {"b7b8k", EMPTY},  {"b7b8p", EMPTY},
    };
    const std::string fen = "position fen 4k3/1P6/8/8/8/8/8/4K3 w - -";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.move);
        run_uci(fen + "\n");
        std::string output = run_uci(fen + " moves " + c.move + "\n", false);
        EXPECT_EQ(square_piece[square_of("b8")], c.piece);
        EXPECT_EQ(game_ply, c.piece == EMPTY ? 0 : 1);
        EXPECT_EQ(output, c.piece == EMPTY ? "info string position: move 1, '" + std::string(c.move) +
                                                 "', is not legal there; position unchanged\n"
                                           : "");
    }
    std::string output = run_uci(fen + "\ngo depth 1 searchmoves b7b8 b7b8r\n");
    EXPECT_EQ(lines_of(output)[0], "info string go: searchmoves 'b7b8' is no legal move here; left out");
    EXPECT_EQ(bestmove_of(output), "b7b8r");
}

// Knights out and back for thousands of plies: far past the 800-entry
// history, which keeps only what the repetition count reads. The game goes
// on, and the engine answers from it.
TEST(UciPosition, GamesLongerThanTheHistoryKeepWorking) {
    static const char *const dance[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string line = "position startpos moves e2e4 e7e5";
    const int plies = 5000;
    for (int ply = 0; ply < plies; ++ply) line += std::string(" ") + dance[ply % 4];
    std::string output = run_uci(line + "\ngo depth 3\n");
    EXPECT_EQ(output.find("info string"), std::string::npos) << output;
    EXPECT_LT(game_ply, GAME_HISTORY_SIZE);
    EXPECT_EQ(halfmove_clock, plies);
    EXPECT_EQ(count_repetitions(), game_ply / 4);  // the start placement, every four plies
    EXPECT_TRUE(is_legal_here(bestmove_of(output))) << output;
    // The game is the whole list: a pawn move after it still plays.
    run_uci(line + " d2d4\n");
    EXPECT_EQ(halfmove_clock, 0);
    EXPECT_EQ(square_piece[square_of("d4")], PAWN);
}

TEST(UciPosition, LineLongerThanTheBufferIsRefusedWhole) {
    std::string line = "position startpos moves";
    while (line.size() < (size_t)UCI_LINE_SIZE) line += " g1f3 g8f6 f3g1 f6g8";
    std::string output = run_uci("position startpos moves d2d4\n" + line + "\nisready\n");
    EXPECT_EQ(output, "info string a line of more than " + std::to_string(UCI_LINE_SIZE - 1) +
                          " bytes was ignored\nreadyok\n");
    EXPECT_EQ(game_ply, 1);
}

// ---- go --------------------------------------------------------------------------

// The search of "go depth N" is vorne's under "sd N": the same nodes, scores
// and lines, the scores in centipawns.
TEST(UciGo, DepthSearchWritesEachDepthThenTheTotals) {
    std::vector<std::string> lines = lines_of(run_uci(classic("position startpos\ngo depth 3\n")));
    ASSERT_EQ(lines.size(), 5u);
    const char *const expected[] = {
        "info depth 1 score cp 12 nodes 21 nps",
        "info depth 2 score cp 0 nodes 101 nps",
        "info depth 3 score cp 14 nodes 889 nps",
        "info depth 3 nodes 889 nps",  // the totals: the line was just given
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].compare(0, strlen(expected[i]), expected[i]), 0) << lines[i];
        EXPECT_NE(lines[i].find(" time "), std::string::npos);
    }
    EXPECT_EQ(field(lines[2], "pv"), "e2e4");
    EXPECT_EQ(lines[2].substr(lines[2].find(" pv ")), " pv e2e4 e7e5 f1c4");
    EXPECT_EQ(lines[3].find(" pv"), std::string::npos);
    EXPECT_EQ(lines[4], "bestmove e2e4");
}

TEST(UciGo, NodeLimitStopsAtThatNodeExactly) {
    for (long long nodes : {1LL, 1023LL, 1024LL, 1025LL, 5000LL, 100000LL}) {
        SCOPED_TRACE(nodes);
        std::string output = run_uci(classic("position startpos moves e2e4\ngo nodes " + std::to_string(nodes) + "\n"));
        EXPECT_EQ(field(totals_line(output), "nodes"), std::to_string(nodes));
        EXPECT_TRUE(is_legal_here(bestmove_of(output))) << output;
    }
}

// Stopped in the middle of a depth after the root chose a new move there: the
// totals line gives that move's line and score at the unfinished depth, so it
// begins with the bestmove. (Node counts make the stop fall at the same
// place on every machine.)
TEST(UciGo, StoppedSearchReportsTheLineOfItsMove) {
    std::vector<std::string> lines = lines_of(run_uci(classic(
        "position fen r1bq1rk1/pppnbppp/4pn2/3p2B1/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 3 7\ngo nodes 100000\n")));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3].compare(0, 13, "info depth 4 "), 0);
    EXPECT_EQ(field(lines[3], "pv"), "f1d3");
    const std::string totals = "info depth 5 score cp -16 nodes 100000 nps ";
    EXPECT_EQ(lines[4].compare(0, totals.size(), totals), 0) << lines[4];
    EXPECT_EQ(lines[4].substr(lines[4].find(" pv ")), " pv c4d5 e6d5 g5f6 d7f6 a1c1");
    EXPECT_EQ(lines[5], "bestmove c4d5");
}

TEST(UciGo, MateScoresAndTheMateLimit) {
    // Ra8# at once: found at depth 2, which "mate 1" allows.
    std::string output = run_uci(classic("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo mate 1\n"));
    EXPECT_NE(last_scored_line(output).find("score mate 1 "), std::string::npos) << output;
    EXPECT_EQ(bestmove_of(output), "a1a8");
    // No mate in one: the search stops after depth 2 all the same.
    output = run_uci(classic("position startpos\ngo mate 1\n"));
    EXPECT_EQ(field(totals_line(output), "depth"), "2");
    // Black, to move, can only wait for Rh1#: mated in one.
    output = run_uci(classic("position fen 7k/p4K2/8/8/8/8/8/R7 b - - 0 1\ngo depth 4\n"));
    EXPECT_NE(last_scored_line(output).find("score mate -1 "), std::string::npos) << output;
}

TEST(UciGo, ScoresInCentipawnsAndMates) {
    const struct {
        int score;
        const char *text;
    } cases[] = {
        {0, "cp 0"},         {110, "cp 100"},     {-110, "cp -100"},   {5, "cp 5"},       {6, "cp 5"},
        {-6, "cp -5"},       {16, "cp 15"},       {17, "cp 15"},       {-17, "cp -15"},   {9999, "mate 1"},
        {9998, "mate 1"},    {9997, "mate 2"},    {10000, "mate 0"},   {9937, "mate 32"}, {9936, "cp 9033"},
        {-10000, "mate 0"},  {-9998, "mate -1"},  {-9996, "mate -2"},  {-9937, "mate -31"}, {-9936, "cp -9033"},
        {12000, "cp 10909"}, {INT_MAX / 20, "cp 97612893"},
    };
    for (const auto &c : cases) {
        char text[32];
        uci_score_text(c.score, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.score;
    }
}

// With Ponder on, bestmove names the reply of the line it played, in both
// searches; off, as in every GUI that does not ponder, the line is bare.
TEST(UciGo, PonderNamesTheReplyOfTheLineOnlyWhenOn) {
    for (const char *search : {"Strong", "Classic"}) {
        SCOPED_TRACE(search);
        std::string start = std::string("setoption name Search value ") + search + "\nposition startpos\n";
        std::string off = run_uci(start + "go depth 5\n");
        EXPECT_EQ(bestmove_of(off).find(' '), std::string::npos) << off;
        std::string on = run_uci(start + "setoption name Ponder value true\ngo depth 5\n");
        std::string scored = last_scored_line(on);
        std::istringstream line(scored.substr(scored.find(" pv ") + 4));
        std::string first, reply;
        line >> first >> reply;
        EXPECT_EQ(bestmove_of(on), first + " ponder " + reply);
    }
    // A mating move has no reply to ponder on.
    std::string mate = run_uci("setoption name Ponder value true\nposition fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo depth 4\n");
    EXPECT_EQ(bestmove_of(mate), "a1a8");
}

// UCI_ShowWDL: every scored info line of the strong search carries "wdl W D
// L" right after its score, summing to 1000, a mate as a sure result; not
// with the option off, nor with the classic search, whose scores the model
// was not fitted to.
TEST(UciGo, ShowWdlPutsChancesInEveryScoredLineOfTheStrongSearch) {
    const std::string wdl_on = "setoption name UCI_ShowWDL value true\n";
    const char *const positions[] = {
        "position startpos\ngo depth 8\n",
        "position fen r1bq1rk1/pppnbppp/4pn2/3p2B1/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 3 7\ngo nodes 30000\n",
        "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo depth 4\n",
        "position fen 7k/p4K2/8/8/8/8/8/R7 b - - 0 1\ngo depth 4\n",
        "position fen 8/8/4k3/8/8/3QK3/8/8 w - - 0 1\ngo depth 6\n",
    };
    for (const char *position : positions) {
        SCOPED_TRACE(position);
        int scored = 0;
        for (const std::string &line : lines_of(run_uci(wdl_on + position))) {
            if (line.find(" score ") == std::string::npos) continue;
            ++scored;
            std::istringstream in(line.substr(line.find(" score ")));
            std::string word, kind, value;
            int win = -1, draw = -1, loss = -1;
            in >> word >> kind >> value >> word >> win >> draw >> loss;
            ASSERT_EQ(word, "wdl") << line;
            EXPECT_TRUE(win >= 0 && draw >= 0 && loss >= 0 && win + draw + loss == 1000) << line;
            if (kind == "mate") {
                EXPECT_EQ(value[0] == '-' ? loss : win, 1000) << line;
            }
        }
        EXPECT_GT(scored, 0);
        EXPECT_EQ(run_uci(position).find(" wdl "), std::string::npos);
        EXPECT_EQ(run_uci(wdl_on + classic(position)).find(" wdl "), std::string::npos);
    }
}

// The chances per mille sum to 1000 and move with the score: the win chance
// never falls and the loss chance never rises as the score grows, whatever
// the material; an even score is as likely won as lost.
TEST(UciWdl, ChancesSumTo1000AndAreMonotoneInTheScore) {
    for (int material : {0, 5, 17, 40, 62, 78}) {
        SCOPED_TRACE(material);
        int previous[3] = {0, 0, 1000};
        for (int score = -3000; score <= 3000; score += 7) {
            int wdl[3];
            score_wdl(score, material, wdl);
            ASSERT_TRUE(wdl[0] >= 0 && wdl[1] >= 0 && wdl[2] >= 0) << score;
            ASSERT_EQ(wdl[0] + wdl[1] + wdl[2], 1000) << score;
            ASSERT_GE(wdl[0], previous[0]) << score;
            ASSERT_LE(wdl[2], previous[2]) << score;
            memcpy(previous, wdl, sizeof wdl);
        }
        int even[3];
        score_wdl(0, material, even);
        EXPECT_EQ(even[0], even[2]);
        int won[3], lost[3];
        score_wdl(3000, material, won);
        score_wdl(-3000, material, lost);
        EXPECT_GT(won[0], 950);
        EXPECT_GT(lost[2], 950);
    }
    int wdl[3];
    score_wdl(MATE_SCORE - 3, 78, wdl);
    EXPECT_EQ(wdl[0], 1000);
    score_wdl(-MATE_SCORE + 2, 78, wdl);
    EXPECT_EQ(wdl[2], 1000);
}

TEST(UciGo, SearchmovesRestrictsTheRootAndReportsWhatIsNoMove) {
    std::string output = run_uci("position startpos\ngo depth 3 searchmoves a2a3 h2h4\n");
    std::string best = bestmove_of(output);
    EXPECT_TRUE(best == "a2a3" || best == "h2h4") << output;
    for (const std::string &line : lines_of(output)) {
        if (line.compare(0, 5, "info ") == 0 && line.find(" pv ") != std::string::npos) {
            EXPECT_TRUE(field(line, "pv") == "a2a3" || field(line, "pv") == "h2h4") << line;
        }
    }

    output = run_uci("position startpos\ngo searchmoves e2e5 g1f3 depth 2\n");
    EXPECT_EQ(lines_of(output)[0], "info string go: searchmoves 'e2e5' is no legal move here; left out");
    EXPECT_EQ(bestmove_of(output), "g1f3");
    EXPECT_EQ(field(totals_line(output), "depth"), "2");

    output = run_uci("position startpos\ngo depth 1 searchmoves e1g1\n");
    EXPECT_NE(output.find("info string go: no legal move among searchmoves; searching all moves"), std::string::npos);
    EXPECT_EQ(bestmove_of(output), "b1c3");
}

// The bestmove is legal whenever the position has a move, however the search
// ended; without a legal move it is 0000.
TEST(UciGo, BestmoveIsLegalOrNone) {
    const struct {
        const char *position;
        const char *go;
        const char *bestmove;  // nullptr: any legal move
    } cases[] = {
        // Stopped at its first node: no root move was scored.
        {"position startpos", "go nodes 1", nullptr},
        // Pawns in contact everywhere: the capture search under the first root
        // move outlasts 1024 nodes, past a budget already spent.
        {"position fen rnbqkbnr/pppppppp/PPPPPPPP/8/8/pppppppp/PPPPPPPP/RNBQKBNR w - - 0 1", "go movetime 0", nullptr},
        {"position startpos", "go wtime -100 btime -100", nullptr},
        {"position startpos", "go depth 0", nullptr},
        {"position startpos", "go nodes 0", nullptr},
        {"position startpos", "go mate -3", nullptr},
        // The fifty-move count at 100: every depth scores 0, the move stays.
        {"position fen 6k1/5ppp/8/3q4/8/8/5PPP/3R2K1 w - - 100 80", "go depth 3", "d1d5"},
        // A draw by repetition at the root: still a move.
        {"position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", "go depth 2", nullptr},
        {"position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "go depth 3", "0000"},
        {"position fen k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", "go depth 3", "0000"},
        {"position fen k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", "go infinite", "0000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.position) + " / " + c.go);
        std::string output = run_uci(std::string(c.position) + "\n" + c.go + "\n");
        std::string best = bestmove_of(output);
        ASSERT_NE(best, "") << output;
        if (c.bestmove) {
            EXPECT_EQ(best, c.bestmove);
        } else {
            EXPECT_TRUE(is_legal_here(best)) << best;
        }
        EXPECT_EQ(totals_line(output).compare(0, 5, "info "), 0) << output;
    }
    // A checkmated side scores mate 0, with no line.
    std::string output =
        run_uci("position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\ngo depth 3\n");
    EXPECT_NE(output.find("score mate 0 "), std::string::npos) << output;
    EXPECT_EQ(output.find(" pv"), std::string::npos) << output;
}

// A search stopped before it chose a move falls back on the first legal move
// in generation order: the same position gives the same move, whatever was
// searched before.
TEST(UciGo, FallbackMoveIsTheSameWhateverCameBefore) {
    for (const char *before : {"", "go depth 4\n", "go depth 3 searchmoves h2h4\n", "position fen 8/8/8/8/8/8/8/K1k5 w - -\n"}) {
        SCOPED_TRACE(before);
        run_uci(std::string("position startpos\n") + before);
        EXPECT_EQ(bestmove_of(run_uci("position startpos\ngo nodes 1\n", false)), "a2a3");
        run_uci(std::string("position startpos\n") + before);
        EXPECT_EQ(bestmove_of(run_uci("position startpos moves e2e4\ngo nodes 1 searchmoves g8f6 a7a6\n", false)), "g8f6");
    }
}

TEST(UciGo, BadWordsAreReportedAndTheSearchRunsAllTheSame) {
    std::string output = run_uci("position startpos\ngo depth x wtime 1e3 fast depth 2\n");
    std::vector<std::string> lines = lines_of(output);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "info string go: depth needs a number; left out");
    EXPECT_EQ(lines[1], "info string go: unknown word 'x' left out");
    EXPECT_EQ(lines[2], "info string go: wtime needs a number; left out");
    EXPECT_EQ(lines[3], "info string go: unknown word '1e3' left out");
    EXPECT_EQ(lines[4], "info string go: unknown word 'fast' left out");
    EXPECT_EQ(field(totals_line(output), "depth"), "2");
    EXPECT_EQ(bestmove_of(output), "b1c3");
}

// ---- The time manager ------------------------------------------------------------

go_request request(std::initializer_list<std::pair<const char *, int>> given) {
    go_request go{};
    go.time_ms[WHITE] = go.time_ms[BLACK] = go.increment_ms[WHITE] = go.increment_ms[BLACK] = NOT_GIVEN;
    go.moves_to_go = go.move_time_ms = go.depth = go.mate = NOT_GIVEN;
    go.nodes = NOT_GIVEN;
    for (const auto &g : given) {
        std::string name = g.first;
        if (name == "wtime") go.time_ms[WHITE] = g.second;
        if (name == "btime") go.time_ms[BLACK] = g.second;
        if (name == "winc") go.increment_ms[WHITE] = g.second;
        if (name == "binc") go.increment_ms[BLACK] = g.second;
        if (name == "movestogo") go.moves_to_go = g.second;
        if (name == "movetime") go.move_time_ms = g.second;
        if (name == "depth") go.depth = g.second;
        if (name == "infinite") go.infinite = 1;
    }
    return go;
}

// With the default overhead of 50 ms: the moves to go (40 without
// movestogo, at most 50) share the clock and their increments, less 50 ms for
// each and two more, but each gets at least a half share of the clock less
// one overhead; no new depth after a third of that share, the search cut at
// twice it, and never after half the clock (three quarters with one move to
// go).
TEST(UciTime, PlansForEveryControl) {
    ASSERT_EQ(DEFAULT_MOVE_OVERHEAD_MS, 50);
    const struct {
        const char *control;
        int side;
        go_request go;
        int budget_ms, start_limit_ms, depth;
    } cases[] = {
        {"sudden death, 60 s", WHITE, request({{"wtime", 60000}, {"btime", 1}}), 2894, 482, 64},
        {"the other side's clock", BLACK, request({{"wtime", 60000}, {"btime", 3000}}), 72, 12, 64},
        {"increment", WHITE, request({{"wtime", 30000}, {"winc", 1000}}), 3344, 557, 64},
        {"increment above the time left", WHITE, request({{"wtime", 1000}, {"winc", 2000}}), 475, 158, 64},
        {"40 moves to go", WHITE, request({{"wtime", 40000}, {"movestogo", 40}}), 1894, 315, 64},
        {"one move to go", WHITE, request({{"wtime", 10000}, {"movestogo", 1}}), 7462, 2487, 64},
        {"moves to go above 50", WHITE, request({{"wtime", 100000}, {"movestogo", 80}}), 3896, 649, 64},
        {"time under the overheads: a sliver of it", WHITE, request({{"wtime", 2000}}), 48, 8, 64},
        {"time forfeited", WHITE, request({{"wtime", -500}}), 0, 0, 64},
        {"negative increment", WHITE, request({{"wtime", 30000}, {"winc", -1000}}), 1394, 232, 64},
        {"saturated clock", WHITE, request({{"wtime", INT_MAX}}), 107374076, 17895679, 64},
        {"fixed time per move", WHITE, request({{"movetime", 1000}, {"wtime", 5000}}), 950, -1, 64},
        {"fixed time under the overhead", WHITE, request({{"movetime", 10}}), 0, -1, 64},
        {"depth only", WHITE, request({{"depth", 7}}), INT_MAX, -1, 7},
        {"depth under a clock", WHITE, request({{"depth", 7}, {"wtime", 60000}}), 2894, 482, 7},
        {"infinite ignores the clock", WHITE, request({{"wtime", 1000}, {"infinite", 1}}), INT_MAX, -1, 64},
        {"nothing at all", WHITE, request({}), INT_MAX, -1, 64},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;
        side_to_move = c.side;
        search_limits limits = plan_search(c.go);
        EXPECT_EQ(limits.time_budget_ms, c.budget_ms);
        EXPECT_EQ(limits.iteration_start_limit_ms, c.start_limit_ms);
        EXPECT_EQ(limits.depth, c.depth);
    }
    side_to_move = WHITE;
}

// ---- Anything else -----------------------------------------------------------------

TEST(UciInput, UnknownCommandsEmptyLinesAndOddBytesDoNoHarm) {
    std::string input = std::string("\n   \t\nfoo bar\n\x01\x02\x7f\nisready") + '\0' +
                        " garbage\nstop\nponderhit\r\nucinewgame\nposition startpos moves e2e4\r\n"
                        "debug on\ndebug maybe\nisready\n";
    std::string output = run_uci(input);
    EXPECT_EQ(output,
              "info string unknown command 'foo'\n"
              "info string unknown command '?\?\?'\n"
              "readyok\n"
              "info string debug takes on or off\n"
              "readyok\n");
    EXPECT_EQ(game_ply, 1);  // the CR before the line end is white space
    EXPECT_EQ(uci_debug, 1);
}

// Messages quote what they were given, but never a byte that a GUI or a
// terminal could take for a control: each shows as '?'.
TEST(UciInput, QuotedInputShowsPrintableAsciiOnly) {
    const struct {
        const char *line, *message;
    } cases[] = {
        {"\x1b[31mred", "info string unknown command '?[31mred'"},
        {"caf\xc3\xa9", "info string unknown command 'caf?" "?'"},
        {"go depth 1 \x1b[2J", "info string go: unknown word '?[2J' left out"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 \x1b - -",
         "info string position: the side to move in the FEN is '?', not w or b; position unchanged"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w \xff -",
         "info string position: bad castling field '?' in the FEN; position unchanged"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - e\x07",
         "info string position: bad en-passant field 'e?' in the FEN; position unchanged"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - - \x80 1",
         "info string position: the FEN's halfmove clock '?' is not a number; position unchanged"},
        {"position startpos moves e2e4 \x1b", "info string position: move 2, '?', is not legal there; position unchanged"},
        {"setoption name \x1bHash value 1", "info string unknown option '?Hash'; nothing changed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        std::string output = run_uci(std::string(c.line) + "\n");
        EXPECT_EQ(output.substr(0, output.find('\n')), c.message);
    }
}

TEST(UciInput, QuitEndsTheCommandsAndBenchSearchesAsVorneDoes) {
    std::string output = run_uci(classic("position startpos moves e2e4\nbench\nquit\nisready\n"));
    std::vector<std::string> lines = lines_of(output);
    ASSERT_EQ(lines.size(), 4u) << output;
    EXPECT_EQ(lines[1], "Nodes searched  : " + std::to_string(bench_node_count()));
    EXPECT_EQ(lines[2].compare(0, 18, "Nodes/second    : "), 0);
    EXPECT_EQ(lines[3].compare(0, std::to_string(bench_node_count()).size() + 7,
                               std::to_string(bench_node_count()) + " nodes "), 0);
    EXPECT_EQ(game_ply, 0);  // the game starts afresh after bench
}

}  // namespace
