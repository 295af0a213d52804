// Perft: move generation and make/take back against published leaf counts,
// read from perft_cases.txt (perf/compare.sh checks its count there too).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "support/positions.h"

namespace {

// Leaf count of the legal move tree to depth.
uint64_t perft(int depth) {
    // The position itself is the leaf, so perft(1) from the initial position adds 1 for each of
    // its 20 legal moves.
    if (depth == 0) return 1;
    gen_entry list[MAX_GENERATED_MOVES];
    int count = generate_moves(list, MAX_GENERATED_MOVES);
    uint64_t nodes = 0;
    for (int i = 0; i < count; ++i) {
        // The list may hold moves that leave the mover's own king attacked. make_move returns 0
        // for them with the position unchanged, so unmake_move must not follow a refusal: it would
        // take back an earlier move.
        if (!make_move(list[i].move)) continue;
        nodes += perft(depth - 1);
        unmake_move();
    }
    return nodes;
}

struct perft_case {
    std::string name;
    std::string fen;
    int depth;
    uint64_t nodes;
};

void PrintTo(const perft_case &c, std::ostream *os) { *os << c.name << " to depth " << c.depth; }

std::string trimmed(const std::string &text) {
    size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    // Text made of blanks alone gives npos, which substr would reject with an exception.
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Lines "name ; FEN or startpos ; depth ; leaves"; # starts a comment.
std::vector<perft_case> read_cases() {
    std::vector<perft_case> cases;
    std::ifstream file(PERFT_CASES);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, ';');) fields.push_back(trimmed(field));
        if (fields.size() != 4) {
            ADD_FAILURE() << "bad perft case line: " << line;
            continue;
        }
        std::string fen = fields[1] == "startpos" ? START_FEN : fields[1];
        cases.push_back({fields[0], fen, std::stoi(fields[2]), std::stoull(fields[3])});
    }
    return cases;
}

class Perft : public ::testing::TestWithParam<perft_case> {};

TEST_P(Perft, LeafCountMatchesAndPositionIsRestored) {
    const perft_case &c = GetParam();
    ASSERT_TRUE(load_fen(c.fen));
    position_snapshot before = take_snapshot();

    EXPECT_EQ(perft(c.depth), c.nodes);

    // Equal counts could still hide a slip in taking back, so the whole position is compared once
    // the tree has been walked.
    EXPECT_TRUE(take_snapshot() == before);
}

// The case name becomes part of the test's name, so in the file it must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Positions, Perft, ::testing::ValuesIn(read_cases()),
                         [](const ::testing::TestParamInfo<perft_case> &param) { return param.param.name; });

}  // namespace
