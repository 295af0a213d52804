// Every mutable variable of the engine's libraries (rules, evaluation,
// search and both front ends) goes back to its state at program start with
// the subsystems' resets. The variables are listed from the libraries
// themselves (nm), and found in this program's own symbol table, so a new
// one cannot be missed: their bytes at start are compared, one by one, with
// those after a session of each front end and the resets.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "rules/rules.h"
#include "search/search.h"
#include "uci/uci.h"

namespace {

struct variable {
    std::string name;
    const unsigned char *address;
    size_t size;
};

// The names of the libraries' writable data: nm's types b, B (zeroed) and
// d, D (initialised).
std::set<std::string> library_variable_names() {
    std::set<std::string> names;
    std::string command = "nm --defined-only " VORNE_LIBRARIES " 2>/dev/null";
    FILE *nm = popen(command.c_str(), "r");
    if (!nm) return names;
    char line[4096];
    while (fgets(line, sizeof line, nm)) {
        char address[64], type, name[3000];
        if (sscanf(line, "%63s %c %2999s", address, &type, name) == 3 && strchr("bBdD", type)) names.insert(name);
    }
    pclose(nm);
    return names;
}

// Where each named variable is in this process: this program's ELF symbol
// table gives offsets, and one known variable gives the load address.
std::vector<variable> locate(const std::set<std::string> &names) {
    std::vector<variable> found;
    std::ifstream file("/proc/self/exe", std::ios::binary);
    std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (image.size() < sizeof(Elf64_Ehdr)) return found;
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(image.data());
    const auto *sections = reinterpret_cast<const Elf64_Shdr *>(image.data() + header->e_shoff);
    std::multimap<std::string, const Elf64_Sym *> symbols;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_SYMTAB) continue;
        const char *strings = image.data() + sections[sections[i].sh_link].sh_offset;
        const auto *table = reinterpret_cast<const Elf64_Sym *>(image.data() + sections[i].sh_offset);
        for (size_t j = 0; j < sections[i].sh_size / sizeof(Elf64_Sym); ++j)
            if (ELF64_ST_TYPE(table[j].st_info) == STT_OBJECT && table[j].st_size > 0)
                symbols.emplace(strings + table[j].st_name, &table[j]);
    }
    auto anchor = symbols.find("square_color");
    if (anchor == symbols.end()) return found;
    uintptr_t base = reinterpret_cast<uintptr_t>(&square_color) - anchor->second->st_value;
    for (const std::string &name : names) {
        auto range = symbols.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            found.push_back({name, reinterpret_cast<const unsigned char *>(base + it->second->st_value),
                             (size_t)it->second->st_size});
    }
    return found;
}

std::vector<std::vector<unsigned char>> bytes_of(const std::vector<variable> &variables) {
    std::vector<std::vector<unsigned char>> bytes;
    for (const variable &v : variables) bytes.emplace_back(v.address, v.address + v.size);
    return bytes;
}

// Runs the input through a front end, its output thrown away.
void run(front_end which, const std::string &input) {
    fflush(stdout);
    int saved = dup(1), nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, 1);
    run_program_on(which, reinterpret_cast<const uint8_t *>(input.data()), input.size());
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(nowhere);
}

TEST(StateReset, EveryVariableIsBackToItsStartAfterASessionAndTheResets) {
    const std::set<std::string> names = library_variable_names();
    ASSERT_GT(names.size(), 50u) << "nm listed too few variables: is it installed?";
    const std::vector<variable> variables = locate(names);
    ASSERT_EQ(variables.size() >= names.size(), true) << "variables not found in this program's symbols";
    const auto at_start = bytes_of(variables);

    // A session of each front end that leaves as much behind as it can: moves,
    // limits, take-backs, searches (deep ones cut by the caps' clock), a
    // refused FEN, options, the waiting lines of the reader's session.
    run(front_end::console, "sd 3\ne2e4\non\nst 1\nd7d5\nvolta\nbench\ne2e4 e7e5 g1f3 zz9 sai\n");
    run(front_end::xboard, "new\npost\nsd 2\ne2e4\ngo\nhint\nundo\nremove\nwhite\ntime 500\nblack\nforce\nquit\n");
    run(front_end::uci, "uci\nsetoption name Move Overhead value 70\ndebug on\nposition fen 8/8/8/8/8/8/8/8 w - -\n"
                        "position startpos moves e2e4 e7e5 a7a8\ngo depth 3 searchmoves d2d4\ngo nodes 500\nbench\n");
    session_read_line("go infinite");
    session_read_line("position startpos");
    session_search_starting(WAITS_FOR_STOP);
    session_read_line("stop");
    session_end_input();
    search_testing.clock_offset_ms = 12345;

    reset_engine_state();
    const auto after = bytes_of(variables);
    for (size_t i = 0; i < variables.size(); ++i)
        EXPECT_TRUE(after[i] == at_start[i]) << variables[i].name << " (" << variables[i].size
                                             << " bytes) is not back to its state at start";
}

}  // namespace
