#!/usr/bin/python3
"""Writes ColourTables.h and ColourTables.cpp, the colour catalogue compiled into the plug-in: the
maps' names and counts, and their colour data.

    /usr/bin/python3 resources/colourmaps/generate.py [folder with the published tables]

The folder defaults to data/ beside this script. It holds the 256-entry tables turbo.txt and
amber.txt ... voltage.txt, one #RRGGBB line per entry. The ten-stop gradients
are listed below. The gray ramp is built here: a smooth least-squares cubic spline through the
levels it has to meet, rounded down per channel (needs numpy and scipy). The build never runs this
script; run it again only when the data changes and commit its output.
"""

import pathlib
import sys

import numpy as np
from scipy.interpolate import make_lsq_spline

HERE = pathlib.Path(__file__).resolve().parent
DEFAULT_SOURCE = HERE / "data"

# Catalogue indices 9..45, in order.
SAMPLED_NAMES = [
    "turbo", "amber", "amethyst", "apple", "arctic", "bubblegum", "chroma", "cosmic", "dusk",
    "eclipse", "ember", "emerald", "fall", "flamingo", "freeze", "gem", "ghostlight", "gothic",
    "horizon", "jungle", "lavender", "lilac", "neon", "nuclear", "ocean", "pepper", "rainforest",
    "sapphire", "savanna", "sepia", "sunburst", "swamp", "torch", "toxic", "tree", "tropical",
    "voltage",
]

# Catalogue indices 1..8: ten evenly spaced stops each, interpolated in RGB at run time.
GRADIENT_STOPS = [
    ("cubehelix", "000000 1A1834 15454E 2B6F39 747A32 C1796F D38FC5 C2C1F2 CEEBEF FFFFFF"),
    ("viridis", "440154 472777 3E4989 30678D 25828E 1E9D88 35B778 6DCE58 B5DD2B FDE724"),
    ("plasma", "0C0786 45039E 7200A8 9B179E BC3685 D7576B EC7853 FA9F3A FCC926 EFF821"),
    ("inferno", "000003 1A0B40 4A0B6A 781C6D A42C60 CF4446 ED6825 FB9B06 F7D13C FCFEA4"),
    ("magma", "000003 170F3C 430F75 711F81 9E2E7E CD3F70 F0605D FD9567 FEC98D FBFCBF"),
    ("cividis", "00224D 11356F 3A486B 575D6D 6F7073 898678 A59B73 C3B368 E1CC54 FDE737"),
    ("rocket", "020419 291535 541D4E 831E5A B31657 DC2C45 F05F43 F5936A F6C09F FAEADC"),
    ("mako", "0B0305 27182E 3B2E5C 3F488E 36699F 338AA6 38A9AC 55C9AC A1DFB9 DEF4E4"),
]

GRAY_SIZE = 2560
# Entry at which the red level first reaches each value.
GRAY_RED_THRESHOLDS = [(33, 1), (164, 10), (578, 50), (1133, 100), (1431, 128), (2116, 200), (2556, 255)]
# Every 160th entry (and the last) as RRGGBB; blue always equals green.
GRAY_ENTRIES = ("000000 090909 1A1919 292828 373737 454545 545353 626262 717171 808080 909090 "
                "A1A0A0 B2B1B1 C3C3C3 D6D6D6 EAEAEA FFFFFF").split()


def read_table(path):
    lines = [line.strip() for line in path.read_text().splitlines() if line.strip()]
    values = [0xFF000000 | int(line.lstrip("#"), 16) for line in lines]
    if len(values) != 256:
        sys.exit(f"{path}: {len(values)} entries, expected 256")
    return values


def monotone_bounds(fixed, size):
    """Per-entry limits for a non-decreasing integer channel that must meet (index, minimum from
    there on) and (index, maximum up to there) constraints."""
    low = np.zeros(size, dtype=int)
    high = np.full(size, 255, dtype=int)
    for index, at_least, at_most_before in fixed:
        if at_least is not None:
            low[index:] = np.maximum(low[index:], at_least)
        if at_most_before is not None:
            high[:index] = np.minimum(high[:index], at_most_before)
    return low, high


