#!/usr/bin/python3
"""Builds resources/tuner_header.svg, the header drawing of the Tuner face.

The drawing holds filled shapes only, in a 141 by 20 view box: the Tuner logo (a tuning gauge
and the name TUNER) whose ink ends at x 51.9, and the maker's word mark "Vantrell Audio" from
x 58.3. The face colours the shapes itself, so no colour in the file matters. The lettering is
set in Archivo SemiBold, from the font package that scripts/install-deps.sh installs, and
turned into outlines here.

Run from anywhere with Debian's Python (python3-fonttools):  /usr/bin/python3 make_header.py
It also writes tuner_logo.svg beside itself, the same artwork in its colours, for reference.
"""

import math
from pathlib import Path

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
FONT = ROOT / "node_modules/@expo-google-fonts/archivo/600SemiBold/Archivo_600SemiBold.ttf"
HEADER = ROOT / "resources/tuner_header.svg"
PREVIEW = HERE / "tuner_logo.svg"

VIEW_WIDTH, VIEW_HEIGHT = 141.0, 20.0
MIDDLE_Y = 10.0

# The gauge: a ring open at the bottom, two ticks and a needle standing upright (in tune).
GAUGE_CENTRE_X = 7.3
GAUGE_OUTER, GAUGE_INNER = 7.3, 5.6
GAUGE_SWEEP = math.radians(125.0)  # each side of 12 o'clock
TICK_ANGLE = math.radians(52.0)
TICK_FROM, TICK_TO, TICK_WIDTH = 3.3, 4.5, 0.95
NEEDLE_TIP_GAP, NEEDLE_HALF_BASE, PIVOT_RADIUS = 1.25, 0.72, 1.75

LOGO_TEXT, LOGO_TRACKING = "TUNER", 30.0
LOGO_TEXT_GAP = 3.1          # from the gauge's ink to the name's ink
LOGO_INK_END = 51.9
WORD_TEXT, WORD_TRACKING = "Vantrell Audio", 100.0
WORD_INK_START, WORD_INK_END = 58.3, 140.2


def fmt(value):
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def polar(cx, cy, radius, angle):
    """A point at an angle measured clockwise from 12 o'clock, on screen (y down)."""
    return cx + radius * math.sin(angle), cy - radius * math.cos(angle)


def gauge_paths(cy):
    cx = GAUGE_CENTRE_X
    cap = (GAUGE_OUTER - GAUGE_INNER) / 2.0
    outer_start = polar(cx, cy, GAUGE_OUTER, -GAUGE_SWEEP)
    outer_end = polar(cx, cy, GAUGE_OUTER, GAUGE_SWEEP)
    inner_end = polar(cx, cy, GAUGE_INNER, GAUGE_SWEEP)
    inner_start = polar(cx, cy, GAUGE_INNER, -GAUGE_SWEEP)

    # Every contour runs clockwise on screen, so overlaps add up under the non-zero rule.
    ring = (f"M{fmt(outer_start[0])} {fmt(outer_start[1])}"
            f"A{fmt(GAUGE_OUTER)} {fmt(GAUGE_OUTER)} 0 1 1 {fmt(outer_end[0])} {fmt(outer_end[1])}"
            f"A{fmt(cap)} {fmt(cap)} 0 0 1 {fmt(inner_end[0])} {fmt(inner_end[1])}"
            f"A{fmt(GAUGE_INNER)} {fmt(GAUGE_INNER)} 0 1 0 {fmt(inner_start[0])} {fmt(inner_start[1])}"
            f"A{fmt(cap)} {fmt(cap)} 0 0 1 {fmt(outer_start[0])} {fmt(outer_start[1])}Z")

    ticks = []
    for angle in (-TICK_ANGLE, TICK_ANGLE):
        ux, uy = math.sin(angle), -math.cos(angle)       # outwards
        px, py = -uy * TICK_WIDTH / 2, ux * TICK_WIDTH / 2  # across
        a = (cx + ux * TICK_FROM - px, cy + uy * TICK_FROM - py)
        b = (cx + ux * TICK_TO - px, cy + uy * TICK_TO - py)
        c = (cx + ux * TICK_TO + px, cy + uy * TICK_TO + py)
        d = (cx + ux * TICK_FROM + px, cy + uy * TICK_FROM + py)
        corners = [a, b, c, d]
        # Keep the clockwise order whichever side the tick is on.
        area = sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(corners, corners[1:] + corners[:1]))
        if area < 0:
            corners.reverse()
        ticks.append("M" + "L".join(f"{fmt(x)} {fmt(y)}" for x, y in corners) + "Z")

    tip_y = cy - GAUGE_INNER + NEEDLE_TIP_GAP
    needle = (f"M{fmt(cx - NEEDLE_HALF_BASE)} {fmt(cy)}L{fmt(cx)} {fmt(tip_y)}"
              f"L{fmt(cx + NEEDLE_HALF_BASE)} {fmt(cy)}Z")
    r = PIVOT_RADIUS
    pivot = (f"M{fmt(cx - r)} {fmt(cy)}A{fmt(r)} {fmt(r)} 0 1 1 {fmt(cx + r)} {fmt(cy)}"
             f"A{fmt(r)} {fmt(r)} 0 1 1 {fmt(cx - r)} {fmt(cy)}Z")

    ink_left = cx - GAUGE_OUTER
    ink_right = cx + GAUGE_OUTER
    return [ring] + ticks + [needle, pivot], ink_left, ink_right


