#!/usr/bin/env python3
"""Writes board_mailbox.dot: VORNE's board encoding as Graphviz HTML tables.

Left: the 10x12 mailbox frame of rules/board.cpp (mailbox[120]); every inner
cell shows its square number (a8 = 0 ... h1 = 63), the square's name and its
frame index (mailbox64[sq] = 21 + 10 * row + column); the border cells hold -1.
The cells of one worked example are coloured: a knight on b1 stepping by the
knight's frame offsets. Right: square_color[64] and square_piece[64] of the
starting position. Run by render.sh; the numbers are computed here the same
way as the tables in rules/board.cpp.
"""

FRAME_COLS, FRAME_ROWS = 10, 12
KNIGHT_STEPS = [-21, -19, -12, -8, 8, 12, 19, 21]  # direction_offset[KNIGHT]
EXAMPLE_SQUARE = 57                                   # b1

INITIAL_COLOR = [1] * 16 + [6] * 32 + [0] * 16
BACK_RANK = [3, 1, 2, 4, 5, 2, 1, 3]
INITIAL_PIECE = BACK_RANK + [0] * 8 + [6] * 32 + [0] * 8 + BACK_RANK


def square_name(sq):
    return "abcdefgh"[sq & 7] + str(8 - (sq >> 3))


def mailbox64(sq):
    return 21 + 10 * (sq >> 3) + (sq & 7)


# mailbox[frame]: the square at a frame index, or -1 outside the board.
MAILBOX = [-1] * (FRAME_COLS * FRAME_ROWS)
for s in range(64):
    MAILBOX[mailbox64(s)] = s

example_frame = mailbox64(EXAMPLE_SQUARE)
reached = {example_frame + step for step in KNIGHT_STEPS}

SOURCE, ON_BOARD, OFF_BOARD = "#ffd966", "#b6e3a8", "#f4a6a6"
LIGHT, DARK, BORDER = "#ffffff", "#e8e8e8", "#9a9a9a"


def frame_cell(frame):
    sq = MAILBOX[frame]
    if frame == example_frame:
        bg = SOURCE
    elif frame in reached:
        bg = ON_BOARD if sq != -1 else OFF_BOARD
    elif sq == -1:
        bg = BORDER
    else:
        bg = LIGHT if ((sq >> 3) + (sq & 7)) % 2 == 0 else DARK
    if sq == -1:
        text = ('<font point-size="11" color="#ffffff"><b>-1</b></font><br/>'
                f'<font point-size="8" color="#303030">{frame}</font>')
    else:
        text = (f'<font point-size="12"><b>{sq}</b></font><br/>'
                f'<font point-size="8">{square_name(sq)} · {frame}</font>')
    return f'<td bgcolor="{bg}" width="50" height="40">{text}</td>'


def frame_table():
    rows = ['<table border="0" cellborder="1" cellspacing="0" cellpadding="1">',
            '<tr><td colspan="10" cellpadding="5"><b>mailbox[120]</b>: the 10x12 frame '
            '<font point-size="9">(cell: square · its name · frame index)</font></td></tr>']
    for r in range(FRAME_ROWS):
        rows.append("<tr>" + "".join(frame_cell(r * FRAME_COLS + c) for c in range(FRAME_COLS)) + "</tr>")
    rows.append("</table>")
    return "\n".join(rows)


def array_table(title, values, legend):
    rows = ['<table border="0" cellborder="1" cellspacing="0" cellpadding="3">',
            f'<tr><td colspan="9" cellpadding="5"><b>{title}</b></td></tr>']
    for r in range(8):
        cells = [f'<td border="0"><font point-size="9">{8 - r}</font></td>']
        for c in range(8):
            sq = 8 * r + c
            bg = LIGHT if (r + c) % 2 == 0 else DARK
            cells.append(f'<td bgcolor="{bg}" width="24">{values[sq]}</td>')
        rows.append("<tr>" + "".join(cells) + "</tr>")
    rows.append('<tr><td border="0"></td>' +
                "".join(f'<td border="0"><font point-size="9">{f}</font></td>' for f in "abcdefgh") + "</tr>")
    rows.append(f'<tr><td colspan="9" border="0" align="left"><font point-size="9">{legend}</font></td></tr>')
    rows.append("</table>")
    return "\n".join(rows)


def example_caption():
    lines = [f"Knight on b1: square {EXAMPLE_SQUARE}, mailbox64[{EXAMPLE_SQUARE}] = {example_frame}."]
    for step in KNIGHT_STEPS:
        frame = example_frame + step
        sq = MAILBOX[frame]
        where = f"square {sq} ({square_name(sq)})" if sq != -1 else "-1: off the board"
        lines.append(f"{step:+d}: mailbox[{frame}] = {where}")
    return "<br align='left'/>".join(lines) + "<br align='left'/>"


def main():
    notes = ("square sq: row_of(sq) = sq &gt;&gt; 3 (row 0 is rank 8), "
             "column_of(sq) = sq &amp; 7 (column 0 is file a)<br align='left'/>"
             "a8 = 0, h8 = 7, a1 = 56, h1 = 63; White's pawns move toward row 0 (sq - 8)<br align='left'/>"
             "frame index = mailbox64[sq] = 21 + 10 * row + column; one step along a direction<br align='left'/>"
             "adds direction_offset[piece][dir] (N -10, S +10, W -1, E +1); mailbox[frame] = -1<br align='left'/>"
             "means the step left the board. Two border rows catch knight jumps off the<br align='left'/>"
             "top and bottom; the side columns catch steps that would wrap to the next rank.<br align='left'/>")
    arrays = ('<table border="0" cellspacing="12"><tr><td>' +
              array_table("square_color[64]", INITIAL_COLOR, "WHITE 0 · BLACK 1 · EMPTY 6") +
              '</td></tr><tr><td>' +
              array_table("square_piece[64]", INITIAL_PIECE,
                          "PAWN 0 · KNIGHT 1 · BISHOP 2 · ROOK 3<br align='left'/>"
                          "QUEEN 4 · KING 5 · EMPTY 6<br align='left'/>") +
              '</td></tr><tr><td align="left" balign="left"><font point-size="9">'
              'The starting position, indexed<br align="left"/>by square number, rank 8 first.'
              '<br align="left"/></font></td></tr></table>')
    text = (f'<table border="0" cellspacing="6"><tr><td valign="top">{frame_table()}</td>'
            f'<td valign="top">{arrays}</td></tr>'
            f'<tr><td align="left" balign="left" valign="top"><b>Numbering and steps</b><br align="left"/>{notes}</td>'
            f'<td align="left" balign="left" valign="top"><b>Coloured cells</b><br align="left"/>'
            f'yellow start, green on the board, red off it<br align="left"/>{example_caption()}</td></tr></table>')
    out = ['// Generated by board_mailbox.py; edit that script, not this file.',
           'digraph board_mailbox {',
           '  node [shape=plaintext, fontname="DejaVu Sans", fontsize=11];',
           f'  board [label=<{text}>];',
           '}']
    with open("board_mailbox.dot", "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
