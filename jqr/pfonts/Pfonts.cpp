/*
 * Finds X fonts by full name or by family, weight, slant, size and character set, and caches each
 * one under the string it was asked for. A request by components is built into a name that serves
 * as the cache key, passed through the font map, and then tried in looser and looser forms until
 * one loads. Loading goes through _query, which first looks for the key, then for an entry already
 * holding that font, and only then asks the server. The cache owns the Pfont objects until the
 * destructor frees them, so callers must not delete them.
 */
#include "jqr/pfonts/Pfonts.h"

#include <new>
#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "jqr/fontmap/FontMap.h"
#include "jqr/pg/Pg.h"

namespace {

// Room for a family name from the font map; a longer one is cut to 63 characters.
const int FAMILY_MAX = 64;
// Sizes tried around the asked size: at most this far off.
const int SIZE_SEARCH_MAX = 20;
const int FIELD_MAX = 64;

char* fixedName()
{
    return (char*)"fixed";
}

// A letter not listed, '*' included, matches any weight.
const char* weightName(char weight)
{
    switch (weight) {
    case 'm':
        return "medium";
    case 'b':
        return "bold";
    case 'd':
        return "demibold";
    default:
        return "*";
    }
}

// Swaps italic and oblique, since a family may have just one of them. Other slants come back
// unchanged, which callers use to skip a repeated try.
char otherSlant(char slant)
{
    return slant == 'i' ? 'o' : slant == 'o' ? 'i' : slant;
}

// X font names give the point size in tenths: 12 becomes "120". Zero or less matches any size.
void sizeField(char* buffer, int size, int points)
{
    if (points > 0)
        snprintf(buffer, size, "%d", points * 10);
    else
        snprintf(buffer, size, "*");
}

// Gives the last two fields of an X font name, registry and encoding, as one string. A name not
// known here is passed on as it is, so it must already hold both parts joined by a dash.
const char* registryOf(const char* charset)
{
    if (!charset)
        return "*-*";
    if (!strcmp(charset, "symbol"))
        return "adobe-fontspecific";
    if (!strcmp(charset, "iso8859"))
        return "iso8859-1";
    return charset;
}

} // namespace

// Family "times", 'b', 'i', "120" and "iso8859-1" give
// "-*-times-bold-i-*-*-*-120-*-*-*-*-iso8859-1".
void _PFONTSbuildName(char* buffer, int bufferSize, const char* family, char weight, char slant,
                      const char* sizeField, const char* registry)
{
    snprintf(buffer, bufferSize, "-*-%s-%s-%c-*-*-*-%s-*-*-*-*-%s", family, weightName(weight),
             slant, sizeField, registry);
}

Pfonts::Pfonts(Pg* pg)
    : display(pg->display), err(ERRnew("Pfonts")), fontCache(STRPOOLnew(0)), listArena(FALLOCnew()),
      mode(0), fontMap(new FontMap)
{
    char path[PATH_BUFSIZE];
    if (pg->dataDir && PATHsnprintf(path, sizeof path, 39, pg->dataDir) && OSfile(path) == 1)
        fontMap->loadMapFile(path);
    // Loaded up front so that later fallbacks to "fixed" find it in the cache and become aliases
    // of it.
    if (!_query(fixedName(), fixedName()))
        ERRraise(err, PG_ERR_NO_X_FONT, "fixed");
}

Pfonts::~Pfonts()
{
    char* key;
    void* data;
    STRPOOLstartSeq(fontCache);
    while (STRPOOLnextSeq(fontCache, &key, &data)) {
        Pfont* font = (Pfont*)data;
        if (!font)
            continue;
        // An alias points to the X font of another entry, so only the entry that loaded it frees
        // it. Font lists are made per entry and are freed for aliases too.
        if (font->fontStruct && !(font->flags & (PFONT_ALIAS | PFONT_MULTIBYTE)))
            XFreeFont(display, font->fontStruct);
        if (font->fontList)
            XmFontListFree(font->fontList);
        delete font;
    }
    ERRdestroy(err);
    FALLOCdestroy(listArena);
    STRPOOLdestroy(fontCache);
    delete fontMap;
}

