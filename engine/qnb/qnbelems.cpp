// The element index's entries of one book: its selected elements renumbered into the
// collection's numbering, each with its name, attributes and the words of its text.
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <deque>
#include <string>
#include <vector>
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/utlword.h"
#include "engine/book/et.h"
#include "engine/index/ind.h"
#include "engine/index/ind_query.h"
#include "engine/qnb/qnbpriv.h"

namespace {

enum { WORD_MAX = 256, ATTR_MAX = 256 };

struct Selected {
    EtElement oldId, oldLast;
    uint32_t newFirst, newLast;
};

// The build context of the element walk: the traversal's callbacks take no data of their
// own, so one book's elements are indexed at a time.
struct Walk {
    _Qnb* qnb;
    _Strpool* names;
    _Et* book;
    std::deque<Selected> queue; // by ascending old id, not yet met
    std::vector<Selected> open; // selected elements the walk is inside
    long word; // running word counter of the book
    bool failed;
};
Walk* walk;

bool enterElement(_Qnb* qnb, const std::string& text, int kind, long element, long offset)
{
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back(0);
    if (INDEXaddWord(qnb->elems, copy.data(), kind, element, offset) < 0)
        return false;
    qnb->elemEntries++;
    return true;
}

// Every hit element of "<name>" for each selected pool entry, with its subtree's end.
bool collect(_Index* index, _Et* book, _Strpool* names, std::vector<Selected>* out)
{
    char* key;
    void* value;
    std::vector<std::string> queries;
    STRPOOLstartSeq(names);
    while (STRPOOLnextSeq(names, &key, &value))
        if (value != QNB_NOT_SELECTED)
            queries.push_back("<" + std::string(key) + ">");
    for (const std::string& text : queries) {
        int status = 0;
        _IndexQuery* query = INDEXnewQuery(index, text.c_str(), &status);
        if (!query) {
            if (status & (INDEX_STATUS_NOMEMORY | INDEX_STATUS_DAMAGED))
                return false;
            continue; // no such element in this book
        }
        _IndexQueryFound found = {};
        for (int r = INDEXsetSeq(query, &found); r == 0; r = INDEXnextSeq(query, &found))
            out->push_back({found.startElement, ETgetLast(book, found.startElement), 0, 0});
        INDEXdestroyQuery(query);
    }
    std::stable_sort(out->begin(), out->end(),
                     [](const Selected& a, const Selected& b) { return a.oldId < b.oldId; });
    return true;
}

// Collection numbers in document order: an enclosing selected element's last number grows
// with every selected element inside it.
void renumber(_Qnb* qnb, std::vector<Selected>* records)
{
    std::vector<Selected*> stack;
    for (Selected& r : *records) {
        r.newFirst = r.newLast = (uint32_t)++qnb->count;
        while (!stack.empty() &&
               !(stack.back()->oldId < r.oldId && r.oldId <= stack.back()->oldLast))
            stack.pop_back();
        for (Selected* outer : stack)
            outer->newLast++;
        stack.push_back(&r);
    }
}

bool indexNonText(Walk* w, EtElement el)
{
    const Selected& top = w->open.back();
    const char* shortType = ETgetShortType(w->book, el);
    if (!shortType)
        return true;
    std::string lower = _QNBlower(shortType);
    void* value = STRPOOLfind(w->names, lower.c_str());
    if (value != QNB_NOT_SELECTED) {
        // Its own name for pool value 1, else the collection name the value holds.
        const char* name = value == QNB_OWN_NAME ? lower.c_str() : (const char*)value;
        if (!enterElement(w->qnb, name, INDEX_KIND_ELEMENT, top.newFirst, top.newLast))
            return false;
    }
    int n = ETgetNumAttrs(w->book, el);
    for (int i = 1; i <= n; i++) {
        char name[ATTR_MAX], value[ATTR_MAX];
        ETgetAttrN(w->book, el, i, name, value, ATTR_MAX, strXtab_lower);
        if (name[0] && value[0] &&
            !enterElement(w->qnb, std::string(name) + "=" + value, INDEX_KIND_ATTR, top.newFirst,
                          i))
            return false;
    }
    return true;
}

bool indexText(Walk* w, EtElement el)
{
    const char* text = ETgetText(w->book, el);
    if (!text || w->open.empty())
        return true;
    char word[WORD_MAX];
    for (const char* at = UTILgetNextWord(text, word, WORD_MAX); at;
         at = UTILgetNextWord(nullptr, word, WORD_MAX))
        if (!enterElement(w->qnb, word, INDEX_KIND_TEXT, w->open.back().newFirst, w->word++))
            return false;
    return true;
}

int startElem(EtElement el, const char*)
{
    Walk* w = walk;
    int kind = ETgetElementType(w->book, el);
    if (!w->queue.empty() && w->queue.front().oldId == el) {
        w->open.push_back(w->queue.front());
        w->queue.pop_front();
        if ((kind & ET_KIND_TAGGED) && !indexNonText(w, el))
            w->failed = true;
    }
    if ((kind & ET_KIND_TEXT) && !indexText(w, el))
        w->failed = true;
    return !w->failed;
}

int endElem(EtElement el, const char*)
{
    Walk* w = walk;
    if (!w->open.empty() && w->open.back().oldId == el)
        w->open.pop_back();
    return 1;
}

} // namespace

int _QNBaddElems(_Qnb* qnb, const char* libDir, const char* bookName, _Et* book, _Strpool* names)
{
    if (!names)
        return 1;
    _Index* index = _QNBopenBookIndex(libDir, bookName, book);
    if (!index)
        return 0;
    std::vector<Selected> records;
    bool ok = collect(index, book, names, &records);
    INDEXdestroy(index);
    if (!ok)
        return 0;
    renumber(qnb, &records);
    Walk context {qnb, names, book, std::deque<Selected>(records.begin(), records.end()),
                  {},  1,     false};
    walk = &context;
    while (!context.queue.empty() && !context.failed) {
        EtElement from = context.queue.front().oldId;
        size_t before = context.queue.size();
        ETtrav(book, from, startElem, endElem);
        // An element named twice in the pool is walked once more for its second record.
        if (context.queue.size() == before)
            context.queue.pop_front();
    }
    walk = nullptr;
    return context.failed ? 0 : 1;
}
