// The sliders' attacks in one look-up: for each square, the tables of a
// bishop's and a rook's attacks for every arrangement of the squares that
// can block it, built at start from the rays (about a megabyte, none of it
// in the program file). The multipliers come from tools/find_magics.cpp.
// Only the strong search and its evaluation read them.
#include "rules.h"

// One multiplier for each square, indexed by square number. Each fits just the mask and shift that
// fill_lookups derives for its square: a change to blocking_squares or to the square numbering
// calls for new multipliers here and in STRAIGHT_MAGICS.
static const uint64_t DIAGONAL_MAGICS[64] = {
    0x0020428400408200ULL, 0x2008010104210004ULL, 0x02d0009200480190ULL, 0x0018158b00010100ULL,
    0x02c4042132048008ULL, 0x020082202000c221ULL, 0x4000421050080009ULL, 0x0210140202022020ULL,
    0x00c0101410042248ULL, 0x0405204800d48080ULL, 0x3800c89200420002ULL, 0x180844124a020440ULL,
    0x04403410a8002221ULL, 0x4040209004200400ULL, 0x084004020202a204ULL, 0x3010002104022000ULL,
    0x00200240a9110900ULL, 0x2302800404080210ULL, 0x0204188800240010ULL, 0x8048000c01401200ULL,
    0x120c001a11040900ULL, 0x0000401200500440ULL, 0x00004040840420a0ULL, 0x0020930822880804ULL,
    0x4044401090900161ULL, 0x0034100015210804ULL, 0x8004100009010120ULL, 0x48c8080000820500ULL,
    0x0080848004002000ULL, 0x0801004012005044ULL, 0x000080902c040400ULL, 0x0004009005004100ULL,
    0x0b103010048a0200ULL, 0x8004100203181a00ULL, 0x0800140200100080ULL, 0x8401010800910040ULL,
    0x0840010011290040ULL, 0x40100214202e1000ULL, 0x0842040040010840ULL, 0x0028010040010860ULL,
    0x00080202a2051000ULL, 0x4200841008084204ULL, 0x0021120110000d02ULL, 0x48c1004208000084ULL,
    0x0010088100414400ULL, 0x0021101000420580ULL, 0x0010040558401410ULL, 0x200c0c82a1050205ULL,
    0x0011108820088000ULL, 0x0001011910120402ULL, 0x1580008608091248ULL, 0x8010018020880c02ULL,
    0x20a1101032088480ULL, 0x0080100408082800ULL, 0x28100401140401c0ULL, 0x8002102200930012ULL,
    0x4001040082080200ULL, 0x082200a498081808ULL, 0x000508610080d003ULL, 0x0052020044842402ULL,
    0x4800a00140c84840ULL, 0x5000000848080820ULL, 0x0101086004240040ULL, 0x0028280808005014ULL,
};
static const uint64_t STRAIGHT_MAGICS[64] = {
    0x008000908064c000ULL, 0x0040200040001000ULL, 0x0180100080a0010aULL, 0x8880041000800800ULL,
    0x1200100201200804ULL, 0x0200020004011008ULL, 0x2180010000800600ULL, 0x0200005088210204ULL,
    0x0400800040008021ULL, 0x0400400020005000ULL, 0x8240801000200080ULL, 0x8611001004200900ULL,
    0x008180800c001800ULL, 0x0100800200800400ULL, 0x0a02000102000408ULL, 0x8020802300104280ULL,
    0x0080004000402000ULL, 0xe010104000402000ULL, 0x0800808010002000ULL, 0xa280210008100100ULL,
    0x0001818014000800ULL, 0xa002010100080400ULL, 0x0080240001020870ULL, 0x0001020004048845ULL,
    0x0081826280004004ULL, 0x2020810900284000ULL, 0x0200100080802000ULL, 0x0200080080100080ULL,
    0x8083080100100500ULL, 0x4406000901000400ULL, 0x0005020080800100ULL, 0x0090204200008114ULL,
    0x0010400094800420ULL, 0x0900804000802002ULL, 0x0201001841002000ULL, 0x4100080080801000ULL,
    0x4540040080800800ULL, 0x0002001004040020ULL, 0x0281195814001002ULL, 0x1240800040800100ULL,
    0x0880042000524004ULL, 0x02c080410206002cULL, 0x0801200241050010ULL, 0x8400080010008080ULL,
    0x0008000500090010ULL, 0x0082009084020008ULL, 0x4012000108020004ULL, 0x9000104d08860004ULL,
    0x2004204114800100ULL, 0x0148802112400300ULL, 0x0202842000100880ULL, 0x001b080080900080ULL,
    0x001a002008100600ULL, 0x0004008004020080ULL, 0x5181000600040300ULL, 0x0000044401128a00ULL,
    0x8044110480002441ULL, 0x2008110084402202ULL, 0x90806005090010c1ULL, 0x000420310a004a42ULL,
    0x0023001004020801ULL, 0x0882001008040102ULL, 0x000230088118020cULL, 0x0000019025040042ULL,
};