Pfont* Pfonts::query(char* name)
{
    Pfont* font = _query(name, name);
    if (font)
        return font;
    ERRraise(err, PG_ERR_FONT_STANDS_IN, "fixed", name);
    font = _query(fixedName(), name);
    if (!font)
        ERRraise(err, PG_ERR_NO_X_FONT, "fixed");
    return font;
}

// name is the font to load and key the request to file it under; they differ when a looser name
// answers a request.
Pfont* Pfonts::_query(char* name, char* key)
{
    Pfont* cached = (Pfont*)STRPOOLfind(fontCache, key);
    if (cached)
        return cached;
    Pfont* original = (Pfont*)STRPOOLfind(fontCache, name);
    if (original) {
        // A separate entry rather than the same pointer, because the character map belongs to the
        // request: _setCharMap may set it here without changing the original. The flag is added to
        // the original's, so an alias of an alias is still marked.
        Pfont* alias = new (std::nothrow)
            Pfont {original->fontStruct, nullptr, original->flags | PFONT_ALIAS, nullptr, nullptr,
                   original->nWidth};
        if (!alias)
            return nullptr;
        alias->key = STRPOOLadd(fontCache, key, alias);
        return alias;
    }
    Pfont* font = new (std::nothrow) Pfont {nullptr, nullptr, 0, nullptr, nullptr, 0};
    if (!font) {
        ERRraise(err, ENGINE_ERR_CANNOT_ALLOCATE, "Pfont structure");
        return nullptr;
    }
    if (mode & PFONTS_MULTIBYTE)
        font->flags |= PFONT_MULTIBYTE;
    else
        font->fontStruct = XLoadQueryFont(display, name);
    // A failure isn't cached, so the same name is tried on the server again next time.
    if (!font->fontStruct) {
        delete font;
        return nullptr;
    }
    font->key = STRPOOLadd(fontCache, key, font);
    int width = 0;
    font->extent("n", 1, nullptr, nullptr, &width, nullptr);
    font->nWidth = (short)width;
    return font;
}

Pfont* Pfonts::queryWithComponents(char* fontFamily, char* charset, char weight, char slant,
                                   int size)
{
    if (mode & PFONTS_MULTIBYTE)
        charset = nullptr;
    char field[16];
    sizeField(field, sizeof field, size);
    const char* registry = registryOf(charset);
    const char* family = fontFamily ? fontFamily : "*";
    weight = weight ? weight : '*';
    slant = slant ? slant : '*';
    // The key is built before the font map changes anything, so a repeated request is found here
    // without mapping or searching again.
    char key[PFONTS_XLFD_MAX];
    _PFONTSbuildName(key, sizeof key, family, weight, slant, field, registry);
    Pfont* cached = (Pfont*)STRPOOLfind(fontCache, key);
    if (cached)
        return cached;
    char mapped[FAMILY_MAX];
    if (fontFamily && fontFamily[0] != '*') {
        char* name = fontFamily;
        // The map may replace the family, weight and slant; the registry and size stay as asked.
        if (fontMap->mapFont(&name, &weight, &slant)) {
            snprintf(mapped, sizeof mapped, "%s", name);
            family = mapped;
        }
    }
    return _relaxed(family, charset, registry, weight, slant, size, key);
}

