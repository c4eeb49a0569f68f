#!/usr/bin/python3
"""Prints the outlines of font 0's glyphs that the stage cards show (3, 4, 5
and the times sign) as the C++ table in src/assets/art.cpp, so the cards'
labels are drawn in the same typeface as every text of the game.
Needs fonttools (Debian's python3-fonttools, which the web build installs)."""
import sys
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
glyphs, cmap = font.getGlyphSet(), font.getBestCmap()
print(f"// Font 0's outlines, {font['head'].unitsPerEm} units to the em, y up (scripts/glyphs.py).")
print("constexpr Glyph kGlyphs[] = {")
for ch, key in (("3", "'3'"), ("4", "'4'"), ("5", "'5'"), ("\u00d7", "'x'")):
    g = glyphs[cmap[ord(ch)]]
    pen = SVGPathPen(glyphs)
    g.draw(pen)
    print(f"    {{{key}, {g.width}, \"{pen.getCommands()}\"}},")
print("};")
