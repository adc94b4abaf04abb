// Opening and closing compiled books, and the fields of a book's head.
#include <errno.h>
#include <fcntl.h>
#include <string.h>

#include <string>

#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/hsh.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/book/etpriv.h"
#include "platform/ostrel/readdoor.h"

// Opening goes from ETnew to _ETnew, which sets up the book in an arena and asks _ETinitVd whether
// it is virtual; if not, _ETinitEdir opens the data file, the directory and the tags in that
// order, checking each before it is used. Whatever fails on the way is taken apart by ETdestroy,
// which copes with a half-built book because unset fields are zero. A book opened with a given
// arena borrows it along with the error object, and the pools in etShared serve all open books
// until the last one closes.
static int readMagic(_Bio* file, const char* magic)
{
    char bytes[ET_MAGIC_SIZE];
    return BIOmemRead(file, bytes, ET_MAGIC_SIZE, 0) == ET_MAGIC_SIZE &&
           memcmp(bytes, magic, ET_MAGIC_SIZE) == 0;
}

// The path of one of the book's files, by its row of the path table; false, said with the
// book's folder and name, when the path would be too long to make.
static int bookPath(_Et* et, int row, char* path)
{
    if (PATHsprintf(path, row, et->dbase, et->name, et->name))
        return 1;
    // No system call has failed at this point, so errno is set by hand to give the report its
    // reason.
    errno = ENAMETOOLONG;
    ERRraiseUnreadable(et->err, (std::string(et->dbase) + "/" + et->name).c_str());
    return 0;
}

static int openData(_Et* et, EtDir* dir, char* path)
{
    if (!bookPath(et, 13, path))
        return 0;
    dir->data = BIOnew(etShared.dataPool, path, O_RDONLY);
    if (!dir->data) {
        ERRraiseUnreadable(et->err, path);
        return 0;
    }
    if (!readMagic(dir->data, ET_MAGIC_DATA)) {
        ERRraise(et->err, ET_ERR_NOT_A_BOOK_FILE, path);
        return 0;
    }
    et->dataSize = BIOsetSeek(dir->data, 0, SEEK_END);
    return 1;
}

// The 120-byte head, checked before anything trusts it.
static int _ETreadHeader(_Et* et, const char* path)
{
    unsigned char head[ET_HEAD_SIZE];
    if (BIOmemRead(et->dir->edir, head, ET_HEAD_SIZE, 0) != ET_HEAD_SIZE ||
        memcmp(head, ET_MAGIC_EDIR, ET_MAGIC_SIZE + 1) != 0) {
        ERRraise(et->err, ET_ERR_NOT_A_BOOK_FILE, path);
        return 0;
    }
    uint32_t version = etGet32(head + 32);
    // The upper 16 bits of the version must match exactly, while the lower 16 may be anything up
    // to the highest known minor number. The record size must match too, as records are found by
    // multiplying it.
    if (version >> 16 != ET_VERSION_MAJOR || (version & 0xFFFF) > ET_VERSION_MINOR_MAX ||
        etGet32(head + 48) != ET_REC_SIZE) {
        ERRraise(et->err, ET_ERR_DIRECTORY_VERSION, et->name, et->dbase);
        return 0;
    }
    uint32_t count = etGet32(head + 44);
    // The directory must hold every record it announces.
    long size = BIOsetSeek(et->dir->edir, 0, SEEK_END);
    // The file needs room for one record more than count: with space for 101 records, a count of
    // at most 100 is accepted.
    if (count < 2 || (long)count > (size - ET_HEAD_SIZE) / ET_REC_SIZE - 1) {
        ERRraise(et->err, ET_ERR_DIRECTORY_TOO_SMALL, et->name, et->dbase);
        return 0;
    }
    // Fields are stored only once all checks have passed, so a refused head leaves the book's
    // count and flags untouched.
    et->version = version;
    et->docId = etGet32(head + 40);
    et->count = count;
    et->indexerId = etGet32(head + 56);
    et->indexerCount = etGet32(head + 60);
    et->revision = etGet32(head + 64);
    et->flags = etGet32(head + 68);
    et->codeset = etGet32(head + 72);
    memcpy(et->site, head + 16, 16);
    // The 16 bytes in the file need not end in a zero, so one is added behind them.
    et->site[16] = 0;
    return 1;
}

// The element tags are read whole: a file past this is no book's.
static const size_t ET_TAGS_BOUND = 64u << 20;

