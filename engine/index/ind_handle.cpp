// The index handle: opening an index directory for queries or for a build, the virtual index
// of a book made of sub-documents, closing, and the progress and abort hooks.
#include <fcntl.h>
#include <string.h>
#include <vector>
#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/strfn.h"
#include "engine/book/et.h"
#include "engine/index/ibs.h"
#include "engine/index/ind_build.h"
#include "engine/index/ind_private.h"

namespace {
// Creates, opens and tears down the _Index handle that queries and builds share. INDEXnew fills a
// bare handle by type: a query opens the store and the vocabulary, a build gets an accent table
// and an arena, and a virtual index gets one bare handle per sub-document. Failures after that go
// through INDEXdestroy, which therefore has to cope with half-filled handles. The mark below,
// compared with its terminator, tells a live handle from damaged memory.
const char HANDLE_SANITY[8] = "INDEX**";

// Both paths are copied and belong to the handle; the book is only pointed to and is not freed
// with it.
_Index* newHandle(const char* path, const char* dataDirectory, int type, _Et* book)
{
    _Index* index = (_Index*)OScalloc(sizeof(_Index));
    if (!index)
        return nullptr;
    memcpy(index->sanityMark, HANDLE_SANITY, sizeof HANDLE_SANITY);
    index->type = type;
    index->book = book;
    index->memoryLimit = INDEX_DEFAULT_MEMORY;
    index->nextWrap = INDEX_WRAP;
    index->accentOptionB = 1;
    index->andDistance = 20;
    index->path = path ? strmake(path) : nullptr;
    index->dataDirectory = dataDirectory ? strmake(dataDirectory) : nullptr;
    // A null copy is an error only where a path was given, since a virtual index has no path and
    // its parts have no data directory.
    if ((path && !index->path) || (dataDirectory && !index->dataDirectory)) {
        OSfree(index->path);
        OSfree(index->dataDirectory);
        OSfree(index);
        return nullptr;
    }
    return index;
}

// Frees just what newHandle allocated; everything attached later must be released before.
void freeHandle(_Index* index)
{
    OSfree(index->path);
    OSfree(index->dataDirectory);
    OSfree(index);
}

// Needs a data directory and a book with at least one sub-document; otherwise it returns nullptr
// without a message.
_Index* newVirtual(const char* dataDirectory, _Et* book)
{
    int count = book ? ETgetVdSize(book) : 0;
    if (!dataDirectory || count <= 0)
        return nullptr;
    std::vector<_Et*> books((size_t)count);
    std::vector<const char*> dbases((size_t)count), names((size_t)count);
    ETgetSubdocs(book, books.data(), dbases.data(), names.data());
    _Index* index = newHandle(nullptr, dataDirectory, INDEX_QUERY, book);
    if (index)
        index->parts = (_Index**)OScalloc((size_t)count * sizeof(_Index*));
    for (int i = 0; index && index->parts && i < count; i++) {
        char path[4096];
        // A path that does not fit leaves its part with an empty one instead of failing the whole
        // index.
        if (!PATHsnprintf(path, sizeof path, 19, dbases[i] ? dbases[i] : "",
                          names[i] ? names[i] : ""))
            path[0] = '\0';
        // The part is a bare handle: its directory is not checked and neither store nor vocabulary
        // is opened here.
        index->parts[i] = newHandle(path, nullptr, INDEX_QUERY, books[i]);
        if (!index->parts[i])
            break;
        // Raised only once the part exists, so INDEXdestroy frees exactly the parts made. If the
        // third of five fails, partCount stays 2, the check below fails and two parts are
        // destroyed.
        index->partCount = i + 1;
    }
    if (!index || !index->parts || index->partCount != count) {
        ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "Indexes for virtual document");
        if (index)
            INDEXdestroy(index);
        return nullptr;
    }
    _INDEXqueryAttach(index, dataDirectory);
    return index;
}

// The index file (store) or the vocabulary opened for reading; false, said with the file's
// name, when it cannot be.
bool openPart(_Index* index, int part, bool store)
{
    char path[4096];
    if (!PATHsnprintf(path, sizeof path, part, index->path))
        return false;
    if (store)
        index->store = IBASEnewRead(path, 1);
    else
        index->vocabFile = BIOnew(nullptr, path, O_RDONLY);
    // A store opened but refused for its head has no reason in errno.
    if (store && !index->store && _IBASE__ERRNO != IBASE_ERR_OPEN) {
        ERRraise(nullptr, ENGINE_ERR_FILE_UNREADABLE, path);
        return false;
    }
    // Left here are a vocabulary that did not open and a store that failed in the open itself.
    if (store ? !index->store : !index->vocabFile) {
        ERRraiseUnreadable(nullptr, path);
        return false;
    }
    return true;
}

