/*
 * Reads query functions from an SGML file into arena records and releases their field lists.
 * _LWINreadFunctions pulls tokens in a loop and hands tags, text and errors to a FunctionReader,
 * which remembers the function being filled and whether query text is expected. A FUNCTION tag
 * creates a record and enters it in the pool and the lists; the FIELD and QUERY that follow
 * complete it. Records and strings belong to the arena but field lists do not, so
 * _LWINdestroyFunctions must run while the arena still exists.
 */
#include "jqr/lwin/LwinFunction.h"

#include <string.h>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/sgml/tok.h"

namespace {

// Tokenizer limits for function files: names, texts, attribute texts, processing instructions.
const int FUNCTION_TOK_NAME = 256, FUNCTION_TOK_TEXT = 1024, FUNCTION_TOK_ATTR = 256;
// The tokenizer's buffers, with room to spare past its limits.
const int FUNCTION_TOK_BUFFER = FUNCTION_TOK_TEXT + 64;

// Returns a tokenizer with the document already open, which the caller must close and destroy, or
// null with nothing left to release.
_Tok* newFunctionTokenizer(const char* path)
{
    if (!path || OSfile(path) != 1)
        return nullptr;
    _Tok* tok = TOKnew(FUNCTION_TOK_NAME, FUNCTION_TOK_TEXT, FUNCTION_TOK_ATTR, 0);
    if (!tok)
        return nullptr;
    // No document type: the elements are known only by these declarations.
    TOKsetOption(tok, 1, 0);
    TOKaddEmpty(tok, "FIELD");
    TOKaddCdata(tok, "QUERY", 1);
    TOKsetOption(tok, 2, 1);
    TOKsetOption(tok, 3, 1);
    if (!TOKopenDocument(tok, path)) {
        TOKdestroy(tok);
        return nullptr;
    }
    return tok;
}

// Element names match in either case, as strxcmp compares through the lower-case table and gives 0
// for equal names.
bool named(const char* element, const char* name)
{
    return !strxcmp(strXtab_lower, element, name);
}

// What one reading keeps between tokens.
struct FunctionReader {
    const char* path;
    _Tok* tok;
    _Falloc* arena;
    _Strpool* functions;
    _Ilist* all;
    _Ilist* names;
    _Err* err;
    // The function that FIELD and QUERY apply to, until the next FUNCTION tag; null before the
    // first one or after one that could not be stored.
    _LwinFunction* current;
    bool inQuery;
    // Functions stored so far. The next index is count + 1, because 0 belongs to the built-in
    // function.
    int count;

    void report()
    {
        int line = 0;
        TOK_ENTinqLoc(tok, nullptr, nullptr, &line);
        ERRraise(err, SGM_ERR_SGML_ERROR, path, line);
    }

    void startFunction(const char* attributes)
    {
        char name[LWIN_FIELD_MAX + 1] = "";
        UTILgetAttr(attributes, "name", name, sizeof name, strXtab_lower);
        _LwinFunction* function = _LWINnewFunction(arena, name, "", count + 1);
        // A function that did not get onto `all` would never have its field list destroyed there,
        // so that is done here. Clearing current keeps the fields that follow from landing in the
        // previous function, and count stays put so that indexes have no gap.
        if (!function || !ILISTaddL(all, nullptr, function)) {
            if (function)
                ILISTdestroy(function->fields);
            current = nullptr;
            return;
        }
        count++;
        function->name = STRPOOLadd(functions, name, function);
        // A function the pool did not take keeps a name of its own, so it can still be listed in
        // `names`.
        if (!function->name)
            function->name = FALLOCstrdup(arena, name);
        if (names)
            ILISTaddL(names, function->name, function->name);
        current = function;
    }

    void addField(const char* attributes)
    {
        if (!current)
            return;
        char variable[LWIN_FIELD_MAX + 1] = "", title[LWIN_FIELD_MAX + 1] = "";
        UTILgetAttr(attributes, "variable", variable, sizeof variable, strXtab_lower);
        UTILgetAttr(attributes, "title", title, sizeof title, strXtab_lower);
        ILISTaddL(current->fields, variable, FALLOCstrdup(arena, title));
    }

