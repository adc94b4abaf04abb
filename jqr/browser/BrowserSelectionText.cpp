// The selection as text: plain (the texts shown, in the lines of the blocks shown) or with tags,
// as stored or with the line ends and breaks of the layout, walked element by element from the
// range's start to its end.
#include <string.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/tree.h"
#include "engine/book/et.h"
#include "jqr/browser/browser_private.h"

namespace {

// Longest selection text handed out; the rest is refused with an error in the window.
const size_t SELECTION_LIMIT = 8192;
enum { TAG_BYTES = 256 };

_BrowserGeomRec position(RenderDrawObject kind, unsigned long eid, long offset)
{
    _BrowserGeomRec p;
    memset(&p, 0, sizeof p);
    p.kind = kind;
    p.eid = eid;
    p.offset = offset;
    return p;
}

bool samePlace(const _BrowserGeomRec& a, const _BrowserGeomRec& b)
{
    return a.kind == b.kind && a.eid == b.eid && a.offset == b.offset;
}

bool sameRange(const _BrowserSelectRec& a, const _BrowserSelectRec& b)
{
    return samePlace(a.startRec, b.startRec) && samePlace(a.endRec, b.endRec);
}

} // namespace

// Where the layout broke the piece of `eid` of kind `kind` into lines: each line after the first
// turns the blank before it into a line end, or asks for one before the piece.
static void markLineEnds(Browser* view, unsigned long eid, RenderDrawObject kind,
                         std::string& piece, std::string& separator, bool afterBreak)
{
    _BrowserGeomRec probe = position(RENDER_ELEMENT, eid, 0);
    int lineTop = 0;
    TREEstartSeq(view->elementTree, nullptr);
    void* item;
    while (TREEnextSeq(view->elementTree, &item)) {
        const _BrowserGeomRec* r = (const _BrowserGeomRec*)item;
        if (_BROWSERecomp(r, &probe, view->et) >= 0 && r->eid >= eid)
            break;
        lineTop = r->lineTop;
    }
    TREEstartSeq(view->elementTree, nullptr);
    while (TREEnextSeq(view->elementTree, &item)) {
        const _BrowserGeomRec* r = (const _BrowserGeomRec*)item;
        if (r->eid != eid || r->kind != kind)
            continue;
        if (r->lineTop > lineTop) {
            if (r->offset >= 1 && (size_t)r->offset <= piece.size())
                piece[r->offset - 1] = '\n';
            else if (r->offset == 0 && !afterBreak)
                separator = "\n";
        }
        lineTop = r->lineTop;
    }
}

