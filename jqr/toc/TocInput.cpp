// What the user does to the outline: clicks on marks and titles, keys and the scroll bar,
// selecting entries in select mode, reporting and copying the selection.
#include "jqr/toc/Toc.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/base/os.h"
#include "engine/book/et.h"
#include "jqr/include/mgr.h"
#include "jqr/pdraw/Pdraw.h"
#include "jqr/pg/Pg.h"
#include "platform/ostrel/savedoor.h"
#include "engine/render/Render.h"

namespace {

// Extra pixels below the view when measuring, so that a title crossing the edge is seen to pass
// viewHeight and not cut off at it.
enum { MEASURE_SLACK = 1000 };

// Answers a paste request with a fresh copy, which stays valid when the next copy replaces
// clipboardText. The length leaves out the closing zero byte.
char _TOCconvertClipboard(Pdraw*, void* data, char*, void** value, unsigned long* length,
                          PdrawSelection)
{
    const std::string& text = static_cast<Toc*>(data)->clipboardText;
    char* out = XtMalloc((Cardinal)(text.size() + 1));
    memcpy(out, text.c_str(), text.size() + 1);
    *value = out;
    *length = text.size();
    return 1;
}

// Another program has taken the selection, so the text will not be asked for here again.
void _TOCloseClipboard(Pdraw*, void* data, PdrawSelection)
{
    static_cast<Toc*>(data)->clipboardText.clear();
}

} // namespace

void Toc::_handleEvent(_MgrEvent* event)
{
    switch (event->type) {
    case MGR_RESIZE:
        _resize(event);
        break;
    case MGR_EXPOSE:
        _expose(event);
        break;
    case MGR_BUTTON:
        // The last argument is true for the first press of a series, so a quick second press on a
        // mark does not toggle it back. A double click passes false for the same reason.
        if (event->detail == 1)
            _handleButton(event->x, event->y, 1, event->count < 2);
        break;
    case MGR_DOUBLE_CLICK:
        _handleButton(event->x, event->y, 2, false);
        break;
    case MGR_KEY:
        _handleKey(event->detail);
        break;
    }
}

// Finds the entry by the text bounds the last paint recorded, both ends included. A click in a gap
// between entries does nothing.
void Toc::_handleButton(int x, int y, int clicks, bool firstPress)
{
    if (!topNode || !bottomNode)
        return;
    for (_TocNode* node = topNode; node && node->eid <= bottomNode->eid;
         node = _findNextNode(node)) {
        if (node->textTop > y || y > node->textBottom)
            continue;
        // titleX divides the entry: the title is at or right of it, the mark left of it.
        if (x >= node->titleX)
            _handleTextInput(node, clicks);
        else if (firstPress)
            _handleAnnotInput(node);
        // Leaves at once, so the loop does not go on from a node after its handler has run.
        return;
    }
}

void Toc::_handleTextInput(_TocNode* node, int clicks)
{
    if (!(mode & TOC_SELECT_MODE)) {
        if (selectCallback)
            selectCallback(this, clientData, node->eid, clicks);
        return;
    }
    // A double click would otherwise toggle the selection a second time.
    if (clicks != 1)
        return;
    node->flags ^= TOC_NODE_SELECTED;
    // Entries below take the clicked entry's new state and are not toggled one by one, so a mixed
    // group comes out uniform.
    unsigned char selected = node->flags & TOC_NODE_SELECTED;
    _redrawElement(node);
    // The listed entries held by this one follow it with a greater level. After a level 1 entry,
    // levels 2, 3, 2 are changed and the next level 1 ends the walk.
    for (_TocNode* n = _findNextNode(node); n && n->level > node->level; n = _findNextNode(n)) {
        n->flags = (n->flags & ~TOC_NODE_SELECTED) | selected;
        // Entries past the bottom one change their flag without being painted.
        if (bottomNode && n->eid <= bottomNode->eid)
            _redrawElement(n);
    }
}

// Keys go through the same actions as the scroll bar, so both move the outline alike. Home and End
// are jumps to the first and last line.
void Toc::_handleKey(int code)
{
    switch (code) {
    case MGR_KEY_UP:
        _handleScroll(MGR_SCROLL_LINE_BACK, 0);
        break;
    case MGR_KEY_DOWN:
        _handleScroll(MGR_SCROLL_LINE_FORWARD, 0);
        break;
    case MGR_KEY_PRIOR:
        _handleScroll(MGR_SCROLL_PAGE_BACK, 0);
        break;
    case MGR_KEY_NEXT:
        _handleScroll(MGR_SCROLL_PAGE_FORWARD, 0);
        break;
    case MGR_KEY_HOME:
        _handleScroll(MGR_SCROLL_JUMP, 0);
        break;
    case MGR_KEY_END:
        _handleScroll(MGR_SCROLL_JUMP, lineCount - 1);
        break;
    }
}

