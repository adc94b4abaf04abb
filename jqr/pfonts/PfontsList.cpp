// Listing what the server offers, and checking that a font can be had.
#include "jqr/pfonts/Pfonts.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/base/fal.h"

namespace {

// Asks the X server which fonts exist and reports the distinct values of one XLFD name field, or
// tests whether a font can be loaded. The list methods pass _list the components they were given
// and leave the listed one open; _list builds a pattern, filters the returned names and copies the
// values into listArena. That arena is cleared at each listing, so a caller must copy what it
// wants to keep. checkFont goes its own way and keeps nothing: it loads a font and frees it at
// once.
const int LIST_MAX = 1024;
const int LISTED_FIELD_MAX = 256;
enum { FIELD_FAMILY = 2, FIELD_WEIGHT = 3, FIELD_SLANT = 4, FIELD_SIZE = 8, FIELD_REGISTRY = 13 };

bool obliqueOrItalic(char slant)
{
    return slant == 'i' || slant == 'o';
}

// Italic and oblique count as the same slant, so 'i' accepts a font marked 'o'; any other letter
// must match exactly.
bool slantMatches(char wanted, char actual)
{
    return wanted == '*' || wanted == actual ||
           (obliqueOrItalic(wanted) && obliqueOrItalic(actual));
}


} // namespace

// Fields count from 1 after the leading dash: in "-misc-fixed-medium-r", field 2 is "fixed" and
// field 4 is "r". An empty field between two dashes gives an empty string, and a long one is cut
// to fit size.
void _PFONTSgetNthField(const char* name, int n, char* field, int size)
{
    const char* at = name[0] == '-' ? name + 1 : name;
    for (int i = 1; i < n && at; i++) {
        at = strchr(at, '-');
        if (at)
            at++;
    }
    if (!at) {
        snprintf(field, size, "%s", name);
        return;
    }
    const char* end = strchr(at, '-');
    int length = end ? (int)(end - at) : (int)strlen(at);
    snprintf(field, size, "%.*s", length, at);
}

char** Pfonts::_list(const char* family, const char* charset, char weight, char slant, int size,
                     int field)
{
    char sizeText[16], pattern[PFONTS_XLFD_MAX];
    // The pattern wants tenths of a point, so 12 becomes "120"; zero or less means any size.
    if (size > 0)
        snprintf(sizeText, sizeof sizeText, "%d", size * 10);
    else
        snprintf(sizeText, sizeof sizeText, "*");
    // The slant stays open here because one pattern cannot ask for both 'i' and 'o'; the loop
    // below does that filtering.
    _PFONTSbuildName(pattern, sizeof pattern, family ? family : "*", weight ? weight : '*', '*',
                     sizeText, charset ? charset : "*-*");
    int count = 0;
    char** names = XListFonts(display, pattern, LIST_MAX, &count);
    char wanted = slant ? slant : '*';
    std::vector<std::string> values;
    for (int i = 0; i < count; i++) {
        char value[LISTED_FIELD_MAX], fontSlant[LISTED_FIELD_MAX];
        _PFONTSgetNthField(names[i], FIELD_SLANT, fontSlant, sizeof fontSlant);
        if (!slantMatches(wanted, fontSlant[0]))
            continue;
        _PFONTSgetNthField(names[i], field, value, sizeof value);
        // Turned back into points before the duplicate check, so "120" and "125" both become "12"
        // and are listed once.
        if (field == FIELD_SIZE)
            snprintf(value, sizeof value, "%ld", strtol(value, nullptr, 10) / 10);
        bool seen = false;
        for (const std::string& v : values)
            seen = seen || v == value;
        if (!seen)
            values.push_back(value);
    }
    if (names)
        XFreeFontNames(names);
    FALLOCclear(listArena);
    // The extra slot holds the closing null, so no match gives an empty list; a null result means
    // the allocation failed.
    char** list = (char**)FALLOCalloc(listArena, (int)(sizeof(char*) * (values.size() + 1)), 1);
    if (!list)
        return nullptr;
    for (size_t i = 0; i < values.size(); i++)
        list[i] = FALLOCstrdup(listArena, values[i].c_str());
    list[values.size()] = nullptr;
    return list;
}

char** Pfonts::listFamilies(char* charset, char weight, char slant, int size)
{
    return _list(nullptr, charset, weight, slant, size, FIELD_FAMILY);
}

char** Pfonts::listCharsets(char* fontFamily, char weight, char slant, int size)
{
    return _list(fontFamily, nullptr, weight, slant, size, FIELD_REGISTRY);
}

char** Pfonts::listWeights(char* fontFamily, char* charset, char slant, int size)
{
    return _list(fontFamily, charset, 0, slant, size, FIELD_WEIGHT);
}

char** Pfonts::listSlants(char* fontFamily, char* charset, char weight, int size)
{
    return _list(fontFamily, charset, weight, 0, size, FIELD_SLANT);
}

char** Pfonts::listSizes(char* fontFamily, char* charset, char weight, char slant)
{
    return _list(fontFamily, charset, weight, slant, 0, FIELD_SIZE);
}

// Tries the slant as asked, then its italic or oblique counterpart, then any slant: 'i' is tried
// as 'i', 'o', '*'. The first one that loads settles the answer.
int Pfonts::checkFont(char* fontFamily, char* charset, char weight, char slant, int size)
{
    char sizeText[16], name[PFONTS_XLFD_MAX];
    if (size > 0)
        snprintf(sizeText, sizeof sizeText, "%d", size);
    else
        snprintf(sizeText, sizeof sizeText, "*");
    slant = slant ? slant : '*';
    const char slants[] = {slant, slant == 'i' ? 'o' : slant == 'o' ? 'i' : slant, '*'};
    for (char s : slants) {
        _PFONTSbuildName(name, sizeof name, fontFamily ? fontFamily : "*", weight ? weight : '*', s,
                         sizeText, charset ? charset : "*-*");
        XFontStruct* font = XLoadQueryFont(display, name);
        if (font) {
            XFreeFont(display, font);
            return 1;
        }
    }
    return 0;
}