def gauge_vertical_extent():
    """Top and bottom of the gauge's ink relative to its centre."""
    cap = (GAUGE_OUTER - GAUGE_INNER) / 2.0
    mid = (GAUGE_OUTER + GAUGE_INNER) / 2.0
    end_y = -mid * math.cos(GAUGE_SWEEP)
    return -GAUGE_OUTER, max(end_y + cap, PIVOT_RADIUS)


class Lettering:
    def __init__(self, font_path):
        self.font = TTFont(str(font_path))
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.metrics = self.font["hmtx"]
        self.cap_height = self.font["OS/2"].sCapHeight
        self.pair_lookups = self._kerning_subtables()

    def _kerning_subtables(self):
        gpos = self.font["GPOS"].table
        indices = []
        for record in gpos.FeatureList.FeatureRecord:
            if record.FeatureTag == "kern":
                indices.extend(record.Feature.LookupListIndex)
        subtables = []
        for index in sorted(set(indices)):
            lookup = gpos.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                if lookup.LookupType == 9:
                    sub = sub.ExtSubTable
                if sub.LookupType == 2:
                    subtables.append(sub)
        return subtables

    def kerning(self, left, right):
        for sub in self.pair_lookups:
            if left not in sub.Coverage.glyphs:
                continue
            if sub.Format == 1:
                pair_set = sub.PairSet[sub.Coverage.glyphs.index(left)]
                for record in pair_set.PairValueRecord:
                    if record.SecondGlyph == right:
                        return getattr(record.Value1, "XAdvance", 0) or 0
            else:
                first = sub.ClassDef1.classDefs.get(left, 0)
                second = sub.ClassDef2.classDefs.get(right, 0)
                value = sub.Class1Record[first].Class2Record[second].Value1
                return getattr(value, "XAdvance", 0) or 0
        return 0

    def layout(self, text, tracking):
        """Glyph names with their pen positions in font units, kerned and tracked."""
        names = [self.cmap[ord(ch)] for ch in text]
        placed, x = [], 0.0
        for i, name in enumerate(names):
            placed.append((name, x))
            x += self.metrics[name][0] + tracking
            if i + 1 < len(names):
                x += self.kerning(name, names[i + 1])
        return placed

    def ink_span(self, placed):
        lo, hi = math.inf, -math.inf
        for name, x in placed:
            pen = BoundsPen(self.glyphs)
            self.glyphs[name].draw(pen)
            if pen.bounds:
                lo, hi = min(lo, x + pen.bounds[0]), max(hi, x + pen.bounds[2])
        return lo, hi

    def outlines(self, text, tracking, ink_start, ink_end):
        """Path data of the text scaled so that its ink spans ink_start to ink_end, caps centred."""
        placed = self.layout(text, tracking)
        lo, hi = self.ink_span(placed)
        scale = (ink_end - ink_start) / (hi - lo)
        baseline = MIDDLE_Y + self.cap_height * scale / 2.0
        data = []
        for name, x in placed:
            pen = SVGPathPen(self.glyphs, ntos=fmt)
            origin_x = ink_start + (x - lo) * scale
            self.glyphs[name].draw(TransformPen(pen, (scale, 0, 0, -scale, origin_x, baseline)))
            if pen.getCommands():
                data.append(pen.getCommands())
        return data, self.cap_height * scale


def svg_document(logo, word_mark, preview):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {fmt(VIEW_WIDTH)} {fmt(VIEW_HEIGHT)}">']
    if preview:
        lines += ['  <defs>',
                  '    <linearGradient id="logoInk" gradientUnits="userSpaceOnUse" x1="7.7" y1="8.6" x2="42" y2="28.1">',
                  '      <stop offset="0" stop-color="#7ae7c7"/>',
                  '      <stop offset="1" stop-color="#faa381"/>',
                  '    </linearGradient>',
                  '  </defs>',
                  f'  <rect width="{fmt(VIEW_WIDTH)}" height="{fmt(VIEW_HEIGHT)}" fill="#121417"/>']
    lines.append('  <g id="logo" fill="{}">'.format("url(#logoInk)" if preview else "#000"))
    lines += [f'    <path d="{d}"/>' for d in logo]
    lines.append('  </g>')
    lines.append('  <g id="wordmark" fill="{}">'.format("#8396a3" if preview else "#000"))
    lines += [f'    <path d="{d}"/>' for d in word_mark]
    lines.append('  </g>')
    lines.append('</svg>')
    return "\n".join(lines) + "\n"


def main():
    top, bottom = gauge_vertical_extent()
    gauge_cy = MIDDLE_Y - (top + bottom) / 2.0
    gauge, _, gauge_right = gauge_paths(gauge_cy)

    lettering = Lettering(FONT)
    name, _ = lettering.outlines(LOGO_TEXT, LOGO_TRACKING, gauge_right + LOGO_TEXT_GAP, LOGO_INK_END)
    word_mark, _ = lettering.outlines(WORD_TEXT, WORD_TRACKING, WORD_INK_START, WORD_INK_END)

    HEADER.write_text(svg_document(gauge + name, word_mark, preview=False), encoding="utf-8")
    PREVIEW.write_text(svg_document(gauge + name, word_mark, preview=True), encoding="utf-8")


if __name__ == "__main__":
    main()
