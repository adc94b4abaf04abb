// Layout of the built-in stroke font tables. The tables themselves are generated at build
// time from the Hershey Roman Simplex font data (tools/cgmstrokegen).
//
// One glyph record, 300 signed 16-bit values:
//   value  0..7   font metrics, in the record of the space only: top, cap, half, base and
//                 bottom lines (y grows downwards), then left, centre and right bounds
//   value  8      left bound of the glyph
//   value  9      right bound (advance width = right - left); both 0: glyph unsupported
//   value 10..    (x, y) stroke pairs; (-64, 0) lifts the pen, (-64, -64) ends the glyph
#pragma once

#include <cstdint>
#pragma GCC visibility push(default)

namespace cgm {

constexpr int CGM_GLYPH_VALUES = 300;
// Records for codes 32 .. 159; only codes below 160 (index below 128) are ever read.
constexpr int CGM_GLYPHS = 128;
constexpr int CGM_STROKE_FIRST = 10;
constexpr int16_t CGM_PEN_UP = -64;

using cgm_glyph_table = int16_t[CGM_GLYPHS][CGM_GLYPH_VALUES];

// Font 0: proportional bounds as drawn. Font 1: the same strokes at a fixed pitch of 22.
extern const cgm_glyph_table font_table;
extern const cgm_glyph_table font_table2;

} // namespace cgm
#pragma GCC visibility pop