// May return false with the store already open; INDEXnew then destroys the handle and the store
// with it.
bool openForQuery(_Index* index)
{
    if (!openPart(index, 24, true) || !openPart(index, 20, false))
        return false;
    char* table = nullptr;
    long length = IBASEmatchSmallRec(index->store, "\4STRING", 7, &table, nullptr, nullptr);
    // Only a table of at least 256 bytes is kept, enough to be indexed by any unsigned char; a
    // shorter one is freed at once.
    if (length > 255) {
        index->accentTable = table;
        index->ownsAccentTable = true;
    } else {
        OSfree(table);
    }
    return true;
}

bool openForBuild(_Index* index)
{
    STRinit();
    // This table is not marked as owned, so INDEXdestroy leaves it alone. Without one,
    // _INDEXnoTempFileMerge skips the accent step.
    index->accentTable = STRgetXtab("accents");
    index->arena = FALLOCnew();
    if (!index->arena)
        return false;
    FALLOCsetBlockSize(index->arena, INDEX_ARENA_BLOCK);
    return true;
}
} // namespace

// A virtual index ignores path; the other types need an existing directory, which is not created
// here. An unknown type or a missing directory gives nullptr without a message.
_Index* INDEXnew(const char* dataDirectory, const char* path, int type, _Et* book)
{
    if (type == INDEX_VIRTUAL)
        return newVirtual(dataDirectory, book);
    if (type != INDEX_QUERY && type != INDEX_BUILD)
        return nullptr;
    if (!path || OSfile(path) != 2)
        return nullptr;
    _Index* index = newHandle(path, dataDirectory, type, book);
    if (!index) {
        ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, "new Index main struct");
        return nullptr;
    }
    _INDEXqueryAttach(index, dataDirectory);
    bool opened = type == INDEX_QUERY ? openForQuery(index) : openForBuild(index);
    if (!opened) {
        INDEXdestroy(index);
        return nullptr;
    }
    return index;
}

int INDEXdestroy(_Index* index)
{
    if (!index)
        return -1;
    if (memcmp(index->sanityMark, HANDLE_SANITY, sizeof HANDLE_SANITY) != 0)
        ERRerr(nullptr, 6503, "Damaged index handle");
    _INDEXqueryDetach(index);
    // Parts are handles of their own, so each goes through this same function.
    for (int i = 0; i < index->partCount; i++)
        INDEXdestroy(index->parts[i]);
    OSfree(index->parts);
    _INDEXbuildRelease(index);
    BIOdestroy(index->vocabFile);
    _INDEXdestroyQuery(index->wrapQuery);
    IBASEdestroyRead(index->store);
    // Set only for a table read from the store; the one a build uses comes from STRgetXtab.
    if (index->ownsAccentTable)
        OSfree(index->accentTable);
    // Last, because the steps above still read the handle.
    freeHandle(index);
    return 0;
}

// Returns 1 for an intact handle and 0 otherwise; a null handle gives 0 without a message.
int INDEXsanity(_Index* index)
{
    if (!index)
        return 0;
    if (memcmp(index->sanityMark, HANDLE_SANITY, sizeof HANDLE_SANITY) == 0)
        return 1;
    ERRerr(nullptr, 6503, "Damaged index handle");
    return 0;
}

// The data pointer is kept as given and handed back on each call, so it must stay valid while the
// callback is set. A null callback turns the calls off.
void INDEXsetProcessingCallback(_Index* index, IndexProcessingProc callback, void* data)
{
    if (!index)
        return;
    index->processingCallback = callback;
    index->callbackData = data;
}

// Only sets a flag and returns at once; work in progress stops when it looks at the flag.
void INDEXabort(_Index* index)
{
    if (index)
        index->abortFlag = 1;
}

// Returns 1 on the calls that find the counter at 0, with or without a callback, and 0 on the
// others. Were INDEX_CALLBACK_TICKS 3, a call returning 1 would be followed by three returning 0,
// so the callback would run on every fourth call. The index must not be null.
int _INDEXtick(_Index* index)
{
    if (index->callbackCounter != 0) {
        index->callbackCounter--;
        return 0;
    }
    if (index->processingCallback)
        index->processingCallback(index, index->callbackData);
    index->callbackCounter = INDEX_CALLBACK_TICKS;
    return 1;
}
