// Whole subtrees as one text or as SGML, cut at a size without ending inside a word.
#include <string.h>
#include <algorithm>
#include <string>
#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/book/etpriv.h"

enum { ET_START_TAG_MAX = 256, ET_END_TAG_MAX = 64, ET_DUP_DEPTH_MAX = 4096 };

namespace {
struct DupState {
    _Et* et;
    size_t limit; // size - 1 characters at most
    int tags;
    int cut;
    EtElement visits; // a damaged book cannot make a copy visit more than every element
    const EtElement* without; // subtrees left out, in ascending order
    int withoutCount;
};

static bool leftOut(const DupState& s, EtElement el)
{
    return s.withoutCount > 0 && std::binary_search(s.without, s.without + s.withoutCount, el);
}
} // namespace

// Adds as much of text as the limit allows; 0 when it had to be cut.
static int add(DupState& s, std::string& out, const std::string& text)
{
    if (out.size() + text.size() <= s.limit) {
        out += text;
        return 1;
    }
    out.append(text, 0, s.limit - out.size());
    s.cut = 1;
    return 0;
}

static void dup(DupState& s, EtElement el, std::string& out, int depth)
{
    if (depth > ET_DUP_DEPTH_MAX || ++s.visits > ETgetLast(s.et, 0) + 1)
        return;
    int kind = ETgetElementType(s.et, el);
    std::string own;
    if (kind & ET_KIND_TEXT) {
        const char* text = ETgetText(s.et, el);
        if (text)
            own = text;
    } else if (!(kind & ET_KIND_SDATA) && s.tags) {
        char tag[ET_START_TAG_MAX];
        if (ETgetStartTag(s.et, el, tag, sizeof tag))
            own = tag;
    }
    if (!add(s, out, own))
        return;
    int first = 1;
    for (EtElement c = ETgetFChild(s.et, el); c; c = ETgetRSister(s.et, c)) {
        if (leftOut(s, c))
            continue;
        if (!first && !add(s, out, "\n"))
            return;
        first = 0;
        dup(s, c, out, depth + 1);
        if (s.cut)
            return;
    }
    char end[ET_END_TAG_MAX];
    if (s.tags && ETgetEndTag(s.et, el, end, sizeof end)) {
        if (add(s, out, end))
            add(s, out, "\n");
    }
}

static char* _ETdupAllText(_Et* et, EtElement el, int size, int tags, const EtElement* without,
                           int withoutCount)
{
    if (!et || size < 1)
        return nullptr;
    DupState s {et, (size_t)size - 1, tags, 0, 0, without, withoutCount};
    std::string out;
    dup(s, el, out, 0);
    if (s.cut) {
        size_t keep = out.size();
        while (keep > 1 && !(strItab_global[(unsigned char)out[keep - 1]] & (4 | 8)))
            keep--;
        out.resize(keep);
    }
    char* copy = (char*)OSmalloc(out.size() + 1);
    if (!copy)
        return nullptr;
    memcpy(copy, out.data(), out.size());
    copy[out.size()] = 0;
    return copy;
}

char* ETdupTextWithout(_Et* et, EtElement el, int size, int markup, const EtElement* without,
                       int withoutCount)
{
    if (markup)
        return _ETdupAllText(et, el, size, 1, without, withoutCount);
    static char blanks[256];
    if (!blanks[1])
        xtabGen(blanks, "     ", "\r\n\t\f\v");
    char* text = _ETdupAllText(et, el, size, 0, without, withoutCount);
    if (text)
        strxlate(blanks, text);
    return text;
}

char* ETdupAllText(_Et* et, EtElement el, int size)
{
    return ETdupTextWithout(et, el, size, 0, nullptr, 0);
}

char* ETdupAllSgml(_Et* et, EtElement el, int size)
{
    return ETdupTextWithout(et, el, size, 1, nullptr, 0);
}
