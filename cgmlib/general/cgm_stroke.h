// The two built-in stroke fonts: glyph lookup, widths and font metrics.
#pragma once

#include <cstdint>

#include "cgmlib/general/cgm_stroke_data.h"
#pragma GCC visibility push(default)

namespace cgm {

struct cl_font_entry {
    int id;
    const cgm_glyph_table* table;
};

// (id, table) pairs ended by id -1.
extern const cl_font_entry fonts[];
// Strokes of the glyph read last, as (x, y) pairs.
extern int16_t char_stroke[CGM_GLYPH_VALUES][2];
extern const cgm_glyph_table* cur_font_table;

const cgm_glyph_table* font_get(int id);
int ReadStroke(unsigned char ch, int16_t* left, int16_t* right, int id);
int UnsupportedCharacter(int index);
int EndOfChar(int index, int i);
int16_t cl_GetCharWidth(unsigned char ch, int id);
double get_text_width(const char* string, int id);
int GetFontAttributes(int16_t* bottom, int16_t* base, int16_t* half, int16_t* cap, int16_t* top,
                      int16_t* left, int16_t* centre, int16_t* right, int id);
int GetFontAttributes2(int* bottom, int* base, int* half, int* cap, int* top, int* left,
                       int* centre, int* right, int id);

} // namespace cgm
#pragma GCC visibility pop