// Attempts A to F, each a looser form of the request; every hit is cached under the key.
Pfont* Pfonts::_relaxed(const char* family, const char* charset, const char* registry, char weight,
                        char slant, int size, char* key)
{
    char field[16], name[PFONTS_XLFD_MAX];
    sizeField(field, sizeof field, size);
    const char slants[] = {slant, otherSlant(slant), '*'};
    for (int i = 0; i < 3; i++) {
        // Skips a slant just tried. 'i' gives i, o, *; 'r' gives r, r, * and tries two; '*' is
        // tried once.
        if (i > 0 && slants[i] == slants[i - 1])
            continue;
        _PFONTSbuildName(name, sizeof name, family, weight, slants[i], field, registry);
        if (Pfont* font = _query(name, key))
            return font;
    }
    // Without a character set the registry is already a wildcard, and this attempt would repeat
    // the ones above.
    if (charset)
        if (Pfont* font = _tryCharset(family, charset, weight, slant, field, key))
            return font;
    if (size > 0)
        if (Pfont* font = _sizeSearch(family, registry, weight, slant, size, key))
            return font;
    _PFONTSbuildName(name, sizeof name, family, '*', slant, field, registry);
    if (Pfont* font = _query(name, key)) {
        ERRraise(nullptr, PG_ERR_FONT_STANDS_IN, name, key);
        return font;
    }
    if (Pfont* font = _query(fixedName(), key)) {
        ERRraise(err, PG_ERR_FONT_STANDS_IN, "fixed", name);
        return font;
    }
    ERRraise(err, PG_ERR_NO_X_FONT, "fixed");
    return nullptr;
}

// Attempt D: any character set. Text for a font of another set is translated through the
// runtime base's table named after the asked and the actual set, when there is one.
Pfont* Pfonts::_tryCharset(const char* family, const char* charset, char weight, char slant,
                           const char* sizeField, char* key)
{
    char name[PFONTS_XLFD_MAX];
    _PFONTSbuildName(name, sizeof name, family, weight, slant, sizeField, "*-*");
    Pfont* font = _query(name, key);
    if (font)
        _setCharMap(font, name, charset);
    return font;
}

// Asks the server which font the pattern matched and reads its real character set from name fields
// 13 and 14. When it equals the asked one the map stays null and text isn't translated.
void Pfonts::_setCharMap(Pfont* font, const char* pattern, const char* asked)
{
    int count = 0;
    char** names = XListFonts(display, pattern, 1, &count);
    if (!names)
        return;
    char registry[FIELD_MAX], encoding[FIELD_MAX], actual[2 * FIELD_MAX + 2];
    _PFONTSgetNthField(names[0], 13, registry, sizeof registry);
    _PFONTSgetNthField(names[0], 14, encoding, sizeof encoding);
    XFreeFontNames(names);
    snprintf(actual, sizeof actual, "%s-%s", registry, encoding);
    // Undoes the renaming in registryOf, so that an asked "symbol" compares equal.
    if (!strcmp(actual, "adobe-fontspecific"))
        snprintf(actual, sizeof actual, "symbol");
    if (!strcmp(actual, asked))
        return;
    char table[3 * FIELD_MAX];
    // Asked "symbol" and found "iso8859-1" look up the table "symbol-iso8859-1".
    snprintf(table, sizeof table, "%s-%s", asked, actual);
    font->charMap = STRgetXtab(table);
    if (!font->charMap)
        ERRraise(err, PG_ERR_NO_TRANSLATION_TABLE, table);
}

// Sizes nearest the asked one first, the smaller before the larger at each distance.
Pfont* Pfonts::_sizeSearch(const char* family, const char* registry, char weight, char slant,
                           int size, char* key)
{
    char name[PFONTS_XLFD_MAX], field[16];
    // k < size keeps the smaller size at 1 or more, since sizeField would turn 0 into a wildcard.
    // Size 3 tries 2, 4, 1, 5.
    for (int k = 1; k < size && k <= SIZE_SEARCH_MAX; k++) {
        struct Try {
            int points;
            char slant;
        } tries[] = {{size - k, slant}, {size - k, otherSlant(slant)}, {size + k, slant}};
        for (const Try& attempt : tries) {
            // The second try is only for a slant that has a counterpart; for others it would
            // repeat the first or a wildcard.
            if (&attempt == &tries[1] && (slant == '*' || attempt.slant == slant))
                continue;
            sizeField(field, sizeof field, attempt.points);
            _PFONTSbuildName(name, sizeof name, family, weight, attempt.slant, field, registry);
            if (Pfont* font = _query(name, key)) {
                ERRraise(nullptr, PG_ERR_FONT_STANDS_IN, name, key);
                return font;
            }
        }
    }
    return nullptr;
}
