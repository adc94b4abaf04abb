// Whole subtrees as one text, as text in the lines a caller's layout gives it, or as SGML, cut at
// a size without ending inside a word.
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
    EtLinesProc lines; // with it, texts are joined as laid out: a line end only where it says
    EtShownProc shown; // the texts shown before and after the elements' own
    void* linesData;
    int due; // the line ends (ET_LINE_...) that stand before the next text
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

// The table that turns line ends, tabs and other control blanks into spaces.
static const char* blankTable()
{
    static char blanks[256];
    if (!blanks[1])
        xtabGen(blanks, "     ", "\r\n\t\f\v");
    return blanks;
}

const char* ETlineJoint(int due, char last)
{
    return last && last != '\n' && (due & (ET_LINE_BEFORE | ET_LINE_AFTER)) ? "\n" : "";
}

// The table that keeps line ends and tabs, and turns the other control blanks into spaces.
static const char* verbatimTable()
{
    static char blanks[256];
    if (!blanks[1])
        xtabGen(blanks, "   ", "\r\f\v");
    return blanks;
}

// A text as the lines form adds it: its own blanks as spaces, or its line ends kept when it
// keeps them, after the ends due.
static int addLine(DupState& s, std::string& out, std::string text, bool keepLines)
{
    if (text.empty())
        return 1;
    strxlate(keepLines ? verbatimTable() : blankTable(), &text[0]);
    if (!add(s, out, ETlineJoint(s.due, out.empty() ? 0 : out.back())))
        return 0;
    s.due = 0;
    return add(s, out, text);
}

// The caller's text before or after el, copied at once: it may live in the caller's cache.
static std::string shownText(const DupState& s, EtElement el, int which)
{
    const char* text = s.shown(s.linesData, s.et, el, which);
    return text ? text : "";
}

static void dup(DupState& s, EtElement el, std::string& out, int depth)
{
    if (depth > ET_DUP_DEPTH_MAX || ++s.visits > ETgetLast(s.et, 0) + 1)
        return;
    int kind = ETgetElementType(s.et, el);
    int lines = s.lines ? s.lines(s.linesData, s.et, el) : 0;
    s.due |= lines & ET_LINE_BEFORE;
    std::string own;
    if (kind & ET_KIND_TEXT) {
        const char* text = ETgetText(s.et, el);
        if (text)
            own = text;
    } else if (s.shown) {
        own = shownText(s, el, 1);
    } else if (!(kind & ET_KIND_SDATA) && s.tags) {
        char tag[ET_START_TAG_MAX];
        if (ETgetStartTag(s.et, el, tag, sizeof tag))
            own = tag;
    }
    if (!(s.lines ? addLine(s, out, own, lines & ET_KEEP_LINES) : add(s, out, own)))
        return;
    int first = 1;
    for (EtElement c = ETgetFChild(s.et, el); c; c = ETgetRSister(s.et, c)) {
        if (leftOut(s, c))
            continue;
        if (!first && !s.lines && !add(s, out, "\n"))
            return;
        first = 0;
        dup(s, c, out, depth + 1);
        if (s.cut)
            return;
    }
    // The text shown after an element stands in its last line.
    if (!(kind & ET_KIND_TEXT) && s.shown) {
        std::string after = shownText(s, el, -1);
        if (!(s.lines ? addLine(s, out, after, false) : add(s, out, after)))
            return;
    }
    s.due |= lines & ET_LINE_AFTER;
    char end[ET_END_TAG_MAX];
    if (s.tags && ETgetEndTag(s.et, el, end, sizeof end)) {
        if (add(s, out, end))
            add(s, out, "\n");
    }
}

static char* _ETdupAllText(_Et* et, EtElement el, int size, int tags, const EtElement* without,
                           int withoutCount, EtLinesProc lines = nullptr,
                           EtShownProc shown = nullptr, void* linesData = nullptr)
{
    if (!et || size < 1)
        return nullptr;
    DupState s {et,    (size_t)size - 1, tags, 0, 0, without, withoutCount, lines,
                shown, linesData,        0};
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
    char* text = _ETdupAllText(et, el, size, 0, without, withoutCount);
    if (text)
        strxlate(blankTable(), text);
    return text;
}

char* ETdupLinesWithout(_Et* et, EtElement el, int size, const EtElement* without, int withoutCount,
                        EtLinesProc lines, EtShownProc shown, void* data)
{
    return _ETdupAllText(et, el, size, 0, without, withoutCount, lines, shown, data);
}

char* ETdupAllText(_Et* et, EtElement el, int size)
{
    return ETdupTextWithout(et, el, size, 0, nullptr, 0);
}

char* ETdupAllSgml(_Et* et, EtElement el, int size)
{
    return ETdupTextWithout(et, el, size, 1, nullptr, 0);
}