static int _ETreadTagsFile(_Et* et, const char* path)
{
    int fd = OSopen(path, O_RDONLY);
    if (fd < 0) {
        ERRraiseUnreadable(et->err, path);
        return 0;
    }
    std::string bytes, why;
    if (!RDreadWholeFrom(fd, path, ET_TAGS_BOUND, bytes, &why)) {
        ERRraise(et->err, ENGINE_ERR_FILE_UNREADABLE, why.c_str());
        return 0;
    }
    if (bytes.size() < ET_MAGIC_SIZE || memcmp(bytes.data(), ET_MAGIC_TAGS, ET_MAGIC_SIZE) != 0) {
        ERRraise(et->err, ET_ERR_NOT_A_BOOK_FILE, path);
        return 0;
    }
    char* text = (char*)OSmalloc(bytes.size() + 1);
    if (!text) {
        ERRraise(et->err, ENGINE_ERR_CANNOT_ALLOCATE, "element tags");
        return 0;
    }
    // The extra byte is the terminator that std::string keeps behind its data.
    memcpy(text, bytes.data(), bytes.size() + 1);
    et->dir->tags = text;
    et->dir->tagSize = (long)bytes.size();
    return 1;
}

static int _ETinitEdir(_Et* et)
{
    EtDir* dir = (EtDir*)FALLOCalloc(et->arena, sizeof(EtDir), 1);
    if (!dir)
        return 0;
    // The directory is attached before anything in it is opened, so that ETdestroy finds and
    // releases whatever was reached when a later step fails.
    et->dir = dir;
    dir->page = (unsigned char*)FALLOCalloc(et->arena, ET_PAGE_SIZE, 1);
    if (!dir->page)
        return 0;
    // One path buffer serves all three files in turn, so it always names the file being opened
    // when an error is reported.
    char path[4096];
    if (!openData(et, dir, path))
        return 0;
    if (!bookPath(et, 12, path))
        return 0;
    dir->edir = BIOnew(etShared.edirPool, path, O_RDONLY);
    if (!dir->edir) {
        ERRraiseUnreadable(et->err, path);
        return 0;
    }
    if (!_ETreadHeader(et, path))
        return 0;
    if (!bookPath(et, 14, path) || !_ETreadTagsFile(et, path))
        return 0;
    dir->parents = HASHnew(128);
    dir->tocRecords = HASHnew(1024);
    if (!dir->parents || !dir->tocRecords)
        return 0;
    et->root = 1;
    return _ETpage(et, 1, 1);
}

_Et* _ETnew(_Falloc* arena, _Err* err, int kind, const char* database, const char* name, int depth)
{
    // nesting counts the _ETnew calls in progress, which bounds books that open other books. Each
    // way out has to lower it again, or later opens would be refused too early.
    if (++etShared.nesting > ET_NESTING_MAX) {
        ERRraise(nullptr, ET_ERR_BOOKS_NEST_TOO_DEEP, name, database);
        etShared.nesting--;
        return nullptr;
    }
    // Without an arena the book makes its own along with an error object and must release both on
    // failure; those passed in stay with the caller.
    int owns = !arena;
    if (owns) {
        arena = FALLOCnew();
        err = arena ? ERRnew("Et") : nullptr;
        if (!err) {
            FALLOCdestroy(arena);
            etShared.nesting--;
            return nullptr;
        }
    }
    _Et* et = (_Et*)FALLOCalloc(arena, sizeof(_Et), 1);
    // Up to here a failure is undone by hand. Once etBuildShared has succeeded, ETdestroy has to
    // do it, because it also lowers the count of open books.
    if (!et || !etBuildShared()) {
        if (owns) {
            ERRdestroy(err);
            FALLOCdestroy(arena);
        }
        etShared.nesting--;
        return nullptr;
    }
    et->arena = arena;
    et->err = err;
    et->kind = kind;
    et->depth = depth;
    // Name and folder are copied into the arena, so the caller's strings need not outlive the
    // call.
    et->name = FALLOCstrdup(arena, name);
    et->dbase = FALLOCstrdup(arena, database);
    // 1 means a virtual book, whose parts are now set up, and -1 a failure. Any other result means
    // a plain book, which still has its own files to open.
    int vd = _ETinitVd(et, database, name);
    if (vd == 1) {
        et->isVirtual = 1;
        et->kind = ET_DOC_VIRTUAL;
    } else if (vd == -1 || !_ETinitEdir(et)) {
        ETdestroy(et);
        etShared.nesting--;
        return nullptr;
    }
    etShared.nesting--;
    return et;
}