void Toc::_handleScroll(int action, long value)
{
    if (!render)
        return;
    // _redraw and the measuring methods open pairs of their own inside this one, so the pairs
    // nest. Each start needs its end on every way out.
    render->startEvent();
    switch (action) {
    case MGR_SCROLL_JUMP:
        _moveTo(value);
        break;
    case MGR_SCROLL_PAGE_BACK:
        _pageUp();
        break;
    case MGR_SCROLL_PAGE_FORWARD:
        _pageDown();
        break;
    case MGR_SCROLL_LINE_BACK:
        _incrUp();
        break;
    case MGR_SCROLL_LINE_FORWARD:
        _incrDown();
        break;
    }
    render->endEvent();
}

// ---- measuring ----

// Lays the node's title out without drawing from (*y, *maxY); 0 for a node without a title.
int Toc::_measureTitle(_TocNode* node, int* y, int* maxY, int bottom)
{
    char own = 0;
    unsigned long title = _getTitleElementByNode(node, &own);
    if (!title || !render)
        return 0;
    int x = 0;
    // The same line start as in _redraw, so that measured and painted positions agree.
    _startEntryLine(y, *maxY);
    render->drawElement(title, 0, 0, _titleBottom(title, own, *y, bottom), TITLE_MARGIN,
                        viewWidth - TITLE_MARGIN, RENDER_MEASURE | (own ? RENDER_OWN_ONLY : 0), &x,
                        y, maxY, RENDER_ELEMENT);
    if (*maxY < *y)
        *maxY = *y;
    return 1;
}

// The height of the title laid out alone from 0, or -1 for an entry without a title, which callers
// must test before adding it up.
int Toc::_titleHeight(_TocNode* node)
{
    int y = 0, maxY = 0;
    return _measureTitle(node, &y, &maxY, viewHeight) ? maxY : -1;
}

// Counts the entries from node on that fit whole in the view. With a view of 100 and titles of 30
// the running bottom is 30, 60, 90, 120, which gives 3. Untitled entries are passed over
// uncounted, and a view without a size gives 0.
long Toc::_wholeEntriesFrom(_TocNode* node)
{
    if (!render || !viewWidth || viewHeight <= 0)
        return 0;
    render->startEvent();
    long count = 0;
    int y = 0, maxY = 0;
    for (; node; node = _findNextNode(node)) {
        if (!_measureTitle(node, &y, &maxY, viewHeight + MEASURE_SLACK))
            continue;
        if (maxY > viewHeight)
            break;
        count++;
    }
    render->endEvent();
    return count;
}

long Toc::_fullPageTop(long line)
{
    if (line + _wholeEntriesFrom(_findNodeByLine(line)) < lineCount)
        return line;
    while (line > 0 && line - 1 + _wholeEntriesFrom(_findNodeByLine(line - 1)) >= lineCount)
        line--;
    return line;
}

// The space that appears when b follows a, beyond their separate heights: titles of 20 and 30 that
// take 56 together give 6. It is 0 when either has no title.
int Toc::_getConditionalSpace(_TocNode* a, _TocNode* b)
{
    int heightA = _titleHeight(a), heightB = _titleHeight(b);
    if (heightA < 0 || heightB < 0)
        return 0;
    int y = 0, maxY = 0;
    // Both calls share y and maxY, so b is laid out below a.
    _measureTitle(a, &y, &maxY, viewHeight);
    _measureTitle(b, &y, &maxY, viewHeight + MEASURE_SLACK);
    return maxY - heightA - heightB;
}

// ---- scrolling ----

void Toc::_incrUp()
{
    _TocNode* node = _findPrevNode(topNode);
    if (!node) {
        pg->beep(50, 1);
        return;
    }
    int height = _titleHeight(node);
    if (height < 0)
        return;
    // Worked out while topNode is still the old top entry, since the gap between the two is part
    // of the distance.
    int shift = height + _getConditionalSpace(node, topNode);
    // The picture already painted moves down first; then the new top entry is painted into the
    // strip this frees, and the recorded positions follow.
    scrollView(0, shift, viewWidth, viewHeight);
    topNode = node;
    long line = _findLineByNode(node);
    _redraw(0, 0, shift, line, line, 0);
    _reposition(_findNextNode(node), _lastNode(), shift);
    _setScroll(line);
}