char* Browser::_getSelection(int withTags, int asLaidOut)
{
    if (!(selection.state & 2) || !et)
        return nullptr;
    _BrowserGeomRec start = selection.startRec, end = selection.endRec;
    unsigned long walkFrom = start.eid;
    if (start.offset == 0 && (ETgetElementType(et, (EtElement)start.eid) & ET_KIND_TEXT) &&
        ETgetChildNum(et, (EtElement)start.eid, 0) == 1 && start.eid > rootEid)
        walkFrom = ETgetParent(et, (EtElement)start.eid);
    // Whole elements and objects are taken from their start to the end of their subtree.
    if (start.offset < 0)
        start.offset = 0;
    if (end.offset < 0) {
        end = position(RENDER_TEXT_AFTER, end.eid, 0x7fffffff);
    }
    std::string out;
    char tag[TAG_BYTES];
    bool afterBreak = true, tooLong = false;
    // The plain text runs on as the screen shows it: a line ends where the layout ends one
    // around a block, once, and the texts the layout makes (a heading's number) stand in it.
    bool plain = !withTags && !asLaidOut;
    int due = 0;
    int state = start.kind == RENDER_TEXT_AFTER ? -1 : 1;
    _EtGen* walk = ETnewSequence(et, (EtElement)rootEid, (EtElement)walkFrom, state, 1, 1);
    EtElement el;
    while (walk && !tooLong && ETnextSequence(walk, &el, &state)) {
        bool opening = state > 0;
        _BrowserGeomRec at = position(opening ? RENDER_TEXT_BEFORE : RENDER_TEXT_AFTER, el, 0);
        if (_BROWSERecomp(&at, &end, et) > 0)
            break;
        if (opening && asLaidOut && _isBreakingElement(el, nullptr, 1)) {
            out += "\n\n";
            afterBreak = true;
        }
        int lines = plain ? RENDERlineEnds(et, styles, el) : 0;
        if (opening)
            due |= lines & ET_LINE_BEFORE;
        if (opening && withTags && ETgetStartTag(et, el, tag, sizeof tag))
            out += tag;
        bool container = ETgetElementType(et, el) & ET_KIND_TAGGED;
        // Without tags, the texts the layout makes around an element are copied as shown (an
        // entity reference stores none: its character is the one its style makes).
        bool made = container && (asLaidOut || !withTags);
        RenderDrawObject kind = RENDER_ELEMENT;
        if (opening)
            kind = made ? RENDER_TEXT_BEFORE : RENDER_TEXT;
        else if (made)
            kind = RENDER_TEXT_AFTER;
        if (kind != RENDER_ELEMENT) {
            _BrowserGeomRec whole = position(kind, el, 0);
            char* text = _getText(&whole, nullptr, nullptr);
            std::string piece = text ? text : "";
            OSfree(text);
            // A verbatim block shows its own line ends, which the text drawn has as blanks.
            const char* stored = ETgetText(et, el);
            if ((lines & ET_KEEP_LINES) && !piece.empty() && stored)
                piece = stored;
            std::string separator;
            if (!piece.empty() && asLaidOut && !withTags)
                markLineEnds(this, el, kind, piece, separator, afterBreak);
            if (!piece.empty() && plain)
                separator = ETlineJoint(due, out.empty() ? 0 : out.back());
            if (!piece.empty()) {
                afterBreak = false;
                due = 0;
                bool isStart = el == start.eid && kind == start.kind;
                bool isEnd = el == end.eid && kind == end.kind;
                auto cutAfterEnd = [&](std::string s, long from) {
                    long keep = end.offset - from + 1;
                    return keep >= 0 && (size_t)keep < s.size() ? s.substr(0, keep) : s;
                };
                if (isStart) {
                    std::string rest =
                        (size_t)start.offset < piece.size() ? piece.substr(start.offset) : "";
                    out += isEnd ? cutAfterEnd(rest, start.offset) : rest;
                } else if (isEnd) {
                    out += separator + cutAfterEnd(piece, 0);
                } else if (el > start.eid && el < end.eid) {
                    out += separator + piece;
                    if (withTags)
                        out += "\n";
                }
            }
        }
        // The text made after an element stands in its last line, before the end it may break.
        if (!opening)
            due |= lines & ET_LINE_AFTER;
        if (!opening && withTags && ETgetEndTag(et, el, tag, sizeof tag))
            out += tag;
        tooLong = out.size() > SELECTION_LIMIT;
    }
    ETdestroySequence(walk);
    if (tooLong) {
        out.resize(SELECTION_LIMIT);
        if (!(cutReported.state & 2) || !sameRange(cutReported, selection))
            showError(BROWSER_ERR_SELECTION_TOO_LONG, (int)SELECTION_LIMIT);
        cutReported = selection;
        cutReported.state = 2;
    } else if (withTags && (ETgetElementType(et, (EtElement)end.eid) & ET_KIND_TEXT)) {
        const char* text = ETgetText(et, (EtElement)end.eid);
        if (text && (long)strlen(text) == end.offset + 1 &&
            ETgetEndTag(et, ETgetParent(et, (EtElement)end.eid), tag, sizeof tag))
            out += tag;
    }
    char* result = (char*)OSmalloc(out.size() + 1);
    if (result)
        memcpy(result, out.c_str(), out.size() + 1);
    return result;
}
