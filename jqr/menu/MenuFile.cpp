#include "jqr/menu/MenuFile.h"

#include <string.h>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/sgml/tok.h"
#include "platform/ostrel/readdoor.h"

namespace {

// Tokenizer limits: names, texts, attribute texts, processing instructions. A tag's whole
// attribute text must fit, or a 255-character help text would push the other attributes out.
// A menu file is a few kilobytes; one far larger is no menu file, and would hold the window
// while it is read through.
const size_t MENU_FILE_BOUND = 16u << 20;

const int TOK_NAME_MAX = 64, TOK_TEXT_MAX = 64, TOK_ATTR_MAX = 2048;
// The tokenizer's buffers, with room to spare past its limits.
const int TOK_BUFFER = TOK_ATTR_MAX + 64;

const char* const ELEMENTS[] = {"MENU", "ITEM", "OPTION"};
const char* const GENRES[] = {"item", "separator", "radio", "default", "exclusive", "nonexclusive"};

int elementCode(const char* name)
{
    for (int code = 0; code < 3; code++)
        if (!strxcmp(strXtab_lower, name, ELEMENTS[code]))
            return code;
    return -1;
}

int genreCode(const char* genre)
{
    for (int code = 0; code < 6; code++)
        if (!strxcmp(strXtab_lower, genre, GENRES[code]))
            return code;
    return MENU_GENRE_ITEM;
}

_Tok* newMenuTokenizer()
{
    _Tok* tok = TOKnew(TOK_NAME_MAX, TOK_TEXT_MAX, TOK_ATTR_MAX, 0);
    if (!tok)
        return nullptr;
    // No document type: the elements are known only by these declarations.
    TOKsetOption(tok, 1, 0);
    // The elements take no end tags: one written anyway is passed over.
    TOKsetOption(tok, 10, 1);
    for (const char* element : ELEMENTS)
        TOKaddEmpty(tok, element);
    return tok;
}

} // namespace

MenuFile::MenuFile(_Err* err) : _err(err), _arena(FALLOCnew())
{
}

MenuFile::~MenuFile()
{
    FALLOCdestroy(_arena);
}

const char* MenuFile::_value(const char* attributes, const char* name, int max)
{
    char value[MENU_FILE_HELP_MAX + 1] = "";
    UTILgetAttr(attributes, name, value, max + 1, strXtab_lower);
    const char* copy = *value && _arena ? FALLOCstrdup(_arena, value) : nullptr;
    return copy ? copy : "";
}

int MenuFile::read(const char* path, std::string* why)
{
    _Tok* tok = RDcheckWhole(path, MENU_FILE_BOUND, why) ? newMenuTokenizer() : nullptr;
    if (!tok)
        return 0;
    // A file that opens but does not begin with markup is read, as holding an error.
    if (!TOKopenDocument(tok, path)) {
        TOKdestroy(tok);
        ERRraise(_err, SGM_ERR_SGML_ERROR, path, 1);
        return 1;
    }
    static char keyword[TOK_BUFFER], name[TOK_BUFFER], attributes[TOK_BUFFER];
    for (;;) {
        int offset = 0;
        int type = TOKnext(tok, keyword, name, attributes, &offset);
        if (type == TOKEN_EOD || type <= 0)
            break;
        if (type == TOKEN_ERROR) {
            // The document itself is the entity "#DOCUMENT": its file is the one to name.
            char entity[TOK_BUFFER] = "";
            int where = TOK_ENTinqLoc(tok, entity, nullptr, nullptr);
            ERRraise(_err, SGM_ERR_SGML_ERROR, entity[0] == '#' || !entity[0] ? path : entity,
                     where);
        } else if (type == TOKEN_START || type == TOKEN_EMPTY) {
            int line = TOK_ENTinqLoc(tok, nullptr, nullptr, nullptr);
            int element = elementCode(name);
            if (element < 0 || !_addEntry(element, attributes, line))
                ERRraise(_err, SGM_ERR_SGML_ERROR, path, line);
        }
    }
    TOKcloseDocument(tok);
    TOKdestroy(tok);
    return 1;
}

bool MenuFile::_addEntry(int element, const char* attributes, int line)
{
    _MenuFileEntry entry;
    entry.element = element;
    entry.line = line;
    entry.command = _value(attributes, "command", MENU_FILE_VALUE_MAX);
    entry.parent = _value(attributes, "parent", MENU_FILE_VALUE_MAX);
    entry.label = _value(attributes, "label", MENU_FILE_VALUE_MAX);
    entry.bitmap = _value(attributes, "bitmap", MENU_FILE_VALUE_MAX);
    entry.mnemonic = _value(attributes, "mnemonic", MENU_FILE_VALUE_MAX);
    entry.accel = _value(attributes, "accel", MENU_FILE_VALUE_MAX);
    entry.help = _value(attributes, "help", MENU_FILE_HELP_MAX);
    char genre[MENU_FILE_VALUE_MAX + 1] = "";
    UTILgetAttr(attributes, "genre", genre, sizeof genre, strXtab_lower);
    entry.genre = element == MENU_FILE_OPTION ? MENU_GENRE_ITEM : genreCode(genre);
    // No kind of entry stands for these two: the entry is refused rather than guessed at.
    if (element == MENU_FILE_ITEM &&
        (entry.genre == MENU_GENRE_EXCLUSIVE || entry.genre == MENU_GENRE_NONEXCLUSIVE))
        return false;
    entries.push_back(entry);
    return true;
}
