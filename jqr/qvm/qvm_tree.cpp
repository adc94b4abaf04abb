// Element tree access: a thin, uniform layer over the compiled book of an open book. Texts are
// copied into the caller's buffer, at most length - 1 characters and a terminating zero.
#include <string.h>

#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/book/et.h"
#include "jqr/qvm/qvm_private.h"

namespace {

enum { NODE_TEXT = 0, NODE_ELEMENT = 1, NODE_EMPTY = 2, NODE_ENTITY = 3 };

// Null text, a null buffer or a length below 1 gives null and leaves the buffer untouched.
// Otherwise the buffer itself is returned: "chapter" with length 5 becomes "chap".
char* copyOut(const char* text, char* buffer, int length)
{
    if (!text || !buffer || length < 1)
        return nullptr;
    // Reads no further than the buffer can hold; length 1 gives n = 0, and only the terminating
    // zero is written.
    size_t n = strnlen(text, (size_t)length - 1);
    memcpy(buffer, text, n);
    buffer[n] = '\0';
    return buffer;
}

// The navigation operations ask the compiled book only about its own elements.
bool inBook(QvmBookId book, unsigned long element)
{
    // Element numbers start at 1, so 0 can mean "none". If the last element under element 1 is 40,
    // then 1 to 40 pass and 41 does not. The order matters: book and tree are tested before the
    // tree is asked.
    return book && book->tree && element != 0 && element <= ETgetLast(book->tree, 1);
}

} // namespace

// Gives one of the NODE_ values, or -1 for a missing book, a missing tree or element 0.
int QVMgetNodeInfo(QvmBookId book, unsigned long element)
{
    if (!book || !book->tree || element == 0)
        return -1;
    // By what the compiled book's kind bits mean: character text, an SDATA entity reference,
    // external data (an element without content of its own), anything else with tags.
    int kind = ETgetElementType(book->tree, (EtElement)element);
    // The kind is a set of bits and the first match wins, so an SDATA or NDATA element that also
    // carries the tagged bit is not reported as a plain element.
    if (kind & ET_KIND_TEXT)
        return NODE_TEXT;
    if (kind & ET_KIND_SDATA)
        return NODE_ENTITY;
    if (kind & ET_KIND_NDATA)
        return NODE_EMPTY;
    return kind & ET_KIND_TAGGED ? NODE_ELEMENT : NODE_TEXT;
}

// The book is dereferenced before copyOut checks anything, so it must not be null; this also holds
// for the other text getters.
char* QVMgetTag(QvmBookId book, unsigned long element, char* buffer, int length)
{
    return copyOut(ETgetShortType(book->tree, (EtElement)element), buffer, length);
}

char* QVMgetFullTag(QvmBookId book, unsigned long element, char* buffer, int length)
{
    return copyOut(ETgetType(book->tree, (EtElement)element), buffer, length);
}

char* QVMgetAttributes(QvmBookId book, unsigned long element, char* buffer, int length)
{
    return copyOut(ETgetAttrs(book->tree, (EtElement)element), buffer, length);
}

// The tree writes into the caller's buffer directly, without copyOut, so the buffer, length and
// name are checked here first.
char* QVMgetAttr(QvmBookId book, unsigned long element, const char* name, char* buffer, int length)
{
    if (!buffer || length < 1 || !name)
        return nullptr;
    return ETgetAttr(book->tree, (EtElement)element, name, buffer, length, strXtab_lower);
}

char* QVMgetText(QvmBookId book, unsigned long element, char* buffer, int length)
{
    return copyOut(ETgetText(book->tree, (EtElement)element), buffer, length);
}

// The tree returns a newly allocated text, which this function owns: it is copied out and then
// freed, and the caller keeps only its own buffer. The buffer is checked first so that nothing is
// allocated for a call that cannot deliver.
char* QVMgetAllText(QvmBookId book, unsigned long element, char* buffer, int length)
{
    if (!buffer || length < 1)
        return nullptr;
    char* text = ETdupAllText(book->tree, (EtElement)element, length);
    char* result = copyOut(text, buffer, length);
    OSfree(text);
    return result;
}

// An element outside the book gives 0, and 0 is itself outside the book. A caller can therefore
// feed each result into the next navigation call and stop at 0.
unsigned long QVMgetParent(QvmBookId book, unsigned long element)
{
    return inBook(book, element) ? ETgetParent(book->tree, (EtElement)element) : 0;
}

unsigned long QVMgetFirstChild(QvmBookId book, unsigned long element)
{
    return inBook(book, element) ? ETgetFChild(book->tree, (EtElement)element) : 0;
}

unsigned long QVMgetRightSister(QvmBookId book, unsigned long element)
{
    return inBook(book, element) ? ETgetRSister(book->tree, (EtElement)element) : 0;
}

unsigned long QVMgetLeftSister(QvmBookId book, unsigned long element)
{
    return inBook(book, element) ? ETgetLSister(book->tree, (EtElement)element) : 0;
}

unsigned long QVMgetPrev(QvmBookId book, unsigned long element)
{
    return inBook(book, element) ? ETgetPrev(book->tree, (EtElement)element) : 0;
}

unsigned long QVMgetNext(QvmBookId book, unsigned long element)
{
    return inBook(book, element) ? ETgetNext(book->tree, (EtElement)element) : 0;
}

// Unlike the plain navigation calls, the named lookups and the counts below skip inBook, so the
// caller must pass an open book.
unsigned long QVMgetNamedChild(QvmBookId book, unsigned long element, const char* path)
{
    return ETgetNamedChild(book->tree, (EtElement)element, path);
}

unsigned long QVMgetNamedAncestor(QvmBookId book, unsigned long element, const char* tag)
{
    return ETgetNamedAncestor(book->tree, (EtElement)element, tag);
}

long QVMgetNumElements(QvmBookId book, unsigned long element)
{
    return ETgetNumElements(book->tree, (EtElement)element);
}

unsigned long QVMgetLastElement(QvmBookId book, unsigned long element)
{
    return ETgetLast(book->tree, (EtElement)element);
}

double QVMgetPosition(QvmBookId book, unsigned long element, unsigned long sub)
{
    return ETgetPosition(book->tree, (EtElement)element, (EtElement)sub);
}
