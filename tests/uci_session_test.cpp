// vorne-uci's session as it runs, driven over pipes: readyok in order even
// when the race is made likely, isready, stop and quit that get through
// whatever waits, the end of input, and a flood of long lines and random
// commands during searches. The program tested is the native vorne-uci, or
// the command in VORNE_UCI_COMMAND (words split at spaces), such as the
// WebAssembly engine under Node; the race test runs the native session in a
// child process, where it can slow the writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "support/engine_pipe.h"
#include "support/uci_options.h"
#include "uci/uci.h"

namespace {

// Generous: a lost or late answer shows as a wait that never ends.
const int ANSWER_MS = 20000;

// Slows every bestmove write, so that a GUI's next lines arrive while the
// engine is still writing it: where a search counted as running until after
// that write, isready would overtake the lines before it.
void slow_bestmove(const char *line) {
    if (strncmp(line, "bestmove", 8) == 0) usleep(2000);
}

// The native program's session in a child process, as main runs it.
int slowed_session() {
    line_written_hook = slow_bestmove;
    new_game();
    return run_uci_program();
}

// The program under test, with its arguments.
std::vector<std::string> engine_command() {
    const char *command = getenv("VORNE_UCI_COMMAND");
    if (!command || !*command) return {VORNE_UCI};
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The lines up to the next that starts with prefix (kept in *line), info
// lines left out.
std::string lines_before(engine_pipe &engine, const std::string &prefix, std::string *line = nullptr) {
    std::string skipped, found;
    EXPECT_TRUE(engine.wait_for(prefix, ANSWER_MS, &found, &skipped)) << "no '" << prefix << "' after:\n"
                                                                      << skipped;
    if (line) *line = found;
    std::string kept;
    size_t start = 0;
    for (size_t end; (end = skipped.find('\n', start)) != std::string::npos; start = end + 1)
        if (skipped.compare(start, 5, "info ") != 0 || skipped.compare(start, 12, "info string ") == 0)
            kept += skipped.substr(start, end + 1 - start);
    return kept;
}

// Right after each bestmove, while the engine still writes it, the GUI sends
// a command and isready: readyok must come after that command's answer.
TEST(UciSession, ReadyokComesAfterEveryLineBeforeIt) {
    engine_pipe engine(slowed_session);
    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(engine.send(round % 2 ? "position startpos moves e2e4\ngo depth 1\n" : "go nodes 50\n"));
        lines_before(engine, "bestmove ");
        std::string word = "unknown" + std::to_string(round);
        ASSERT_TRUE(engine.send(round % 3 ? word + "\nisready\n" : "position fen 8/8/8/8/8/8/8/8 w - -\nisready\n"));
        std::string answer;
        ASSERT_TRUE(engine.next_line(&answer, ANSWER_MS));
        EXPECT_EQ(answer, round % 3 ? "info string unknown command '" + word + "'"
                                    : "info string position: White has no king; position unchanged");
        ASSERT_TRUE(engine.next_line(&answer, ANSWER_MS));
        ASSERT_EQ(answer, "readyok");
        if (HasFailure()) break;
    }
    engine.send("quit\n");
    EXPECT_EQ(engine.wait_exit(ANSWER_MS), 0);
}

// A go that waits behind other lines counts as carried out once its search
// begins: readyok comes after the lines before it, during that search.
TEST(UciSession, IsreadyBehindAGoIsAnsweredOnceItsSearchBegins) {
    engine_pipe engine(engine_command());
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(engine.send("uci\ngo movetime 200\nisready\n"));
        EXPECT_EQ(lines_before(engine, "uciok"),
                  std::string("id name VORNE 1.0\nid author the VORNE team\n") + UCI_OPTION_LINES);
        EXPECT_EQ(lines_before(engine, "readyok"), "");
        EXPECT_EQ(lines_before(engine, "bestmove "), "");
    }
    engine.send("quit\n");
    EXPECT_EQ(engine.wait_exit(ANSWER_MS), 0);
}