void Toc::_incrDown()
{
    _TocNode* next = _findNextNode(topNode);
    if (!next) {
        pg->beep(50, 1);
        return;
    }
    // The top entry's bottom is the distance that brings the next entry to the upper edge.
    int shift = topNode->bottom;
    scrollView(0, -shift, viewWidth, viewHeight);
    topNode = next;
    // Held in a local because _reposition may set bottomNode to an earlier entry, while the
    // repaint below must start from the old bottom one.
    _TocNode* bottom = bottomNode;
    if (bottom) {
        _reposition(next, bottom, -shift);
        bottomNode = bottom;
        long line = _findLineByNode(bottom);
        // The old bottom entry may have been cut by the edge, so it is cleared and painted again
        // together with what follows it. The height is held at 0 if it starts below the view.
        if (pdraw)
            pdraw->clearArea(0, bottom->top, viewWidth,
                             viewHeight > bottom->top ? viewHeight - bottom->top : 0);
        _redraw(bottom->top, bottom->top, viewHeight, line, -1, 0);
    }
    _setScroll(_findLineByNode(next));
}

// Moves the recorded positions by d after the picture was scrolled; d is negative for a move up.
// titleX is left alone, the shift being vertical.
void Toc::_reposition(_TocNode* from, _TocNode* to, int d)
{
    if (!to)
        return;
    for (_TocNode* node = from; node && node->eid <= to->eid; node = _findNextNode(node)) {
        node->top += d;
        node->bottom += d;
        node->textTop += d;
        node->textBottom += d;
        node->annotY += d;
        if ((!lastVisibleNode || node->eid > lastVisibleNode->eid) && node->bottom < viewHeight)
            lastVisibleNode = node;
        // The first entry to cross the lower edge becomes the bottom one and ends the walk; those
        // after it keep their old positions until painted.
        if (node->bottom > viewHeight) {
            bottomNode = node;
            break;
        }
    }
}

// The last entry wholly in view becomes the top one; with the outline's last entry already in
// view there is nothing further to show.
void Toc::_pageDown()
{
    long topLine = topNode ? _findLineByNode(topNode) : 0;
    long shown = _wholeEntriesFrom(topNode);
    _TocNode* next = nullptr;
    if (topNode && topLine + shown < lineCount)
        next = shown > 1 ? _findNodeByLine(topLine + shown - 1) : _findNextNode(topNode);
    if (!next) {
        pg->beep(50, 1);
        return;
    }
    topNode = next;
    redraw();
    _setScroll(_findLineByNode(next));
}

// Adds up titles backwards from the top entry until they overflow the view. With a view of 100 and
// titles of 30 the fourth overflows, so the third, two above the old top, becomes the new one.
void Toc::_pageUp()
{
    if (!topNode || topNode == root->firstChild) {
        pg->beep(50, 1);
        return;
    }
    int y = 0, maxY = 0;
    _TocNode* node = topNode;
    _TocNode* visited = nullptr;
    _TocNode* target = nullptr;
    while (node) {
        // An entry that can't be measured ends the search and becomes the top itself.
        if (!_measureTitle(node, &y, &maxY, viewHeight + MEASURE_SLACK)) {
            target = node;
            break;
        }
        if (maxY > viewHeight) {
            target = visited && node != topNode ? visited : node;
            break;
        }
        visited = node;
        node = _findPrevNode(node);
    }
    // The walk reached the start before the view was full.
    if (!target)
        target = root->firstChild;
    // _redraw moves the bottom and last visible marks down from where they stand, so they must
    // start at the new top and not at entries further on.
    topNode = bottomNode = lastVisibleNode = target;
    redraw();
    _setScroll(_findLineByNode(target));
}

// Gives -1 and changes nothing when the line has no entry. Unlike _moveTo it has the window
// refreshed in place of painting directly.
int Toc::scrollTo(long line)
{
    _TocNode* node = _findNodeByLine(line);
    if (!node)
        return -1;
    topNode = node;
    _setScroll(line);
    if (pdraw)
        pdraw->refreshWindow(1);
    return 1;
}

