#!/usr/bin/python3
"""The shortest run of cell keys (1 to 9) that solves a board, for tests that play to the end.

    solve.py 6 4 8 7 2 1 3 5 blank     prints e.g. "8 5 4 ..." (the keys, one a word)

The board is given in reading order, pieces counted from 1 and "blank" for the blank, as the
game reads it aloud. A key clicks its cell: the piece there slides into the blank when the two
are neighbours in a row or column, or the end of one row and the start of the next.
"""
import sys
from collections import deque

SOLVED = (1, 2, 3, 4, 5, 6, 7, 8, 0)


def neighbours(cell):
    # The cells a click on `cell` looks at for the blank, as the game does.
    return [c for c in (cell - 1, cell + 1, cell - 3, cell + 3) if 0 <= c < 9]


def solve(board):
    start = tuple(board)
    came_from = {start: None}
    waiting = deque([start])
    while waiting:
        position = waiting.popleft()
        if position == SOLVED:
            keys = []
            while came_from[position] is not None:
                position, key = came_from[position]
                keys.append(key)
            return keys[::-1]
        blank = position.index(0)
        for cell in neighbours(blank):
            after = list(position)
            after[blank], after[cell] = after[cell], 0
            after = tuple(after)
            if after not in came_from:
                came_from[after] = (position, cell + 1)
                waiting.append(after)
    return None


def main():
    words = sys.argv[1:]
    if len(words) != 9:
        sys.exit("usage: solve.py <nine cells: 1-8 or blank>")
    board = [0 if w == "blank" else int(w) for w in words]
    if sorted(board) != list(range(9)):
        sys.exit("not a board: %s" % " ".join(words))
    keys = solve(board)
    if keys is None:
        sys.exit("no solution: %s" % " ".join(words))
    print(" ".join(map(str, keys)))


if __name__ == "__main__":
    main()
