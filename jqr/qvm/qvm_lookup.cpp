// Lookups: attribute strings, elements by attribute value, open books, views and toc views by
// name, the sanity check of a book and view, title elements, element text and the script
// property of an element's style.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "engine/index/ind_query.h"
#include "engine/script/scr.h"
#include "engine/styles/styles.h"
#include "jqr/pg/Pg.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Counts the terminating null and caps the name even when the caller's length is larger. The
// arguments are bounded by length alone.
enum { SCRIPT_NAME_LIMIT = 64 };

// The first hit's element of a query on the book's index.
unsigned long firstHit(_Index* index, const char* text)
{
    int status = 0;
    _IndexQuery* query = INDEXnewQuery(index, text, &status);
    if (!query)
        return 0;
    _IndexQueryFound hit = {};
    // Zero from INDEXsetSeq is taken as a hit. Any other result gives element 0, which the lookups
    // here also return for bad input, so a caller can't tell the two apart.
    unsigned long element = INDEXsetSeq(query, &hit) == 0 ? hit.startElement : 0;
    INDEXdestroyQuery(query);
    return element;
}

// Splits a script text into its first word (lower case, at most 63 characters) and the rest.
char* splitScript(const char* text, char* name, char* arguments, int length)
{
    while (*text == ' ' || *text == '\t')
        text++;
    // For "  Foo  a b" the word is 3 characters long, the name becomes "foo" and the arguments "a
    // b". With a length of 3 the name is cut to "fo", but the arguments still start after the
    // whole word, not after the part that was copied.
    size_t word = strcspn(text, " \t");
    if (name) {
        // The length must be at least 1: the subtraction is unsigned, so a length of 0 would wrap
        // to a huge limit. Both callers reject smaller lengths before they get here.
        size_t limit = (size_t)(length < SCRIPT_NAME_LIMIT ? length : SCRIPT_NAME_LIMIT) - 1;
        size_t n = word < limit ? word : limit;
        for (size_t i = 0; i < n; i++)
            name[i] = (char)tolower((unsigned char)text[i]);
        name[n] = '\0';
    }
    if (arguments) {
        const char* rest = text + word;
        while (*rest == ' ' || *rest == '\t')
            rest++;
        snprintf(arguments, (size_t)length, "%s", rest);
    }
    return name;
}

// The "script" field of an element's resolved style, or null.
const char* scriptField(_Styles* styles, _Et* tree, unsigned long element)
{
    if (!styles || !tree)
        return nullptr;
    _StyleStruct* style = STYLESqueryStyle(styles, nullptr, tree, element);
    if (!style)
        return nullptr;
    const char* script = STYLESinqStringItem(style, STYLE_SCRIPT);
    // An empty script counts as none, so callers need only test for null.
    return script && *script ? script : nullptr;
}

} // namespace

char* QVMparseAttribute(QvmContextId, const char* attributes, const char* name, char* buffer,
                        int length)
{
    if (!attributes || !name || !buffer || length < 1)
        return nullptr;
    return UTILgetAttr(attributes, name, buffer, length, strXtab_lower);
}

unsigned long _QVMgetElement(_QvmBook* book, const char* queryText)
{
    if (!book)
        return 0;
    // This test comes before the one on the query text, so a book without an index raises the
    // error even for an empty query. An empty query on an indexed book just gives 0.
    if (!book->index) {
        ERRraise(book->context ? book->context->err : nullptr, QVM_ERR_NO_INDEX_FOR,
                 "attribute lookup");
        return 0;
    }
    if (!queryText || !*queryText)
        return 0;
    return firstHit(book->index, queryText);
}

unsigned long QVMgetElement(QvmBookId book, const char* attribute, const char* value)
{
    if (!attribute || !*attribute || !value || !*value)
        return 0;
    char query[512];
    // Attribute "id" with value "a1" gives the query <id="a1">.
    snprintf(query, sizeof query, "<%s=\"%s\">", attribute, value);
    return _QVMgetElement(book, query);
}

// Finds an open book in one of two ways. With a database the key "database|name" is looked up
// directly in the pool; without one the books are walked and the first whose name matches wins.
// Both ways overwrite the context's scratch buffers, so a caller must not keep text of its own
// there across the call.
_QvmBook* _QVMgetBook(_QvmContext* context, const char* database, const char* name)
{
    if (!context || !name)
        return nullptr;
    snprintf(context->scratch1, QVM_SCRATCH, "%s|%s", database ? database : "", name);
    // Only a null database leads to the walk. An empty one still takes this path, with a key such
    // as "|guide".
    if (database)
        return static_cast<_QvmBook*>(STRPOOLfind(context->books, context->scratch1));
    char* key;
    void* data;
    STRPOOLstartSeq(context->books);
    while (STRPOOLnextSeq(context->books, &key, &data)) {
        auto* book = static_cast<_QvmBook*>(data);
        if (!book)
            continue;
        // The name comes from element 0 of the book's tree, not from the pool key. The leading bar
        // matches the one that scratch1 got from the missing database, so "|guide" is compared
        // with "|guide".
        snprintf(context->scratch2, QVM_SCRATCH, "|%s", ETgetName(book->tree, 0));
        if (!strcmp(context->scratch1, context->scratch2))
            return book;
    }
    return nullptr;
}