// An entry already wholly in view is left where it is, and that counts as success. Otherwise
// _fullPageTop may place it below the upper edge when it is near the end of the outline.
int Toc::scrollToElement(unsigned long eid)
{
    _TocNode* target = lineCount ? _nodeAtOrBefore(eid) : nullptr;
    if (!target)
        return -1;
    if (_isWhollyVisible(target))
        return 1;
    long line = _fullPageTop(_findLineByNode(target));
    topNode = _findNodeByLine(line);
    _setScroll(line);
    if (pdraw)
        pdraw->refreshWindow(1);
    return 1;
}

long Toc::getBottomIdx()
{
    // A bottom entry equal to the top one may just be the reset made by _resize or _pageUp, so the
    // view is painted once to find the real one.
    if (topNode && (!bottomNode || bottomNode == topNode)) {
        bottomNode = topNode;
        _redraw(topNode->top > 0 ? topNode->top : 0, 0, viewHeight, -1, -1, 0);
    }
    return _findLineByNode(bottomNode);
}

// ---- selection ----

void Toc::setSelectMode(char on)
{
    // Leaving select mode does not clear the selection: the entries keep their flags.
    mode = on ? mode | TOC_SELECT_MODE : mode & ~TOC_SELECT_MODE;
}

int Toc::isSelected()
{
    for (_TocNode* node = root ? root->firstChild : nullptr; node; node = _findNextNode(node))
        if (node->flags & TOC_NODE_SELECTED)
            return 1;
    return 0;
}

// Changes this entry alone, whereas a click in select mode carries the entries below along.
void Toc::selectElement(unsigned long eid, char on)
{
    _TocNode* node = _findNodeByEID(eid, nullptr, nullptr);
    if (!node)
        return;
    node->flags = on ? node->flags | TOC_NODE_SELECTED : node->flags & ~TOC_NODE_SELECTED;
    _redrawElement(node);
}

void Toc::selectIdx(long line, char on)
{
    _TocNode* node = _findNodeByLine(line);
    if (node)
        selectElement(node->eid, on);
}

// Calls fn with a running number from 1 for the selected entries, then once with 0 and 0 as the
// end. A zero from fn stops the walk, returns 0 and leaves out that closing call.
int Toc::checkMode(TocCheckProc fn, void* data)
{
    if (!fn || !root || !root->firstChild)
        return 0;
    int index = 0;
    for (_TocNode* node = root->firstChild; node; node = _findNextNode(node)) {
        if (!(node->flags & TOC_NODE_SELECTED))
            continue;
        unsigned long element = node->eid;
        // An expanded entry is represented by its title element, as the entries it holds are
        // listed apart. When the container is its own title there is no separate element, so it is
        // skipped and takes no number.
        if (node->flags & TOC_NODE_EXPANDED) {
            char own = 0;
            element = _getTitleElementByNode(node, &own);
            if (own)
                continue;
        }
        if (!fn(data, element, ++index))
            return 0;
    }
    fn(data, 0, 0);
    return 1;
}

// The direct children come from the book's table of contents, not from the list, so they are found
// whether or not they are listed. An entry with a negative tocIdx has none.
std::vector<unsigned long> Toc::_subEntryElements(_TocNode* node)
{
    std::vector<unsigned long> elements;
    if (node->tocIdx < 0)
        return elements;
    for (long idx = ETgetTocFirstChild(book, (int)node->tocIdx); idx != -1;
         idx = ETgetTocRightSibling(book, (int)idx)) {
        EtElement el = 0;
        ETgetTocElement(book, (int)idx, &el, nullptr);
        if (el)
            elements.push_back(el);
    }
    return elements;
}

int Toc::walkSections(char subsections, TocSectionProc fn, void* data)
{
    if (!fn || !book || !isSelected())
        return 0;
    unsigned long coveredTo = 0; // the last element of the entry visited with its subsections
    for (_TocNode* node = root->firstChild; node; node = _findNextNode(node)) {
        // Selected entries inside one already visited whole are passed over, or they would come
        // out twice. If entry 100 ends at element 250, a selected 180 is skipped and 251 is
        // visited.
        if (!(node->flags & TOC_NODE_SELECTED) || (coveredTo && node->eid <= coveredTo))
            continue;
        // A collapsed entry stands for the entries it holds, listed or not: they print with it
        // whatever the list shows expanded. An expanded one's entries are visited apart.
        std::vector<unsigned long> without;
        if (subsections || !(node->flags & TOC_NODE_EXPANDED))
            coveredTo = ETgetLast(book, (EtElement)node->eid);
        else
            without = _subEntryElements(node);
        // The array belongs to this turn of the loop, so fn must not keep the pointer. A zero from
        // fn ends the walk.
        if (!fn(data, node->eid, without.data(), (int)without.size()))
            return 0;
    }
    return 1;
}

