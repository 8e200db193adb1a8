#!/usr/bin/env python3
"""Writes the 144-phase interpolation table of the sample-rate converter's IIR/FIR stage.

Only some rows of the table are fixed (ANCHORS); the others follow the table's design:
each of the three columns changes smoothly from phase to phase (a monotone piecewise cubic
through the fixed rows, so no column overshoots between them), and the six taps that phase i
and its mirror 143 - i apply together sum to the same DC gain as the fixed row pairs
(PAIR_SUM, Q15). The fixed rows are reproduced exactly.

Remake the committed table with:
    python3 tools/resampler_table/make_interp_table.py > src/meeting_engine/src/resampler_interp_table.inc
"""

PHASES = 144
ANCHORS = {
    0: (-647, 1884, 30078),
    1: (-625, 1736, 30044),
    2: (-603, 1591, 30005),
    70: (342, -3278, 19665),
    142: (81, -901, 2409),
    143: (73, -851, 2207),
}
# Row 0 + row 143 and row 1 + row 142: 31315 + 1429 = 31155 + 1589.
PAIR_SUM = 32744


def pchip_slopes(xs, ys):
    """Fritsch-Carlson slopes: zero at a local extreme, a weighted harmonic mean elsewhere."""
    h = [xs[i + 1] - xs[i] for i in range(len(xs) - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range(len(h))]
    m = [0.0] * len(xs)
    m[0], m[-1] = d[0], d[-1]
    for i in range(1, len(xs) - 1):
        if d[i - 1] * d[i] > 0:
            w1, w2 = 2 * h[i] + h[i - 1], h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])
    return m


def pchip(xs, ys, x):
    m = pchip_slopes(xs, ys)
    for i in range(len(xs) - 1):
        if xs[i] <= x <= xs[i + 1]:
            h = xs[i + 1] - xs[i]
            t = (x - xs[i]) / h
            return ((2 * t**3 - 3 * t**2 + 1) * ys[i] + (t**3 - 2 * t**2 + t) * h * m[i] +
                    (-2 * t**3 + 3 * t**2) * ys[i + 1] + (t**3 - t**2) * h * m[i + 1])
    raise ValueError(x)


def make_table():
    xs = sorted(ANCHORS)
    table = []
    for phase in range(PHASES):
        if phase in ANCHORS:
            table.append(list(ANCHORS[phase]))
        else:
            table.append([round(pchip(xs, [ANCHORS[x][c] for x in xs], phase)) for c in range(3)])
    # Unity DC gain per mirrored pair, put on the main tap of the rows that are not fixed.
    for phase in range(PHASES // 2):
        mirror = PHASES - 1 - phase
        free = [row for row in (phase, mirror) if row not in ANCHORS]
        missing = PAIR_SUM - sum(table[phase]) - sum(table[mirror])
        for n, row in enumerate(free):
            table[row][2] += missing // len(free) + (missing % len(free) if n == 0 else 0)
    return table


def main():
    print("// Written by tools/resampler_table/make_interp_table.py; remake with")
    print("//   python3 tools/resampler_table/make_interp_table.py"
          " > src/meeting_engine/src/resampler_interp_table.inc")
    for row in make_table():
        print("{%d, %d, %d}," % tuple(row))


if __name__ == "__main__":
    main()