QvmBookId QVMgetBook(QvmContextId context, const char* database, const char* name)
{
    return _QVMgetBook(context, database, name);
}

// Shared by the view and toc view lookups, which differ only in the pool searched. The book is
// resolved first, so a null database works here as it does in _QVMgetBook.
static void* findInBookPool(_QvmContext* context, const char* database, const char* bookName,
                            const char* name, unsigned long root, bool toc)
{
    _QvmBook* book = _QVMgetBook(context, database, bookName);
    if (!book || !name)
        return nullptr;
    char key[QVM_SCRATCH];
    // Name "main" with root 12 gives "main|12". Code that stores a view must build its key in the
    // same form, or this lookup will miss it.
    snprintf(key, sizeof key, "%s|%ld", name, (long)root);
    return STRPOOLfind(toc ? book->tocViews : book->views, key);
}

_QvmView* _QVMgetView(_QvmContext* context, const char* database, const char* book,
                      const char* viewName, unsigned long root)
{
    return static_cast<_QvmView*>(findInBookPool(context, database, book, viewName, root, false));
}

QvmViewId QVMgetView(QvmContextId context, const char* database, const char* book,
                     const char* viewName, unsigned long root)
{
    return _QVMgetView(context, database, book, viewName, root);
}

_QvmTocView* _QVMgetTocView(_QvmContext* context, const char* database, const char* book,
                            const char* name, unsigned long root)
{
    return static_cast<_QvmTocView*>(findInBookPool(context, database, book, name, root, true));
}

_QvmTocView* QVMgetTocView(QvmContextId context, const char* database, const char* book,
                           const char* name, unsigned long root)
{
    return _QVMgetTocView(context, database, book, name, root);
}

static bool poolHolds(_Strpool* pool, void* value)
{
    char* key;
    void* data;
    // The walk's position is kept behind the pool calls and not in a local variable, so don't call
    // this from inside another walk of the same pool.
    STRPOOLstartSeq(pool);
    while (STRPOOLnextSeq(pool, &key, &data))
        if (data && data == value)
            return true;
    return false;
}

// Tells whether the pointers still belong to the context. The book is compared by address and its
// views are read only once it has been found, so a stale book pointer is not followed. A null book
// gives 1 before the view is looked at, so a view passed without its book goes unchecked.
int _QVMisObjectSane(_QvmContext* context, _QvmBook* book, _QvmView* view)
{
    if (!context)
        return 0;
    if (!book)
        return 1;
    if (!poolHolds(context->books, book))
        return 0;
    return !view || poolHolds(book->views, view) ? 1 : 0;
}

// The element's style names the tag of the child that holds the title. Without a style or a tag in
// it the result is 0.
unsigned long _QVMgetTitleElement(_QvmBook* book, _Styles* styles, unsigned long element)
{
    if (!book || !styles)
        return 0;
    _StyleStruct* style = STYLESqueryStyle(styles, nullptr, book->tree, element);
    const char* tag = style ? STYLESinqStringItem(style, STYLE_TITLE_TAG) : nullptr;
    return tag && *tag ? ETgetNamedChild(book->tree, (EtElement)element, tag) : 0;
}

char* _QVMgetElementText(_Et* tree, unsigned long element, char* buffer, int length)
{
    if (!buffer || length < 1)
        return buffer;
    // Set first so that a missing tree or an element without text leaves an empty string, not old
    // contents.
    buffer[0] = '\0';
    // The limit leaves room for the terminating null. The text is a copy owned here and must be
    // released after use.
    char* text = tree ? ETdupAllText(tree, (EtElement)element, length - 1) : nullptr;
    if (text) {
        snprintf(buffer, (size_t)length, "%s", text);
        OSfree(text);
    }
    return buffer;
}

// Splits the script text as the style gives it, without evaluating it as _QVMgetScriptProp does.
// Either output may be null, but the result is the name buffer, so a null name returns null even
// when a script was found.
char* QVMgetElementScript(QvmViewId view, unsigned long element, char* name, char* arguments,
                          int length)
{
    if (!view || !view->styles || !view->book || length < 1)
        return nullptr;
    const char* script = scriptField(view->styles, view->book->tree, element);
    return script ? splitScript(script, name, arguments, length) : nullptr;
}

int _QVMgetScriptProp(_QvmView* view, _QvmBook* book, _QvmBook* destination, _Styles* styles,
                      unsigned long element, char* name, char* arguments, int length)
{
    if (!book || length < 1)
        return -1;
    const char* script = scriptField(styles, book->tree, element);
    if (!script)
        return -1;
    _QvmBook* target = destination ? destination : book;
    // The view's variables take precedence; the book's serve when there is no view or it has none
    // of its own.
    _Strpool* variables = view && view->variables ? view->variables : book->variables;
    const char* value = SCRIPTevaluateWithDestET(book->tree, target->tree, target->index, variables,
                                                 element, script);
    // An evaluation that yields null leaves the name and arguments empty and still returns 0. Zero
    // therefore means that the element has a script, not that it came to any text.
    splitScript(value ? value : "", name, arguments, length);
    return 0;
}

int _QVMpointsToPixels(_QvmContext* context, int points)
{
    if (!context || !context->pg)
        return -1;
    // The cast drops any fraction, so a product of 7.5 gives 7.
    return (int)(points * context->pg->resolution);
}
