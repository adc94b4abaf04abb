/*
 * Reads FONT tags into a string pool and answers alias lookups from it. Each alias is stored with
 * a pointer to one "name,weight,slant" string in the same pool, which mapFont takes apart again
 * from its end. Loading empties the pool first, so a failed load leaves no mappings behind.
 */
#include "jqr/fontmap/FontMap.h"

#include <stdio.h>
#include <string.h>

#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/sgml/tok.h"

namespace {

// A target may be a font file's full name (TeX's Type 1 fonts).
const int NAME_MAX_CHARS = 255;
const int ALIASES_MAX_CHARS = 255;
const int SEP_MAX_CHARS = 4;
const int POOL_BITS = 3;
// Tokenizer limits: names, text, attributes, processing instructions.
const int TOK_NAME_MAX = 256, TOK_TEXT_MAX = 1024, TOK_ATTR_MAX = 256;

// The target of the last successful mapping.
char mappedName[NAME_MAX_CHARS + 1];

// The fallback serves both a null and an empty value.
char firstOr(const char* value, char fallback)
{
    return value && *value ? *value : fallback;
}

} // namespace

FontMap::FontMap() : _pool(nullptr)
{
}

FontMap::~FontMap()
{
    STRPOOLdestroy(_pool);
}

// The old entries go before the path is even checked: a missing file returns 0 and still clears
// the map.
int FontMap::loadMapFile(char* path)
{
    if (_pool)
        STRPOOLreset(_pool);
    else
        _pool = STRPOOLnew(POOL_BITS);
    if (!path || OSfile(path) != 1)
        return 0;
    _Tok* tok = TOKnew(TOK_NAME_MAX, TOK_TEXT_MAX, TOK_ATTR_MAX, 0);
    if (tok) {
        TOKsetOption(tok, 1, 0);
        // FONT has no content and no end tag.
        TOKaddEmpty(tok, "FONT");
        TOKsetOption(tok, 2, 1);
        TOKsetOption(tok, 3, 1);
    }
    if (!tok || !TOKopenDocument(tok, path)) {
        // With the pool null, mapFont answers 0 until a later load makes a new one.
        TOKdestroy(tok);
        STRPOOLdestroy(_pool);
        _pool = nullptr;
        return 0;
    }
    // A tag's name comes in the text buffer, which also takes comments and data: it has the
    // text's size, the keyword buffer the name's.
    static char keyword[TOK_NAME_MAX + 1], name[TOK_TEXT_MAX + 1], attributes[TOK_ATTR_MAX + 1];
    for (;;) {
        int line = 0;
        int type = TOKnext(tok, keyword, name, attributes, &line);
        if (type == TOKEN_EOD || type <= 0)
            break;
        if ((type == TOKEN_START || type == TOKEN_EMPTY) && !strxcmp(strXtab_lower, name, "font"))
            _addEntry(attributes);
    }
    TOKcloseDocument(tok);
    TOKdestroy(tok);
    return 1;
}

void FontMap::_addEntry(const char* attributes)
{
    char name[NAME_MAX_CHARS + 1] = "", aliases[ALIASES_MAX_CHARS + 1] = "";
    char sep[SEP_MAX_CHARS + 1] = ":", weight[8] = "", slant[8] = "";
    UTILgetAttr(attributes, "name", name, sizeof name, strXtab_lower);
    UTILgetAttr(attributes, "aliases", aliases, sizeof aliases, strXtab_lower);
    UTILgetAttr(attributes, "sep", sep, sizeof sep, strXtab_lower);
    UTILgetAttr(attributes, "weight", weight, sizeof weight, strXtab_lower);
    UTILgetAttr(attributes, "slant", slant, sizeof slant, strXtab_lower);
    // Room for 255 name characters, two commas, two single characters and the final zero: 260 of
    // 263 bytes.
    char target[NAME_MAX_CHARS + 8];
    snprintf(target, sizeof target, "%s,%c,%c", name, firstOr(weight, '*'), firstOr(slant, '*'));
    // Aliases must point at the pool's copy, because target is gone when this method returns.
    char* stored = STRPOOLaddIfNotThere(_pool, target, nullptr, nullptr);
    if (!stored)
        return;
    const char* separators = sep[0] ? sep : ":";
    // Every character of the separator string splits, and strtok skips empty pieces: "A::B" gives
    // A and B.
    for (char* alias = strtok(aliases, separators); alias; alias = strtok(nullptr, separators))
        STRPOOLadd(_pool, alias, stored);
}

int FontMap::mapFont(char** name, char* weight, char* slant)
{
    if (!_pool || !name || !*name)
        return 0;
    const char* target = (const char*)STRPOOLfind(_pool, *name);
    if (!target)
        return 0;
    // The stored target is "name,weight,slant": the last two fields are one character each.
    size_t length = strlen(target);
    if (length < 4)
        return 0;
    // Four characters follow the name: "times,b,r" has length 9, so the name is 5 long, the weight
    // at index 6 and the slant at index 8.
    size_t nameLength = length - 4;
    // The target name "*" counts as mapped but leaves name, weight and slant all untouched.
    if (nameLength == 1 && target[0] == '*')
        return 1;
    memcpy(mappedName, target, nameLength);
    mappedName[nameLength] = 0;
    *name = mappedName;
    if (weight && target[length - 3] != '*')
        *weight = target[length - 3];
    if (slant && target[length - 1] != '*')
        *slant = target[length - 1];
    return 1;
}
