// Feeds a compiled book to the index build. Elements come in document order: for a tagged
// element its type name (kind 3, with its last descendant for the span) and its attributes as
// "name=value" (kind 2, numbered from 1); for a text element its words (kind 1), numbered
// from the element's first word as the book numbers them, so hits and word positions agree.
// A resumed build skips what the flush log says is already in the flush files.
#include "tools/bookc/BookIndexer.h"

#include <string.h>
#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/base/utlword.h"
#include "engine/book/et.h"
#include "engine/index/ind.h"

namespace {
const int WORD_MAX = 256;

// Where a resumed build picks up: the word at (element, stored offset) was the last one added
// before the flush.
struct ResumePoint {
    long element = 0;
    long offset = 0;
    bool active = false;
    // True while the input is still at or before the point; the point's own word is skipped
    // too and ends the skipping.
    bool skip(long element, long stored)
    {
        if (!active)
            return false;
        if (element < this->element)
            return true;
        if (element > this->element)
            return active = false;
        if (stored == offset)
            active = false;
        return true;
    }
};

int add(_Index* index, ResumePoint* resume, const char* word, int kind, long element, long offset,
        long stored)
{
    if (resume->skip(element, stored))
        return 0;
    char copy[2 * WORD_MAX + 2];
    snprintf(copy, sizeof copy, "%s", word);
    return INDEXaddWord(index, copy, kind, element, offset) < 0 ? -1 : 0;
}

// An SDATA reference carries its entity's text where attributes would stand: no attributes.
int addTagged(_Et* et, _Index* index, ResumePoint* resume, EtElement el, bool attributes)
{
    const char* type = ETgetShortType(et, el);
    long last = (long)ETgetLast(et, el);
    long span = last + 1 - (long)el;
    if (type && add(index, resume, type, INDEX_KIND_ELEMENT, el, last,
                    span > 0 && span < 0x7FFF ? span : 0) != 0)
        return -1;
    int count = attributes ? ETgetNumAttrs(et, el) : 0;
    for (int n = 1; n <= count; n++) {
        char name[WORD_MAX], value[WORD_MAX];
        if (!ETgetAttrN(et, el, n, name, value, WORD_MAX, strXtab_lower) || !name[0])
            continue;
        std::string pair = std::string(name) + "=" + value;
        if (add(index, resume, pair.c_str(), INDEX_KIND_ATTR, el, n, n) != 0)
            return -1;
    }
    return 0;
}

int addText(_Et* et, _Index* index, ResumePoint* resume, EtElement el)
{
    const char* text = ETgetText(et, el);
    if (!text)
        return 0;
    std::string copy = text; // the book's result buffer is reused by the calls below
    long number = ETgetWordNum(et, el);
    char word[WORD_MAX];
    for (const char* at = UTILgetNextWord(copy.c_str(), word, WORD_MAX); at;
         at = UTILgetNextWord(nullptr, word, WORD_MAX), number++)
        if (add(index, resume, word, INDEX_KIND_TEXT, el, number, number & 0x7FFF) != 0)
            return -1;
    return 0;
}

std::string feed(_Et* et, _Index* index, ResumePoint* resume)
{
    EtElement count = ETgetElementCount(et);
    for (EtElement el = 1; el <= count; el++) {
        int kind = ETgetElementType(et, el);
        if ((kind & ET_KIND_TAGGED) &&
            addTagged(et, index, resume, el, !(kind & ET_KIND_SDATA)) != 0)
            return "the index build failed at an element";
        if ((kind & ET_KIND_TEXT) && addText(et, index, resume, el) != 0)
            return "the index build failed at a text";
    }
    return "";
}

// Opens the build and starts it, fresh or from the log.
_Index* start(const std::string& dir, _Et* et, const BookIndexOptions& options, ResumePoint* resume)
{
    _Index* index = INDEXnew(OSgetDataDir(), dir.c_str(), INDEX_BUILD, et);
    if (!index)
        return nullptr;
    if (options.memoryLimit)
        INDEXsetMemoryLimit(index, options.memoryLimit);
    if (!options.stopList.empty() &&
        INDEXbuildStopListTable(index, options.stopList.c_str()) != 1) {
        INDEXdestroy(index);
        return nullptr;
    }
    long element = 0, offset = 0;
    int started = INDEXstart(index, options.resume ? 0 : 1, &element, &offset);
    if (started == 1) {
        resume->element = element;
        resume->offset = offset;
        resume->active = true;
    } else if (started != 0) { // nothing to resume from: build afresh
        INDEXdestroy(index);
        if (!options.resume)
            return nullptr;
        BookIndexOptions fresh = options;
        fresh.resume = false;
        return start(dir, et, fresh, resume);
    }
    return index;
}
} // namespace

std::string bookIndex(const std::string& database, const std::string& name,
                      const BookIndexOptions& options)
{
    _Et* et = ETnew(database.c_str(), name.c_str());
    if (!et)
        return name + " cannot be opened";
    std::string dir = database + "/books/" + name + "/index";
    std::string error;
    if (OSmkdir(dir.c_str()) != 0 && OSfile(dir.c_str()) != 2)
        error = "cannot make " + dir;
    ResumePoint resume;
    _Index* index = error.empty() ? start(dir, et, options, &resume) : nullptr;
    if (error.empty() && !index)
        error = "cannot start the index in " + dir;
    if (index) {
        error = feed(et, index, &resume);
        if (error.empty() && INDEXend(index) != 0)
            error = "the index of " + name + " cannot be ended";
        INDEXdestroy(index);
    }
    ETdestroy(et);
    return error;
}
