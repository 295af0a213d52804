// Shared between the search's own files only.
#pragma once

#include <csetjmp>

// Where check_time returns to when the deadline passes; set by find_best_move.
extern std::jmp_buf search_resume_point;
