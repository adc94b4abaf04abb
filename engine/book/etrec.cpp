// Element records: pages of 128 records read through the directory pool, the toc record
// cache consulted first, and every record checked against the book before it is used.
#include <string.h>
#include "engine/base/bio.h"
#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/book/etpriv.h"

void etDecodeRecord(const unsigned char* b, EtRec* rec)
{
    rec->next = etGet32(b);
    rec->dataOffset = etGet32(b + 4);
    rec->flags = b[8];
    rec->typeOffset = (uint32_t)b[9] << 16 | (uint32_t)b[10] << 8 | b[11];
    rec->number = etGet32(b + 12);
    rec->lsisterDelta = etGet16(b + 16);
    rec->parentDelta = etGet16(b + 18);
    rec->dataLength = etGet16(b + 20);
    rec->typeLength = etGet16(b + 22);
}

int _ETpage(_Et* et, EtElement el, int force)
{
    if (et->isVirtual) {
        ERRraise(et->err, ET_ERR_VIRTUAL_BOOK_CALL, "_ETpage");
        return 0;
    }
    EtDir* dir = et->dir;
    EtElement start = el - el % ET_PAGE_RECS;
    if (!force && dir->pageValid && start == dir->pageStart)
        return 1;
    long offset = ET_HEAD_SIZE + (long)ET_PAGE_SIZE * (el / ET_PAGE_RECS);
    int n = BIOmemRead(dir->edir, dir->page, ET_PAGE_SIZE, offset);
    if (n < 0) {
        // Unreadable, or replaced by a new compile since the book was opened: no records at all
        // rather than zeros that would read as a book without elements.
        dir->pageValid = 0;
        ERRraise(et->err, ET_ERR_BOOK_FILE_UNREADABLE, "element directory");
        return 0;
    }
    // The last page of a book is short: what lies past the file must not be a stale record.
    memset(dir->page + n, 0, ET_PAGE_SIZE - n);
    dir->pageStart = start;
    dir->pageValid = 1;
    return 1;
}

// Links that would point outside the book or against document order are cut, so that no
// walk over a damaged book can run in circles or past its end.
static void sanitise(_Et* et, EtElement el, EtRec* rec)
{
    const char* damage = nullptr;
    if (rec->next && (rec->next <= el || rec->next > et->count)) {
        rec->next = 0;
        damage = "its next element lies before it or outside the book";
    }
    if (rec->lsisterDelta >= el && !(rec->flags & ET_REC_FAR_LSISTER)) {
        rec->lsisterDelta = 0;
        damage = "its left sister lies outside the book";
    }
    if (rec->parentDelta >= el && !(rec->flags & ET_REC_FAR_PARENT)) {
        rec->parentDelta = 0;
        damage = "its parent lies outside the book";
    }
    if ((rec->flags & ET_REC_HAS_CHILDREN) && el >= et->count) {
        rec->flags &= (uint8_t)~ET_REC_HAS_CHILDREN;
        damage = "the last element claims children";
    }
    if ((long)rec->typeOffset + rec->typeLength > et->dir->tagSize) {
        rec->typeLength = 0;
        damage = "its tag lies past the end of the tag file";
    }
    if (damage)
        _ETdamaged(et, el, damage);
}

int etRecord(_Et* et, EtElement el, EtRec* rec)
{
    if (!et || et->isVirtual || el == 0 || el > et->count)
        return 0;
    EtDir* dir = et->dir;
    const unsigned char* bytes = nullptr;
    if (dir->tocRecordCount)
        bytes = (const unsigned char*)HASHfind(dir->tocRecords, el);
    if (!bytes) {
        if (!_ETpage(et, el, 0))
            return 0;
        bytes = dir->page + (el % ET_PAGE_RECS) * ET_REC_SIZE;
    }
    etDecodeRecord(bytes, rec);
    sanitise(et, el, rec);
    return 1;
}