def smooth_curve(xs, ys, weights):
    knots = np.linspace(0, GRAY_SIZE - 1, 9)[1:-1]
    t = np.r_[[0.0] * 4, knots, [GRAY_SIZE - 1.0] * 4]
    order = np.argsort(xs)
    spline = make_lsq_spline(np.asarray(xs)[order], np.asarray(ys)[order], t, k=3,
                             w=np.asarray(weights)[order])
    curve = spline(np.arange(GRAY_SIZE))
    if not np.all(np.diff(curve) > 0):
        sys.exit("gray: fitted curve is not increasing")
    return curve


def build_gray():
    listed_index = [min(160 * k, GRAY_SIZE - 1) for k in range(len(GRAY_ENTRIES))]
    listed_red = [int(e[0:2], 16) for e in GRAY_ENTRIES]
    listed_green = [int(e[2:4], 16) for e in GRAY_ENTRIES]

    def targets(values, thresholds):
        xs, ys, ws = [], [], []
        for index, level in thresholds:
            xs.append(index - 0.5)  # between the last entry below the level and the first at it
            ys.append(level)
            ws.append(10.0)
        for index, value in zip(listed_index, values):
            xs.append(index)
            ys.append(0.0 if value == 0 else min(value + 0.5, 255.2))
            ws.append(1.0)
        return xs, ys, ws

    red_curve = smooth_curve(*targets(listed_red, GRAY_RED_THRESHOLDS))
    green_curve = smooth_curve(*targets(listed_green, []))

    red_fixed = [(i, v, v - 1) for i, v in GRAY_RED_THRESHOLDS]
    red_fixed += [(i, v, None) for i, v in zip(listed_index, listed_red)]
    red_fixed += [(i + 1, None, v) for i, v in zip(listed_index, listed_red)]
    low, high = monotone_bounds(red_fixed, GRAY_SIZE)
    red = np.clip(np.floor(red_curve).astype(int), low, high)

    green_fixed = [(i, v, None) for i, v in zip(listed_index, listed_green)]
    green_fixed += [(i + 1, None, v) for i, v in zip(listed_index, listed_green)]
    glow, ghigh = monotone_bounds(green_fixed, GRAY_SIZE)
    green = np.clip(np.floor(green_curve).astype(int), np.maximum(red - 1, glow), np.minimum(red, ghigh))
    blue = green

    for channel in (red, green, blue):
        if np.any(np.diff(channel) < 0) or np.any(np.diff(channel) > 1):
            sys.exit("gray: channel not a smooth non-decreasing ramp")
    for index, level in GRAY_RED_THRESHOLDS:
        if not (red[index] >= level > red[index - 1]):
            sys.exit(f"gray: red does not first reach {level} at {index}")
    if np.any(red < green) or np.any(green < blue) or np.any(red - blue > 1):
        sys.exit("gray: channels out of order")
    for index, value in zip(listed_index, GRAY_ENTRIES):
        if (red[index], green[index], blue[index]) != (int(value[0:2], 16), int(value[2:4], 16),
                                                       int(value[4:6], 16)):
            sys.exit(f"gray: entry {index} differs from {value}")
    return [0xFF000000 | (int(r) << 16) | (int(g) << 8) | int(b) for r, g, b in zip(red, green, blue)]


def format_array(values, indent, per_line=8):
    rows = []
    for start in range(0, len(values), per_line):
        rows.append(indent + ", ".join(f"0x{v:08X}" for v in values[start:start + per_line]) + ",")
    return "\n".join(rows)


def format_names(names, indent, width=100):
    rows, row = [], indent
    for name in names:
        item = f'"{name}",'
        if row != indent and len(row) + 1 + len(item) > width:
            rows.append(row)
            row = indent
        row += (" " if row != indent else "") + item
    rows.append(row)
    return "\n".join(rows)


