// Reading ANNOTLIST files through the tokenizer.
#include "engine/annot/ann_private.h"

#include "engine/annot/markup.h"
#include "engine/base/err.h"
#include "engine/base/hsh.h"
#include "engine/sgml/tok.h"

#include <stdlib.h>
#include <strings.h>

namespace {

// Loads the links of an ANNOTLIST file into a store, token by token. ANNOTloadOffset sets up a
// Loader with its buffers, readFile opens the tokenizer, and readTokens passes tags to the
// handlers until one returns something other than LOAD_GOING, which becomes the result. A link is
// built up in the Loader and enters the store's hash only at its end tag. Links added before a
// failure stay in the store.
enum { LOAD_DONE = 0, LOAD_FAILED = 1, LOAD_OTHER_BOOK = 2, LOAD_OTHER_REV = 3, LOAD_GOING = -1 };

struct Loader {
    _Annot* store;
    const char* path;
    const char* book;
    int rev;
    // Added to each SOURCE number, so a part's own numbering can be shifted into that of the whole
    // book.
    long offset;
    const char* owner; // of the current ANNOTLIST
    // Belongs to the loader until HASHaddMult accepts it; until then dropItem must give it back.
    _AnnotItem* item; // the LINK being read
    // 0 means that no usable SOURCE has been read for this link.
    long element;
    char* keyword;
    char* text; // the element name of tags, the characters of data
    char* attrs;
    char* value;
};

// The value buffer is shared by all lookups, so text that must outlast the next one is copied into
// the pool. A missing attribute becomes an empty text.
const char* pooledAttr(Loader* l, const char* name)
{
    return _ANNOTpool(l->store, MARKUPgetAttr(l->attrs, name, l->value, ANNOT_ATTRS_MAX));
}

int startList(Loader* l)
{
    l->owner = pooledAttr(l, "owner");
    const char* book = MARKUPgetAttr(l->attrs, "book", l->value, ANNOT_ATTRS_MAX);
    // Compared without case, and a missing book counts as empty on both sides.
    if (strcasecmp(book ? book : "", l->book ? l->book : "") != 0)
        return LOAD_OTHER_BOOK;
    // A file without a revision is taken to fit every revision.
    int rev = (int)MARKUPgetNumber(l->attrs, "rev", 0);
    // The comparison is skipped when the store has no revision (0) or the caller passes -1.
    if (l->store->rev != 0 && rev != l->rev && l->rev != -1)
        return LOAD_OTHER_REV;
    if (rev < 0 || l->rev < 0)
        ERRraise(l->store->err, ANN_ERR_NEGATIVE_REVISION);
    const char* name = pooledAttr(l, "name");
    // The file's name is taken only by a store that has none yet.
    if (*name && !*ANNOTinqName(l->store))
        l->store->name = name;
    return LOAD_GOING;
}

void dropItem(Loader* l)
{
    if (l->item)
        _ANNOTdelNode(l->store, l->item);
    l->item = nullptr;
    // Clearing the number keeps a SOURCE from carrying over to the next link.
    l->element = 0;
}

void startLink(Loader* l)
{
    // A link still open when the next one starts was never ended and is discarded.
    dropItem(l);
    l->item = _ANNOTnewNode(l->store);
    // With no memory the item stays null, and the link's remaining tags then pass without effect.
    if (!l->item)
        return;
    // A LINK without access counts as public, the least private class.
    l->item->access = (int)MARKUPgetNumber(l->attrs, "access", 0);
    l->item->time = MARKUPgetNumber(l->attrs, "time", 0);
    l->item->title = pooledAttr(l, "title");
    l->item->linkType = pooledAttr(l, "type");
    l->item->owner = l->owner ? l->owner : l->store->owner;
    // A link without a TARGET keeps empty texts here rather than null pointers.
    l->item->targetType = _ANNOTpool(l->store, "");
    l->item->targetValue = l->item->targetType;
}

void endLink(Loader* l)
{
    // Once the hash holds the item, the pointer is cleared so that dropItem resets only the
    // number. A link without an element, or one the hash refuses, is released instead.
    if (l->item && l->element != 0 && HASHaddMult(l->store->items, l->element, l->item) == 0)
        l->item = nullptr;
    dropItem(l);
}

int startTag(Loader* l)
{
    if (strcasecmp(l->text, "ANNOTLIST") == 0)
        return startList(l);
    if (strcasecmp(l->text, "LINK") == 0) {
        startLink(l);
    } else if (strcasecmp(l->text, "SOURCE") == 0) {
        // With an offset of 1000, value 120 files the link under element 1120. A missing value
        // reads as 0 and leaves the element unset.
        long value = MARKUPgetNumber(l->attrs, "value", 0);
        // A number the part's offset pushes past a long names no element: the file is damaged.
        if (l->item && value != 0 && __builtin_add_overflow(value, l->offset, &l->element)) {
            ERRraise(l->store->err, ANN_ERR_DAMAGED, l->path);
            return LOAD_FAILED;
        }
    } else if (strcasecmp(l->text, "TARGET") == 0) {
        if (!l->item)
            return LOAD_GOING;
        l->item->targetType = pooledAttr(l, "type");
        l->item->targetValue = pooledAttr(l, "value");
    } else {
        // An unknown element is reported, but reading goes on.
        ERRraise(l->store->err, ANN_ERR_UNKNOWN_ELEMENT, l->text, l->path);
    }
    return LOAD_GOING;
}

int readTokens(Loader* l, _Tok* tok)
{
    int offset;
    for (;;) {
        int type = TOKnext(tok, l->keyword, l->text, l->attrs, &offset);
        // Only the end of the document counts as success; any other type of 0 or less stops the
        // load as failed.
        if (type == TOKEN_EOD || type <= 0)
            return type == TOKEN_EOD ? LOAD_DONE : LOAD_FAILED;
        int result = LOAD_GOING;
        if (type == TOKEN_START || type == TOKEN_EMPTY)
            result = startTag(l);
        else if (type == TOKEN_END && strcasecmp(l->text, "LINK") == 0)
            endLink(l);
        if (result != LOAD_GOING)
            return result;
    }
}

int readFile(Loader* l)
{
    _Tok* tok = TOKnew(ANNOT_NAME_MAX, ANNOT_TEXT_MAX, ANNOT_ATTRS_MAX, 0);
    if (!tok || TOKopenDocument(tok, l->path) != 1) {
        TOKdestroy(tok);
        ERRraise(l->store->err, HIS_ERR_LIST_UNREADABLE, l->path);
        return LOAD_FAILED;
    }
    TOKsetOption(tok, 1, 0);
    // These two are written without end tags, so the tokenizer has to be told they are empty.
    TOKaddEmpty(tok, "SOURCE");
    TOKaddEmpty(tok, "TARGET");
    int result = readTokens(l, tok);
    // Reading may stop inside a link, through an error or the end of the file; its item goes back
    // to the store here.
    dropItem(l);
    TOKcloseDocument(tok);
    TOKdestroy(tok);
    return result;
}

} // namespace

int ANNOTload(_Annot* store, const char* path)
{
    return ANNOTloadOffset(store, path, store->book, store->rev, 0);
}

int ANNOTloadOffset(_Annot* store, const char* path, const char* book, int rev, long offset)
{
    Loader l = {store,
                path,
                book,
                rev,
                offset,
                nullptr,
                nullptr,
                0,
                (char*)malloc(ANNOT_NAME_MAX),
                (char*)malloc(ANNOT_TEXT_MAX),
                (char*)malloc(ANNOT_ATTRS_MAX),
                (char*)malloc(ANNOT_ATTRS_MAX)};
    // One test covers all four allocations and a null path. The frees below run in every case, as
    // free accepts null.
    int result = l.keyword && l.text && l.attrs && l.value && path ? readFile(&l) : LOAD_FAILED;
    free(l.keyword);
    free(l.text);
    free(l.attrs);
    free(l.value);
    return result;
}
