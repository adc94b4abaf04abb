// Building a collection index: an empty collection, then one book after another, then the
// finish. Only the collection index's own files are ever removed.
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/index/ibs.h"
#include "engine/index/ind.h"
#include "engine/qnb/qnbpriv.h"

namespace {

bool isIndexDir(const char* name)
{
    return strcmp(name, QNB_WORD_INDEX) == 0 || strcmp(name, QNB_ELEMENT_INDEX) == 0;
}

bool isOwnFile(const char* name)
{
    return strcmp(name, QNB_BOOK_LIST) == 0 || strcmp(name, QNB_BOOK_LIST_OLD) == 0 ||
           strcmp(name, "index.tmp") == 0; // the book list's restructuring
}

// Empties one of the two index directories through the index, which removes only its own
// files and refuses a directory holding others; then removes the directory.
bool removeIndexDir(const std::string& path)
{
    if (OSfile(path.c_str()) != 2)
        return false;
    _Index* index = INDEXnew(OSgetDataDir(), path.c_str(), INDEX_BUILD, nullptr);
    bool emptied = index && INDEXdelete(index) == 0;
    if (index)
        INDEXdestroy(index);
    return emptied && OSrmdir(path.c_str(), 0) == 0;
}

// An earlier collection index in dir is removed; a directory that holds anything else is
// left alone and the start fails (a wrong path must not cost the user a directory).
bool removeEarlier(_Qnb* qnb)
{
    const char* dir = qnb->dir.c_str();
    if (OSfile(dir) == 0)
        return true;
    if (OSfile(dir) != 2)
        return false;
    DIR* listing = OSopenDirectory(dir);
    if (!listing)
        return false;
    std::vector<std::string> files, indexes;
    bool foreign = false;
    for (const char* name; (name = OSnextFile(listing, 0)) != nullptr;) {
        std::string path = _QNBpath(qnb, name);
        if (isOwnFile(name) && OSfile(path.c_str()) == 1)
            files.push_back(path);
        else if (isIndexDir(name) && OSfile(path.c_str()) == 2)
            indexes.push_back(path);
        else
            foreign = true;
    }
    OScloseDirectory(listing);
    if (foreign)
        return false;
    for (const std::string& path : indexes)
        if (!removeIndexDir(path))
            return false;
    for (const std::string& path : files)
        if (OSrm(path.c_str()) != 0)
            return false;
    return true;
}

_Index* startIndex(_Qnb* qnb, const char* name)
{
    std::string path = _QNBpath(qnb, name);
    if (OSmkdir(path.c_str()) != 0 && OSfile(path.c_str()) != 2)
        return nullptr;
    _Index* index = INDEXnew(OSgetDataDir(), path.c_str(), INDEX_BUILD, nullptr);
    long element = 0, offset = 0;
    if (index && INDEXstart(index, 1, &element, &offset) == 0)
        return index;
    if (index)
        INDEXdestroy(index);
    return nullptr;
}

bool addRecord(_Qnb* qnb, const std::string& key, const void* data, size_t length)
{
    return IBASEaddRec(qnb->bookList, key.data(), (int)key.size(), data, (long)length, 0, 0) >= 0;
}

// An element index without entries (no element names chosen, or none in the books) would
// have an empty vocabulary, which readers rightly take for damage: the collection goes
// without it, as a words-only collection.
bool dropElementIndex(_Qnb* qnb)
{
    INDEXdestroy(qnb->elems);
    qnb->elems = nullptr;
    return removeIndexDir(_QNBpath(qnb, QNB_ELEMENT_INDEX));
}

} // namespace

int QNBstartBuilding(_Qnb* qnb)
{
    if (!qnb)
        return 0;
    bool ok =
        removeEarlier(qnb) && (OSmkdir(qnb->dir.c_str()) == 0 || OSfile(qnb->dir.c_str()) == 2);
    qnb->count = 1;
    qnb->elemEntries = 0;
    if (ok) {
        std::string list = _QNBpath(qnb, QNB_BOOK_LIST);
        qnb->bookList = IBASEnew(list.c_str(), 1, 10, 1);
        qnb->building = qnb->bookList != nullptr;
        ok = qnb->bookList && (qnb->words = startIndex(qnb, QNB_WORD_INDEX)) &&
             (qnb->elems = startIndex(qnb, QNB_ELEMENT_INDEX));
    }
    if (!ok)
        QNBdestroy(qnb);
    return ok ? 1 : 0;
}

static bool listed(_Qnb* qnb, const char* bookName)
{
    return IBASEmatchSmallRec(qnb->bookList, bookName, (int)strlen(bookName), nullptr, nullptr,
                              nullptr) != IBASE_ABSENT;
}

// The book's vocabulary and selected elements by what; 0 when a step failed.
static int addContent(_Qnb* qnb, int what, const char* libDir, const char* bookName, _Et* book,
                      _Strpool* names, long first)
{
    if (what == QNB_ADD_WORDS || what == QNB_ADD_BOTH) {
        int added = ETgetDocType(book) == ET_DOC_VIRTUAL
                        ? _QNBaddVirtualVocab(qnb, book, first)
                        : _QNBaddVocab(qnb, libDir, bookName, book, first);
        if (added == 0)
            return 0; // -1 and -2: the book goes in without words
    }
    if (what == QNB_ADD_ELEMENTS || what == QNB_ADD_BOTH)
        return _QNBaddElems(qnb, libDir, bookName, book, names);
    return 1;
}

int QNBaddBook(_Qnb* qnb, int what, const char* libDir, const char* bookName, _Strpool* names)
{
    if (!qnb || !qnb->building || !bookName || !*bookName || !libDir)
        return 0;
    if (listed(qnb, bookName))
        return 5;
    _Et* book = ETnew(libDir, bookName);
    if (!book)
        return 0;
    long first = qnb->count;
    int added = addContent(qnb, what, libDir, bookName, book, names, first);
    ETdestroy(book);
    if (!added)
        return 0;
    char key[32];
    snprintf(key, sizeof key, "%ld", first);
    unsigned char range[QNB_RANGE_SIZE];
    _QNBput32(range, (uint32_t)first);
    _QNBput32(range + 4, (uint32_t)qnb->count);
    if (!addRecord(qnb, key, bookName, strlen(bookName)) ||
        !addRecord(qnb, bookName, range, sizeof range))
        return 0;
    if (names && !_QNBwriteNameRecords(qnb, bookName, names))
        return 0;
    qnb->count++;
    return 1;
}

int QNBdoneBuilding(_Qnb* qnb)
{
    if (!qnb)
        return 0;
    if (!qnb->building)
        return 1;
    int ok = IBASErestructure(qnb->bookList, qnb->dir.c_str()) >= 0;
    ok &= qnb->words && INDEXend(qnb->words) == 0;
    ok &= qnb->elems && INDEXend(qnb->elems) == 0;
    ok &= qnb->elemEntries > 0 || dropElementIndex(qnb);
    return ok ? 1 : 0;
}