// During a search isready is answered at once, even with lines waiting
// behind the search; stop then brings its bestmove, and the waiting lines run.
TEST(UciSession, IsreadyAndStopGetThroughWhateverWaits) {
    engine_pipe engine(engine_command());
    ASSERT_TRUE(engine.send("go infinite\n"));
    ASSERT_TRUE(engine.wait_for("info depth", ANSWER_MS));
    // Long lines: a position of 40,001 plies each, 2 MB in all.
    std::string moves;
    for (int i = 0; i < 10000; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(engine.send("position startpos moves" + moves + " e2e4\n"));
    ASSERT_TRUE(engine.send("isready\n"));
    EXPECT_EQ(lines_before(engine, "readyok"), "");
    ASSERT_TRUE(engine.send("stop\n"));
    std::string line;
    EXPECT_EQ(lines_before(engine, "bestmove ", &line), "");
    ASSERT_TRUE(engine.send("go depth 1\n"));
    lines_before(engine, "bestmove ", &line);
    EXPECT_TRUE(line[10] == '7' || line[10] == '8') << line << ": the waiting positions did not run";
    engine.send("quit\n");
    EXPECT_EQ(engine.wait_exit(ANSWER_MS), 0);
}

// How each way of ending a search ends it, and the program.
TEST(UciSession, StopQuitAndTheEndOfInputEndEverySearch) {
    const struct {
        const char *go, *then;  // then: the line sent, or "" for the end of input
        bool exits;
    } cases[] = {
        {"go infinite", "stop", false},
        {"go", "stop", false},
        {"go ponder wtime 1000 btime 1000", "ponderhit", false},
        {"go infinite", "quit", true},
        {"go depth 60", "quit", true},
        {"go", "", true},
        {"go infinite", "", true},
        {"go ponder", "", true},
        {"go searchmoves e2e4 d2d4", "", true},
        {"go btime 1000", "", true},  // White to move: Black's clock is no limit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.go) + ", then '" + c.then + "'");
        engine_pipe engine(engine_command());
        ASSERT_TRUE(engine.send(std::string("position startpos\n") + c.go + "\n"));
        ASSERT_TRUE(engine.wait_for("info depth", ANSWER_MS));
        if (c.then[0])
            ASSERT_TRUE(engine.send(std::string(c.then) + "\n"));
        else
            engine.close_input();
        std::string line;
        EXPECT_EQ(lines_before(engine, "bestmove ", &line), "");
        if (c.exits) {
            EXPECT_EQ(engine.wait_exit(ANSWER_MS), 0);
        } else {
            ASSERT_TRUE(engine.send("isready\n"));
            EXPECT_EQ(lines_before(engine, "readyok"), "");
        }
    }
}

// The strong search ponders past its clock's limits, and keeps to them from
// ponderhit on; the classic one plays at ponderhit.
TEST(UciSession, PonderingHoldsTheClockUntilPonderhit) {
    for (const char *search : {"Strong", "Classic"}) {
        SCOPED_TRACE(search);
        engine_pipe engine(engine_command());
        ASSERT_TRUE(engine.send(std::string("setoption name Search value ") + search +
                                "\nposition startpos\ngo ponder movetime 20\n"));
        ASSERT_TRUE(engine.wait_for("info depth", ANSWER_MS));
        std::string line;
        bool answered = false;
        while (!answered && engine.next_line(&line, 300)) answered = line.rfind("bestmove ", 0) == 0;
        EXPECT_FALSE(answered) << "before ponderhit: " << line;
        ASSERT_TRUE(engine.send("ponderhit\n"));
        if (!answered) lines_before(engine, "bestmove ", &line);
        EXPECT_EQ(line.rfind("bestmove ", 0), 0u) << line;
        ASSERT_TRUE(engine.send("isready\n"));
        EXPECT_EQ(lines_before(engine, "readyok"), "");
    }
}

// quit stops the search under way and every go waiting behind it, each with
// its bestmove, and the lines before quit still run in order.
TEST(UciSession, QuitRunsTheLinesBeforeItAndStopsEveryGo) {
    engine_pipe engine(engine_command());
    ASSERT_TRUE(engine.send("go infinite\n"));
    ASSERT_TRUE(engine.wait_for("info depth", ANSWER_MS));
    ASSERT_TRUE(engine.send("position startpos moves e2e4\ngo depth 60\nnonsense\ngo\nquit\nisready\n"));
    std::string first, second, third;
    EXPECT_EQ(lines_before(engine, "bestmove ", &first), "");
    EXPECT_EQ(lines_before(engine, "bestmove ", &second), "");
    EXPECT_EQ(lines_before(engine, "bestmove ", &third), "info string unknown command 'nonsense'\n");
    EXPECT_TRUE(second[10] == '7' || second[10] == '8') << second << ": not a move of Black's after e2e4";
    EXPECT_EQ(engine.wait_exit(ANSWER_MS), 0);
    std::string after;
    EXPECT_FALSE(engine.next_line(&after, 100)) << "after quit: " << after;
}

// A flood of long lines and random commands during searches, then stop,
// quit or the end of input: the answer comes, and the program ends.
TEST(UciSession, FloodsDuringSearchesCannotStopTheAnswer) {
    std::mt19937 random(20261216);
    std::string long_moves;
    for (int i = 0; i < 2500; ++i) long_moves += " b1c3 b8c6 c3b1 c6b8";
    const char *const commands[] = {
        "isready", "stop", "ponderhit", "ucinewgame", "debug on", "debug off", "setoption name Move Overhead value 10",
        "position startpos moves e2e4 e7e5", "position fen 8/8/8/8/8/8/8/8 w - -", "go depth 2", "go nodes 3000",
        "go infinite", "go", "go movetime 30", "go wtime 300 btime 300", "go mate 1", "\x1b[31m", "", "x",
    };
    for (int session = 0; session < 12; ++session) {
        SCOPED_TRACE(session);
        engine_pipe engine(engine_command());
        std::string flood = "go infinite\n";
        for (int i = 0; i < 120; ++i) {
            switch (random() % 6) {
            case 0: flood += "position startpos moves" + long_moves + "\n"; break;
            case 1: flood += std::string(300000, 'a' + random() % 26) + "\n"; break;  // too long to take
            default: flood += std::string(commands[random() % (sizeof commands / sizeof *commands)]) + "\n";
            }
        }
        ASSERT_TRUE(engine.send(flood));
        int ending = session % 3;
        if (ending == 0) {
            ASSERT_TRUE(engine.send("isready\n"));
            ASSERT_TRUE(engine.wait_for("readyok", ANSWER_MS));
            ASSERT_TRUE(engine.send("stop\nisready\nquit\n"));
        } else if (ending == 1) {
            ASSERT_TRUE(engine.send("quit\n"));
        } else {
            engine.close_input();
        }
        EXPECT_TRUE(engine.wait_for("bestmove ", ANSWER_MS));
        EXPECT_EQ(engine.wait_exit(ANSWER_MS), 0);
    }
}

}  // namespace
