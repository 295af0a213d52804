// The option lines vorne-uci declares after "uci", in order: the handshake
// tests of the pure command layer and of the running session expect them.
#pragma once

inline constexpr const char UCI_OPTION_LINES[] =
    "option name Move Overhead type spin default 50 min 0 max 5000\n"
    "option name Log File type string default <empty>\n"
    "option name Search type combo default Strong var Strong var Classic\n"
    "option name Hash type spin default 16 min 1 max 1024\n"
    "option name Clear Hash type button\n"
    "option name MultiPV type spin default 1 min 1 max 8\n"
    "option name UCI_LimitStrength type check default false\n"
    "option name UCI_Elo type spin default 1500 min 400 max 2200\n"
    "option name Seed type spin default 0 min 0 max 2147483647\n"
    "option name Ponder type check default false\n"
    "option name UCI_ShowWDL type check default false\n";