// ---- copying ----

int Toc::copyTitles(const char* path)
{
    return _copyText(path, 0, 0);
}
int Toc::copySgmlTitles(const char* path)
{
    return _copyText(path, 1, 0);
}
int Toc::copyContent(const char* path, _Styles* lines)
{
    // With lines the text comes from RENDERdupLines, and the markup flag is not consulted.
    return _copyText(path, 0, 1, lines);
}
int Toc::copySgmlContent(const char* path)
{
    return _copyText(path, 1, 1);
}

// Each entry ends with a newline. To the clipboard, each is cut to what is left of COPY_LIMIT
// characters, and the copy stops once nothing more fits; to a file every entry is written whole
// up to that limit.
int Toc::_copyText(const char* path, char markup, char content, _Styles* lines)
{
    // Without a path the copy goes to the clipboard, which needs a display; with neither there is
    // nowhere to write.
    bool toFile = path || !pg || !pg->display;
    if (toFile && !path)
        return 0;
    // A failed write (a full disk) must leave the file the user chose to replace as it was.
    char why[SAVEDOOR_WHY_MAX];
    _SaveDoor* save = toFile ? SAVEDOORopen(path, SAVEDOOR_DOCUMENT, why, sizeof why) : nullptr;
    if (toFile && !save) {
        _copyError = why;
        return 0;
    }
    FILE* file = save ? SAVEDOORstream(save) : nullptr;
    std::string buffer;
    long count = 0;
    for (_TocNode* node = root ? root->firstChild : nullptr; node && book;
         node = _findNextNode(node)) {
        if (!(node->flags & TOC_NODE_SELECTED))
            continue;
        char own = 0;
        unsigned long element = content ? node->eid : _getTitleElementByNode(node, &own);
        if (!element)
            continue;
        // count grows for the clipboard alone, so for a file this is the full limit for each
        // entry.
        int room = (int)(COPY_LIMIT - count);
        if (room < 1)
            break;
        // An expanded entry's own text: the entries it holds are listed, and copied, apart.
        std::vector<EtElement> without;
        if (content && (node->flags & TOC_NODE_EXPANDED))
            for (unsigned long sub : _subEntryElements(node))
                without.push_back((EtElement)sub);
        char* text =
            lines ? RENDERdupLines(book, lines, element, room, without.data(), (int)without.size())
                  : ETdupTextWithout(book, (EtElement)element, room, markup, without.data(),
                                     (int)without.size());
        if (!text)
            continue;
        size_t length = strlen(text);
        if (file) {
            // Entries end with a newline in a file too, or the titles run into each other.
            // A failed write is the save door's to tell: the commit fails with its reason.
            fwrite(text, 1, length, file);
            fputc('\n', file);
        } else {
            buffer.append(text, length);
            buffer += '\n';
            // The newline counts too. An entry that fills the room exactly brings the count to
            // COPY_LIMIT + 1, which ends the loop below.
            count += (long)length + 1;
        }
        OSfree(text);
        if (!file && count > COPY_LIMIT)
            break;
    }
    if (save) {
        // Zero from the commit is success. On failure the reason is kept in _copyError for the
        // caller to show.
        if (SAVEDOORcommit(save, why, sizeof why) == 0)
            return 1;
        _copyError = why;
        return 0;
    }
    // Offered twice, as the cut buffer and as CLIPBOARD. clipboardOwner keeps the second text and
    // answers later requests for it.
    pg->setClipboard((const unsigned char*)buffer.data(), (long)buffer.size());
    clipboardOwner->_offerClipboard(buffer);
    // Other clients read the cut buffer at once: the request must reach the server.
    XFlush(pg->display);
    return 1;
}

// Programs that paste read CLIPBOARD, not the cut buffer.
void Toc::_offerClipboard(const std::string& text)
{
    // Stored before the selection is claimed, so that a request arriving straight away finds the
    // new text.
    clipboardText = text;
    if (pdraw)
        pdraw->ownSelection(PDRAW_CLIPBOARD, 0, _TOCconvertClipboard, _TOCloseClipboard, this);
}