_Et* ETnew(const char* database, const char* name, void*)
{
    // Each open from outside starts a fresh count, whatever an earlier one left behind.
    etShared.nesting = 0;
    if (!database || !name)
        return nullptr;
    return _ETnew(nullptr, nullptr, ET_DOC_BOOK, database, name, 0);
}

void ETdestroy(_Et* et)
{
    if (!et)
        return;
    // A virtual book has subdocuments and no directory of its own. They are closed first, while
    // the arena destroyed at the end still exists; an entry without a subdocument is harmless, as
    // null is accepted.
    if (et->vd) {
        for (int i = 0; i < et->vd->count; i++)
            ETdestroy(et->vd->entries[i].sub);
    } else if (et->dir) {
        EtDir* dir = et->dir;
        etTocCloseOne(et);
        BIOdestroy(dir->data);
        BIOdestroy(dir->edir);
        OSfree(dir->tags);
        HASHdestroy(dir->parents);
        // The table is missing when opening failed before it was made. The cached toc entries are
        // released while it still exists.
        if (dir->tocRecords) {
            _ETfreeTdirCache(et);
            HASHdestroy(dir->tocRecords);
        }
    }
    // The shared state goes with the last open book, and only after this book's files, which were
    // opened from its pools, have been closed.
    if (--etShared.openCount == 0)
        etFreeShared();
    // Only a plain book or an outermost virtual one destroys its arena; any other kind leaves it
    // to the book it belongs to. Both pointers are copied first because et itself lives in the
    // arena and is gone after the last call.
    if (et->kind == ET_DOC_BOOK || (et->kind == ET_DOC_VIRTUAL && et->depth == 0)) {
        _Err* err = et->err;
        _Falloc* arena = et->arena;
        ERRdestroy(err);
        FALLOCdestroy(arena);
    }
}

// Header accessors. A virtual book answers for el above 1 from the subdocument holding it.
static _Et* holder(_Et* et, EtElement el, int* failed)
{
    *failed = 0;
    // Element 0 or 1 of a virtual book stands for the whole, so the virtual book answers from its
    // own fields.
    if (!et->isVirtual || el <= 1)
        return et;
    EtElement e;
    _Et* sub = etSubFor(et, el, &e);
    if (!sub)
        *failed = 1;
    return sub;
}

int ETgetRevision(_Et* et, EtElement el)
{
    int failed;
    _Et* h = et ? holder(et, el, &failed) : nullptr;
    // A result of 0 can mean a null book, an element in no subdocument or a revision that really
    // is 0.
    return h ? (int)h->revision : 0;
}

int ETgetFlags(_Et* et, EtElement el)
{
    int failed;
    _Et* h = et ? holder(et, el, &failed) : nullptr;
    return h ? (int)h->flags : 0;
}

const char* ETgetName(_Et* et, EtElement el)
{
    int failed;
    _Et* h = et ? holder(et, el, &failed) : nullptr;
    return h ? h->name : nullptr;
}

const char* ETgetDbase(_Et* et, EtElement el)
{
    int failed;
    _Et* h = et ? holder(et, el, &failed) : nullptr;
    return h ? h->dbase : nullptr;
}

const char* ETgetSite(_Et* et)
{
    // The string belongs to the book and is valid until ETdestroy.
    return et ? et->site : nullptr;
}
int ETgetDocId(_Et* et)
{
    return et ? (int)et->docId : 0;
}
int ETgetIndexerId(_Et* et)
{
    return et ? (int)et->indexerId : 0;
}
int ETgetIndexerCount(_Et* et)
{
    return et ? (int)et->indexerCount : 0;
}
int ETgetDocCodeset(_Et* et)
{
    return et ? (int)et->codeset : 0;
}
int ETgetVersion(_Et* et)
{
    return ETgetDocCodeset(et);
}
int ETgetDocCharsize(_Et* et)
{
    return et && (et->flags & ET_BOOK_WIDE) ? 2 : 1;
}
int ETgetDocType(_Et* et)
{
    return et ? et->kind : 0;
}
EtElement ETgetElementCount(_Et* et)
{
    return et ? et->count : 0;
}

const char* ETgetDtd(_Et* et)
{
    // The buffer is shared by all books, so the next call overwrites the answer.
    static char dtd[64];
    dtd[0] = 0;
    if (!et)
        return dtd;
    // The document type is an attribute of the top element: number 1 in a plain book, but 2 in a
    // virtual one, where 1 is the virtual root.
    const char* attrs = ETgetAttrs(et, et->isVirtual ? 2 : 1);
    if (attrs && !UTILgetAttr(attrs, "doctype", dtd, sizeof dtd, strXtab_lower))
        dtd[0] = 0;
    return dtd;
}