def header(gradient_names):
    names = ["gray"] + gradient_names + SAMPLED_NAMES
    out = []
    out.append("// Generated by resources/colourmaps/generate.py; edit the script or its data, not this file.")
    out.append("")
    out.append("#pragma once")
    out.append("")
    out.append("#include <cstdint>")
    out.append("")
    out.append("/** The colour catalogue: the maps' names in catalogue order and their raw colour data as opaque")
    out.append("    0xAARRGGBB values. Plain constant arrays, so they are ready before any static constructor")
    out.append("    runs. */")
    out.append("namespace ov::kelo::colourTables")
    out.append("{")
    out.append("")
    out.append(f"inline constexpr int graySize = {GRAY_SIZE};")
    out.append("")
    out.append(f"/** {', '.join(gradient_names[:-1])} and {gradient_names[-1]} "
               f"(catalogue 1..{len(gradient_names)}). */")
    out.append(f"inline constexpr int numGradientMaps = {len(gradient_names)};")
    out.append("inline constexpr int gradientStopCount = 10;")
    out.append("")
    first = 1 + len(gradient_names)
    out.append(f"/** {SAMPLED_NAMES[0]}, then {SAMPLED_NAMES[1]} to {SAMPLED_NAMES[-1]} "
               f"(catalogue {first}..{first + len(SAMPLED_NAMES) - 1}). */")
    out.append(f"inline constexpr int numSampledMaps = {len(SAMPLED_NAMES)};")
    out.append("inline constexpr int sampledSize = 256;")
    out.append("")
    out.append("/** gray, the gradient maps, then the sampled maps. */")
    out.append(f"inline constexpr int numMaps = {len(names)};")
    out.append("static_assert(numMaps == 1 + numGradientMaps + numSampledMaps);")
    out.append("")
    out.append("// clang-format off")
    out.append("inline constexpr const char* names[] = {")
    out.append(format_names(names, "    "))
    out.append("};")
    out.append("// clang-format on")
    out.append("static_assert(sizeof(names) / sizeof(names[0]) == numMaps);")
    out.append("")
    out.append("extern const std::uint32_t gray[graySize];")
    out.append("extern const std::uint32_t gradientStops[numGradientMaps][gradientStopCount];")
    out.append("extern const std::uint32_t sampled[numSampledMaps][sampledSize];")
    out.append("")
    out.append("} // namespace ov::kelo::colourTables")
    return "\n".join(out) + "\n"


def main():
    source = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_SOURCE
    sampled = [read_table(source / f"{name}.txt") for name in SAMPLED_NAMES]
    gradients = []
    for name, stops in GRADIENT_STOPS:
        values = [0xFF000000 | int(s, 16) for s in stops.split()]
        assert len(values) == 10, name
        gradients.append((name, values))
    gray = build_gray()

    out = []
    out.append("// Generated by resources/colourmaps/generate.py; edit the script or its data, not this file.")
    out.append("// turbo: Copyright 2019 Google LLC, Apache-2.0 (resources/licences/turbo-LICENSE.txt).")
    out.append("// amber to voltage: CMasher, Copyright (c) 2019-2021 Ellert van der Velden, BSD-3-Clause")
    out.append("// (resources/licences/cmasher-LICENSE.txt).")
    out.append("// rocket, mako: seaborn, Copyright 2012-2021 Michael Waskom, BSD-3-Clause")
    out.append("// (resources/licences/seaborn-LICENSE.txt).")
    out.append("")
    out.append('#include "resources/colourmaps/ColourTables.h"')
    out.append("")
    out.append("namespace ov::kelo::colourTables")
    out.append("{")
    out.append("")
    out.append("// clang-format off")
    out.append("")
    out.append("const std::uint32_t gray[graySize] = {")
    out.append(format_array(gray, "    "))
    out.append("};")
    out.append("")
    out.append("const std::uint32_t gradientStops[numGradientMaps][gradientStopCount] = {")
    for name, values in gradients:
        out.append(f"    // {name}")
        out.append("    {")
        out.append(format_array(values, "        ", per_line=5))
        out.append("    },")
    out.append("};")
    out.append("")
    out.append("const std::uint32_t sampled[numSampledMaps][sampledSize] = {")
    for name, values in zip(SAMPLED_NAMES, sampled):
        out.append(f"    // {name}")
        out.append("    {")
        out.append(format_array(values, "        "))
        out.append("    },")
    out.append("};")
    out.append("")
    out.append("// clang-format on")
    out.append("")
    out.append("} // namespace ov::kelo::colourTables")
    (HERE / "ColourTables.cpp").write_text("\n".join(out) + "\n")
    (HERE / "ColourTables.h").write_text(header([name for name, _ in GRADIENT_STOPS]))


if __name__ == "__main__":
    main()