    void startTag(const char* element, const char* attributes)
    {
        // Any start tag ends the wait for query text; only a QUERY inside a function starts it
        // again.
        inQuery = false;
        if (named(element, "FUNCTION"))
            startFunction(attributes);
        else if (named(element, "FIELD"))
            addField(attributes);
        else if (named(element, "QUERY") && current)
            inQuery = true;
        else
            report();
    }

    void data(const char* text)
    {
        if (!inQuery || !current) {
            report();
            return;
        }
        // The text lies in a buffer that the next token overwrites, hence the arena copy. If the
        // copy fails, the template stays as it was.
        char* copy = FALLOCstrdup(arena, text);
        if (copy)
            current->query = copy;
    }
};

} // namespace

_LwinFunction* _LWINnewFunction(_Falloc* arena, const char* name, const char* query, int index)
{
    _LwinFunction* function =
        static_cast<_LwinFunction*>(FALLOCalloc(arena, sizeof(_LwinFunction), 1));
    if (!function)
        return nullptr;
    function->fields = ILISTnew(0, 1, strXtab_lower, nullptr);
    function->name = FALLOCstrdup(arena, name ? name : "");
    function->query = FALLOCstrdup(arena, query ? query : "");
    function->index = index;
    if (!function->fields || !function->name || !function->query) {
        // Only the field list needs releasing; the record and its strings stay with the arena.
        ILISTdestroy(function->fields);
        return nullptr;
    }
    return function;
}

int _LWINreadFunctions(const char* path, _Falloc* arena, _Strpool* functions, _Ilist* all,
                       _Ilist* names, _Err* err)
{
    _Tok* tok = arena && functions && all ? newFunctionTokenizer(path) : nullptr;
    if (!tok)
        return 0;
    FunctionReader reader = {path, tok, arena, functions, all, names, err, nullptr, false, 0};
    // The buffers are static, so one reading must finish before another begins.
    static char keyword[FUNCTION_TOK_BUFFER], text[FUNCTION_TOK_BUFFER],
        attributes[FUNCTION_TOK_BUFFER];
    for (;;) {
        int offset = 0;
        keyword[0] = text[0] = attributes[0] = '\0';
        int type = TOKnext(tok, keyword, text, attributes, &offset);
        if (type == TOKEN_EOD || type <= 0)
            break;
        // For tags the element name arrives in `text` and its attributes in `attributes`.
        if (type == TOKEN_START || type == TOKEN_EMPTY)
            reader.startTag(text, attributes);
        else if (type == TOKEN_DATA && text[strspn(text, " \t\r\n")])
            // Line ends and blanks between tags are layout, not text out of place.
            reader.data(text);
        else if (type == TOKEN_ERROR)
            reader.report();
    }
    TOKcloseDocument(tok);
    TOKdestroy(tok);
    return reader.count;
}

// The records are not freed here, as they are the arena's. They must still be readable, since each
// list is reached through its record.
void _LWINdestroyFunctions(_Ilist* all)
{
    if (!all)
        return;
    ILISTstartSequence(all, 1);
    void* data = nullptr;
    while (ILISTnextSequence(all, nullptr, &data))
        if (data)
            ILISTdestroy(static_cast<_LwinFunction*>(data)->fields);
    ILISTreset(all);
}

// "Word search" gives the label "Word" and the name "search"; "Word" alone leaves the name empty.
void _LWINbuiltInWords(const char* text, char* label, char* name)
{
    char* words[2] = {label, name};
    for (char* word : words) {
        word[0] = '\0';
        if (!text)
            continue;
        text += strspn(text, " \t");
        size_t length = strcspn(text, " \t");
        size_t kept = length > (size_t)LWIN_FIELD_MAX ? (size_t)LWIN_FIELD_MAX : length;
        memcpy(word, text, kept);
        word[kept] = '\0';
        // Moves past the whole word even when it was cut: of a 70-character label 63 are kept, and
        // the other 7 do not turn into the name.
        text += length;
    }
}
