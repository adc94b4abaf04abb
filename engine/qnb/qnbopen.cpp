// Opening and closing a collection index, and the book list's lookups.
#include <stdio.h>
#include <string.h>
#include <new>
#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/index/ibs.h"
#include "engine/index/ind.h"
#include "engine/index/ind_query.h"
#include "engine/qnb/qnbpriv.h"

// Opens a collection directory as one handle over the book list, the word index and the element
// index, and closes it again. A handle opened for reading needs the book list and at least one of
// the two indexes, while a build handle leaves QNBnew with only its directory set. QNBdestroy also
// serves QNBnew as the way out of a half-opened handle. The two lookups read the book list in
// opposite directions, from book name to number range and from first number to book name.
std::string _QNBpath(const _Qnb* qnb, const char* name)
{
    return qnb->dir + "/" + name;
}

std::string _QNBlower(const char* text)
{
    std::string out = text ? text : "";
    // The cast keeps bytes above 127 from becoming negative table indexes where char is signed.
    for (char& c : out)
        c = strXtab_lower[(unsigned char)c];
    return out;
}

void _QNBput32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

uint32_t _QNBget32(const unsigned char* p)
{
    // Widening before the shift matters: a top byte of 128 or more shifted by 24 would overflow a
    // signed int.
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

static _Ibase* openBookList(_Qnb* qnb)
{
    // The second name is tried when the first is absent or does not open.
    for (const char* name : {QNB_BOOK_LIST, QNB_BOOK_LIST_OLD}) {
        std::string path = _QNBpath(qnb, name);
        if (OSfile(path.c_str()) != 1)
            continue;
        if (_Ibase* store = IBASEnewRead(path.c_str(), 1))
            return store;
    }
    return nullptr;
}

static _Index* openIndex(_Qnb* qnb, const char* name)
{
    std::string path = _QNBpath(qnb, name);
    return INDEXnew(OSgetDataDir(), path.c_str(), INDEX_QUERY, nullptr);
}

_Qnb* QNBnew(const char* directory, int mode, int)
{
    if (!directory)
        return nullptr;
    // The empty parentheses zero the pointers, count and building, which QNBdestroy tests on a
    // half-opened handle.
    _Qnb* qnb = new (std::nothrow) _Qnb();
    if (!qnb)
        return nullptr;
    qnb->dir = directory;
    if (mode == QNB_BUILD)
        return qnb;
    qnb->bookList = openBookList(qnb);
    if (!qnb->bookList) {
        QNBdestroy(qnb);
        return nullptr;
    }
    // The word index holds a count per book in the place of word positions; the element
    // index keeps positions, so that structural queries work on its numbering.
    if ((qnb->words = openIndex(qnb, QNB_WORD_INDEX)))
        INDEXsetQueryingType(qnb->words, INDEX_QUERY_FREQUENCIES);
    qnb->elems = openIndex(qnb, QNB_ELEMENT_INDEX);
    if (!qnb->words && !qnb->elems) {
        QNBdestroy(qnb);
        return nullptr;
    }
    return qnb;
}

void QNBdestroy(_Qnb* qnb)
{
    if (!qnb)
        return;
    // The flag must match how bookList was opened, since writable and read stores are closed by
    // different calls.
    if (qnb->building)
        IBASEdestroy(qnb->bookList);
    else
        IBASEdestroyRead(qnb->bookList);
    if (qnb->words)
        INDEXdestroy(qnb->words);
    if (qnb->elems)
        INDEXdestroy(qnb->elems);
    delete qnb;
}

void QNBdelete(void)
{
}

void QNBsetAccentOptions(_Qnb* qnb, int option1, int option2)
{
    if (qnb && qnb->words)
        INDEXsetAccentOptions(qnb->words, option1, option2);
}

int _QNBbookRange(_Qnb* qnb, const char* bookName, uint32_t* first, uint32_t* last)
{
    if (!qnb->bookList || !bookName)
        return 0;
    for (const std::string& name : {std::string(bookName), _QNBlower(bookName)}) {
        char* data = nullptr;
        long length = IBASEmatchSmallRec(qnb->bookList, name.data(), (int)name.size(), &data,
                                         nullptr, nullptr);
        // Any other length is not a range: the record is freed and the lower-case spelling tried.
        bool found = length == QNB_RANGE_SIZE;
        if (found) {
            *first = _QNBget32((const unsigned char*)data);
            *last = _QNBget32((const unsigned char*)data + 4);
        }
        if (length >= 0)
            OSfree(data);
        if (found)
            return 1;
    }
    return 0;
}

int _QNBbookName(_Qnb* qnb, uint32_t n, char* out, int size)
{
    char key[16];
    int keyLength = snprintf(key, sizeof key, "%ld", (long)n);
    char* data = nullptr;
    long length = IBASEmatchSmallRec(qnb->bookList, key, keyLength, &data, nullptr, nullptr);
    if (length < 0)
        return 0;
    // The terminating zero needs a byte too: a 7-byte name takes a size of at least 8, otherwise
    // out stays untouched.
    int ok = size > 0 && length < size;
    if (ok) {
        memcpy(out, data, (size_t)length);
        out[length] = 0;
    }
    OSfree(data);
    return ok;
}
