/*
 * Looks up characters in the stroke font tables and gives their strokes, widths and metrics.
 * ReadStroke must come first for UnsupportedCharacter and EndOfChar, since it sets the
 * cur_font_table they read; it also leaves the glyph's strokes in char_stroke. The width and
 * metric functions take a font id themselves and leave that shared state alone.
 */
#include "cgmlib/general/cgm_stroke.h"

namespace cgm {

const cl_font_entry fonts[] = {{0, &font_table}, {1, &font_table2}, {-1, nullptr}};
int16_t char_stroke[CGM_GLYPH_VALUES][2];
const cgm_glyph_table* cur_font_table = nullptr;

namespace {

// The glyph record of a character, or null when the font lacks it.
const int16_t* glyph_of(const cgm_glyph_table* table, unsigned char ch)
{
    int index = int(ch) - 32;
    if (!table || index < 0 || index >= CGM_GLYPHS)
        return nullptr;
    const int16_t* g = (*table)[index];
    return (g[8] == 0 && g[9] == 0) ? nullptr : g;
}

} // namespace

const cgm_glyph_table* font_get(int id)
{
    for (const cl_font_entry* f = fonts; f->id != -1; f++) {
        if (f->id == id)
            return f->table;
    }
    return nullptr;
}

int ReadStroke(unsigned char ch, int16_t* left, int16_t* right, int id)
{
    // The font switches even when the glyph turns out to be missing; left, right and char_stroke
    // then keep their old values.
    cur_font_table = font_get(id);
    const int16_t* g = glyph_of(cur_font_table, ch);
    if (!g)
        return 0;
    *left = g[8];
    *right = g[9];
    int n = 0;
    // The end mark is copied and counted too. Pairs start at value 10 of 300, so at most 145 fit.
    for (int v = CGM_STROKE_FIRST; v + 1 < CGM_GLYPH_VALUES; v += 2) {
        char_stroke[n][0] = g[v];
        char_stroke[n][1] = g[v + 1];
        n++;
        if (g[v] == CGM_PEN_UP && g[v + 1] == CGM_PEN_UP)
            break;
    }
    return n;
}

int UnsupportedCharacter(int index)
{
    if (index >= CGM_GLYPHS || index < 0 || !cur_font_table)
        return 1;
    const int16_t* g = (*cur_font_table)[index];
    return g[8] == 0 && g[9] == 0;
}

int EndOfChar(int index, int i)
{
    // i counts values from the left bound, not pairs: pair k of char_stroke lies at i = 2 + 2k.
    // Running off the record counts as the end, which stops a caller's loop.
    if (index < 0 || index >= CGM_GLYPHS || !cur_font_table || i < 0 ||
        8 + i + 1 >= CGM_GLYPH_VALUES)
        return 1;
    const int16_t* g = (*cur_font_table)[index];
    return g[8 + i] == CGM_PEN_UP && g[8 + i + 1] == CGM_PEN_UP;
}

int16_t cl_GetCharWidth(unsigned char ch, int id)
{
    const int16_t* g = glyph_of(font_get(id), ch);
    return g ? int16_t(g[9] - g[8]) : 0;
}

double get_text_width(const char* string, int id)
{
    double w = 0;
    for (const char* p = string; p && *p; p++)
        w += cl_GetCharWidth((unsigned char)*p, id);
    return w;
}

int GetFontAttributes2(int* bottom, int* base, int* half, int* cap, int* top, int* left,
                       int* centre, int* right, int id)
{
    const cgm_glyph_table* t = font_get(id);
    if (!t)
        return 0;
    const int16_t* m = (*t)[0];
    *bottom = m[4];
    *base = m[3];
    *half = m[2];
    *cap = m[1];
    *top = m[0];
    *left = m[5];
    *centre = m[6];
    *right = m[7];
    return 1;
}

int GetFontAttributes(int16_t* bottom, int16_t* base, int16_t* half, int16_t* cap, int16_t* top,
                      int16_t* left, int16_t* centre, int16_t* right, int id)
{
    int v[8];
    if (!GetFontAttributes2(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], id))
        return 0;
    // Listed in the order GetFontAttributes2 fills v, so entry i belongs to output i.
    int16_t* out[8] = {bottom, base, half, cap, top, left, centre, right};
    for (int i = 0; i < 8; i++)
        *out[i] = int16_t(v[i]);
    return 1;
}

} // namespace cgm
