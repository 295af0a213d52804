// Finds the multipliers of rules/slider_attacks.cpp: for each square and each
// kind of slider, a number that maps every arrangement of the squares that
// can block it to a slot of its own (or to one with the same attacks), in a
// table of 2^(squares that can block) slots. A fixed seed, so that a run
// prints the same numbers every time.
//
//   g++ -std=c++17 -O2 tools/find_magics.cpp -o find_magics && ./find_magics
#include <cstdint>
#include <cstdio>
#include <vector>

// The board's squares as the engine numbers them: a8 = 0, row 0 is rank 8.
static uint64_t bit(int row, int column) { return (uint64_t)1 << (8 * row + column); }

// The squares a slider on sq reaches over occupied, along its four
// directions; with edges_out, the squares that can block it (the last square
// of each ray cannot: nothing lies behind it).
static uint64_t slide(int sq, const int (*steps)[2], uint64_t occupied, bool edges_out) {
    uint64_t squares = 0;
    for (int d = 0; d < 4; ++d) {
        int row = sq / 8 + steps[d][0], column = sq % 8 + steps[d][1];
        for (; row >= 0 && row < 8 && column >= 0 && column < 8; row += steps[d][0], column += steps[d][1]) {
            int next_row = row + steps[d][0], next_column = column + steps[d][1];
            bool last = next_row < 0 || next_row > 7 || next_column < 0 || next_column > 7;
            if (edges_out && last) break;
            squares |= bit(row, column);
            if (occupied & bit(row, column)) break;
        }
    }
    return squares;
}

static uint64_t state = 0x2545F4914F6CDD1DULL;
static uint64_t random64() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1DULL;
}

static uint64_t find_magic(int sq, const int (*steps)[2]) {
    uint64_t mask = slide(sq, steps, 0, true);
    int bits = __builtin_popcountll(mask);
    std::vector<uint64_t> blockers, attacks;
    // Every subset of the mask (carry-rippler).
    uint64_t subset = 0;
    do {
        blockers.push_back(subset);
        attacks.push_back(slide(sq, steps, subset, false));
        subset = (subset - mask) & mask;
    } while (subset);
    std::vector<uint64_t> slot(1u << bits);
    std::vector<int> used(1u << bits);
    for (int round = 1;; ++round) {
        uint64_t magic = random64() & random64() & random64();
        if (__builtin_popcountll((mask * magic) & 0xFF00000000000000ULL) < 6) continue;
        bool ok = true;
        for (size_t i = 0; i < blockers.size() && ok; ++i) {
            uint64_t index = (blockers[i] * magic) >> (64 - bits);
            if (used[index] != round) {
                used[index] = round;
                slot[index] = attacks[i];
            } else if (slot[index] != attacks[i]) {
                ok = false;
            }
        }
        if (ok) return magic;
    }
}

int main() {
    const int diagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const int straight[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    const char *names[2] = {"DIAGONAL_MAGICS", "STRAIGHT_MAGICS"};
    for (int kind = 0; kind < 2; ++kind) {
        printf("static const uint64_t %s[64] = {\n", names[kind]);
        for (int sq = 0; sq < 64; ++sq)
            printf("%s0x%016llxULL,%s", sq % 4 == 0 ? "    " : " ",
                   (unsigned long long)find_magic(sq, kind == 0 ? diagonal : straight), sq % 4 == 3 ? "\n" : "");
        printf("};\n");
    }
}
