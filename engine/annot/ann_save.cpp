// Writing ANNOTLIST files.
#include "engine/annot/ann_private.h"

#include "engine/annot/markup.h"
#include "engine/base/err.h"
#include "platform/ostrel/savedoor.h"
#include "engine/base/hsh.h"

#include <string.h>

namespace {

// Room for the fixed parts of the longest attribute list written (LINK's names and numbers).
const size_t FIXED_ATTRS_ROOM = 128;

struct Range {
    int mask;
    long first;
    long last;
    long offset;
};

bool selected(_Annot* store, long element, const _AnnotItem* item, const Range& range)
{
    if (range.first >= 0 && (element < range.first || element > range.last))
        return false;
    if (range.mask & ANNOT_MASK_ALL)
        return true;
    if (item->access < 0 || item->access > 2 || strcmp(item->owner, store->owner) != 0)
        return false;
    return (range.mask & (1 << item->access)) != 0;
}

// An attribute list the reader would cut makes a file that does not read back.
bool readsBackWhole(const _AnnotItem* item)
{
    size_t link = MARKUPattrLength(item->linkType) + MARKUPattrLength(item->title);
    size_t target = MARKUPattrLength(item->targetValue) + MARKUPattrLength(item->targetType);
    return link + FIXED_ATTRS_ROOM < ANNOT_ATTRS_MAX && target + FIXED_ATTRS_ROOM < ANNOT_ATTRS_MAX;
}

void putItem(FILE* out, long element, const _AnnotItem* item)
{
    fputs("<LINK", out);
    MARKUPputNamedAttr(out, "type", item->linkType);
    fprintf(out, " access=\"%d\" time=\"%ld\"", item->access, item->time);
    MARKUPputNamedAttr(out, "title", item->title);
    fputs(" comment=\"\">\n", out);
    fprintf(out, "\t<SOURCE value=\"%ld\" type=\"eid\" handler=\"jqr\">\n", element);
    fputs("\t<TARGET", out);
    MARKUPputNamedAttr(out, "value", item->targetValue);
    MARKUPputNamedAttr(out, "type", item->targetType);
    fputs(" handler=\"jqr\">\n</LINK>\n", out);
}

// 0 when every selected item was written, 1 when one cannot be written so it reads back.
int putItems(_Annot* store, FILE* out, const Range& range)
{
    HASHstartSeq(store->items);
    long element;
    void* data;
    while (HASHnextSeq(store->items, &element, &data)) {
        const _AnnotItem* item = (const _AnnotItem*)data;
        if (!selected(store, element, item, range))
            continue;
        // A number the offset pushes past a long's range would be read back as another.
        long shifted;
        if (!readsBackWhole(item) || __builtin_add_overflow(element, range.offset, &shifted))
            return 1;
        putItem(out, shifted, item);
    }
    return 0;
}

} // namespace

int ANNOTsave(_Annot* store, const char* path, int mask, int folder)
{
    return ANNOTsaveRange(store, path, mask, nullptr, store->rev, -1, -1, 0, folder);
}

int ANNOTsaveRange(_Annot* store, const char* path, int mask, const char* book, int rev, long first,
                   long last, long offset, int folder)
{
    char why[SAVEDOOR_WHY_MAX];
    // A file that may hold private items is its owner's alone.
    mode_t mode =
        mask & (ANNOT_MASK_ACCESS1 | ANNOT_MASK_ALL) ? SAVEDOOR_PRIVATE : SAVEDOOR_DOCUMENT;
    _SaveDoor* save = SAVEDOORopenAt(folder, path, mode, why, sizeof why);
    if (!save) {
        ERRraise(store->err, ENGINE_ERR_FILE_UNWRITABLE, why);
        return 1;
    }
    FILE* out = SAVEDOORstream(save);
    fputs("<ANNOTLIST", out);
    MARKUPputNamedAttr(out, "name", store->name);
    MARKUPputNamedAttr(out, "owner", store->owner);
    MARKUPputNamedAttr(out, "book", book ? book : store->book);
    fprintf(out, " rev=\"%d\">\n", rev);
    int failed = putItems(store, out, Range {mask, first, last, offset});
    fputs("</ANNOTLIST>\n", out);
    if (failed) {
        SAVEDOORabandon(save);
        ERRraise(store->err, ENGINE_ERR_FILE_UNWRITABLE, path);
        return 1;
    }
    if (SAVEDOORcommit(save, why, sizeof why) != 0) {
        ERRraise(store->err, ENGINE_ERR_FILE_UNWRITABLE, why);
        return 1;
    }
    return 0;
}
