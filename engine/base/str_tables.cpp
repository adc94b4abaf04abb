// The built-in ISO 8859-1 tables, valid from process start.
#include "engine/base/str.h"

// Generates the initializers of four 256-entry tables by applying one constexpr function to each
// byte value. Because the results are constants, the tables need no start-up code and can be used
// by other static initializers. The exported pointers refer to these writable arrays, so a change
// made through a pointer affects later lookups by its other users.
#define STR_ROW16(F, b)                                                                            \
    F(b + 0), F(b + 1), F(b + 2), F(b + 3), F(b + 4), F(b + 5), F(b + 6), F(b + 7), F(b + 8),      \
        F(b + 9), F(b + 10), F(b + 11), F(b + 12), F(b + 13), F(b + 14), F(b + 15)
#define STR_TABLE256(F)                                                                            \
    STR_ROW16(F, 0), STR_ROW16(F, 16), STR_ROW16(F, 32), STR_ROW16(F, 48), STR_ROW16(F, 64),       \
        STR_ROW16(F, 80), STR_ROW16(F, 96), STR_ROW16(F, 112), STR_ROW16(F, 128),                  \
        STR_ROW16(F, 144), STR_ROW16(F, 160), STR_ROW16(F, 176), STR_ROW16(F, 192),                \
        STR_ROW16(F, 208), STR_ROW16(F, 224), STR_ROW16(F, 240)

static constexpr char same(int c)
{
    return (char)c;
}

static constexpr char upper(int c)
{
    // 0xE9 becomes 0xC9. The division sign 0xF7 is no letter, and 0xFF stays because 32 less would
    // be 0xDF, a different letter.
    bool folds = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    return (char)(folds ? c - 32 : c);
}

static constexpr char lower(int c)
{
    bool folds = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    return (char)(folds ? c + 32 : c);
}

static constexpr char classes(int c)
{
    // Must precede the control test, which also covers 0x09-0x0D but would drop their space bit.
    if (c >= 0x09 && c <= 0x0D)
        return STR_CONTROL | STR_SPACE;
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return STR_CONTROL;
    if (c == 0x20)
        return STR_SPACE;
    if (c == 0xA0)
        return STR_SPACE | STR_NOBREAK;
    if (c >= '0' && c <= '9')
        return STR_DIGIT;
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return STR_UPPER;
    // 0xDF and 0xFF count as lower case although upper leaves them unchanged.
    if ((c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7))
        return STR_LOWER;
    return STR_PUNCT; // the rest of ASCII 0x21-0x7E, 0xA1-0xBF, 0xD7 and 0xF7
}

Xtab STRlocal_strXtab_same = {STR_TABLE256(same)};
Xtab STRlocal_strXtab_upper = {STR_TABLE256(upper)};
Xtab STRlocal_strXtab_lower = {STR_TABLE256(lower)};
Itab STRlocal_strItab_global = {STR_TABLE256(classes)};

char* strXtab_same = STRlocal_strXtab_same;
char* strXtab_upper = STRlocal_strXtab_upper;
char* strXtab_lower = STRlocal_strXtab_lower;
char* strItab_global = STRlocal_strItab_global;