// Bishops need 5,248 slots in all, rooks 102,400.
static const int DIAGONAL_SLOTS = 5248, STRAIGHT_SLOTS = 102400;
// Bishops' slots come first and rooks' follow, each square owning a run of its own whose length is
// a power of two. The two totals are the sums of those runs, and nothing checks them while
// filling.
static uint64_t attack_slots[DIAGONAL_SLOTS + STRAIGHT_SLOTS];

// Each entry's attacks pointer leads into attack_slots, which owns the memory.
slider_lookup diagonal_lookup[64], straight_lookup[64];

// The rays of the directions without their last squares: a piece there
// blocks nothing behind it.
static uint64_t blocking_squares(int sq, const int *directions) {
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        int dir = directions[i];
        uint64_t ray = step_masks.ray[dir][sq];
        // Directions 0 to 3 run towards lower square numbers, so their farthest square is the
        // lowest bit; for 4 to 7 it is the highest. A ray that is empty at the board's edge has no
        // last square to remove.
        if (ray) ray ^= square_bit(dir < 4 ? lowest_square(ray) : highest_square(ray));
        mask |= ray;
    }
    return mask;
}

// Fills the 64 entries of one slider from slots onwards and returns the first slot left free, so
// that the next slider can start there.
static uint64_t *fill_lookups(slider_lookup *lookups, const uint64_t *magics, const int *directions, bool diagonal,
                              uint64_t *slots) {
    for (int sq = 0; sq < 64; ++sq) {
        slider_lookup &lookup = lookups[sq];
        lookup.mask = blocking_squares(sq, directions);
        lookup.magic = magics[sq];
        // The top bits of the product become the index, one for each mask bit. A rook in a corner
        // has 6 + 6 blocking squares, so the shift is 52 and the square gets 4096 slots.
        lookup.shift = 64 - __builtin_popcountll(lookup.mask);
        lookup.attacks = slots;
        // Every subset of the mask, by the carry-rippler.
        uint64_t subset = 0;
        do {
            // Two subsets may land on the same slot only if their attacks are equal, since the
            // later one overwrites the earlier. The multipliers have to guarantee that.
            slots[(subset * lookup.magic) >> lookup.shift] =
                diagonal ? diagonal_attacks_on_rays(sq, subset) : straight_attacks_on_rays(sq, subset);
            // Subtracting the mask carries through the gaps between its bits. With mask 1010 the
            // subsets run 0000, 0010, 1000, 1010 and back to 0000, which ends the loop; the test
            // comes last because the empty subset also needs its slot.
            subset = (subset - lookup.mask) & lookup.mask;
        } while (subset);
        slots += (uint64_t)1 << (64 - lookup.shift);
    }
    return slots;
}

static int build_lookups() {
    static const int diagonal_directions[4] = {0, 2, 5, 7}, straight_directions[4] = {1, 3, 4, 6};
    // The rooks' runs start where the bishops' end.
    uint64_t *slots = fill_lookups(diagonal_lookup, DIAGONAL_MAGICS, diagonal_directions, true, attack_slots);
    fill_lookups(straight_lookup, STRAIGHT_MAGICS, straight_directions, false, slots);
    return 1;
}

// The initialiser is there for its side effect. Until it has run the look-ups are all zero, and it
// reads step_masks, so initialisers in other files must not count on these tables.
static const int lookups_built = build_lookups();
