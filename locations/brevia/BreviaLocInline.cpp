// The inline view of a book location: the section drawn by an engine view inside the caller's
// form, beside a scroll bar whose units are the section's elements, not pixels.
#include "locations/brevia/BreviaLoc.h"

#include <Xm/Form.h>
#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <algorithm>

#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "platform/wf/WfApp.h"

namespace {

// Shared by all locations: one inline view at a time is dragged.
uint32_t prevScrollEid = 0;
// The drag direction is judged against this: dragCB stores the bar's value, and adjustScrollbar
// corrects it to where the view settled.
int32_t prevDragVal = 0;
// 0 while dragging down, 1 while dragging up.
int32_t processingDir = 0;

// A downward drag further than this jumps to its target, a shorter one steps by lines: from 10, a
// drag to 70 jumps and one to 60 steps.
const int kDirectJump = 50;
const int kStuckSteps = 10;

BreviaLoc* locOf(XtPointer client)
{
    return static_cast<BreviaLoc*>(client);
}

} // namespace

// In a section starting at element 200, element 230 is at bar position 30; a section starting at
// element 1 uses the element number itself.
long BreviaLoc::positionOf(unsigned long eId) const
{
    return _directStartEid == 1 ? static_cast<long>(eId)
                                : static_cast<long>(eId) - static_cast<long>(_directStartEid);
}

void BreviaLoc::destroyScrollbar()
{
    if (_vsb) {
        XtDestroyWidget(_vsb);
        _vsb = nullptr;
    }
}

void BreviaLoc::openInline(Widget parent)
{
    ResolveType resolved = resolve(nullptr);
    if (resolved == RESOLVE_NOTFOUND || resolved == RESOLVE_BROKEN)
        return;
    if (_inlineOpen)
        closeInline();
    JmBook* book = _myMgr->lib() ? _myMgr->lib()->find(_bookName, nullptr) : nullptr;
    if (!book)
        return;
    if (!book->bId())
        book->open(0);
    if (!book->bId() || !theApplication)
        return;
    // A scroll bar left by an earlier opening is replaced, not stacked beside the new one.
    destroyScrollbar();
    _vsb = XtVaCreateManagedWidget("vert_scroll", xmScrollBarWidgetClass, parent, XmNtopAttachment,
                                   XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                   XmNrightAttachment, XmATTACH_FORM, NULL);
    QvmGui gui = {theApplication->display(), theApplication->appContext(), parent};
    _viewId =
        QVMnewViewFromGUI(book->bId(), &gui, "fulltext.rev", _directStartEid, nullptr, nullptr, 0);
    // From here on a failure goes through closeInline, which releases the bar and a view already
    // made.
    if (!_viewId)
        return closeInline();
    QVMsetViewZoomFactor(_viewId, _myMgr->defaultZoom());
    QVMremoveViewScrollbars(_viewId);
    XtAddCallback(_vsb, XmNdragCallback, dragCB, this);
    XtAddCallback(_vsb, XmNincrementCallback, incCB, this);
    XtAddCallback(_vsb, XmNdecrementCallback, decCB, this);
    XtAddCallback(_vsb, XmNpageIncrementCallback, pgIncCB, this);
    XtAddCallback(_vsb, XmNpageDecrementCallback, pgDecCB, this);
    XtAddCallback(_vsb, XmNtoBottomCallback, toBottomCB, this);
    XtAddCallback(_vsb, XmNtoTopCallback, toTopCB, this);
    // Distance from the section's first element to its last: 41 elements starting at 200 give 40,
    // so the last is 240.
    _scrollLength = QVMgetNumElements(book->bId(), _directStartEid) - 1;
    // These three outlive a view, so values left by another location would misjudge the first drag
    // here.
    prevScrollEid = 0;
    processingDir = 0;
    prevDragVal = 0;
    if (QVMmapView(_viewId) != 0)
        return closeInline();
    QvmGui* shown = QVMinqViewGUI(_viewId);
    if (shown && shown->window)
        XtVaSetValues(shown->window, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                      XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
                      XmATTACH_WIDGET, XmNrightWidget, _vsb, NULL);
    checkResize();
    QVMaddViewCallback(_viewId, 2, checkResizeCB, this);
    if (shown && shown->window)
        if (Widget draw = XtNameToWidget(shown->window, "browser_draw"))
            XtAddCallback(draw, XmNexposeCallback, checkResizeXtCB, this);
    _inlineOpen = true;
}

void BreviaLoc::closeInline()
{
    _inlineOpen = false;
    if (_viewId) {
        QVMunmapView(_viewId);
        QVMdestroyView(_viewId);
        // With _viewId null, a resize or expose callback that still arrives returns at once in
        // checkResizeCB.
        _viewId = nullptr;
    }
    // The scroll bar names this location in its callbacks, so it goes with the view.
    destroyScrollbar();
}

// Page and slider are the distance between the top and bottom elements in view. The maximum adds
// _scrollLength because a Motif scroll bar's value stops at maximum minus slider size: with
// _scrollLength 40 and elements 200 to 210 in view, the maximum is 50 and the value runs from 0 to
// 40.
void BreviaLoc::checkResize()
{
    unsigned long topEid = 0, bottomEid = 0;
    QVMreportTopPosition(_viewId, &topEid, nullptr, 0);
    QVMreportBottomPosition(_viewId, &bottomEid, nullptr, 0);
    if (bottomEid == 0)
        return;
    _viewArea = static_cast<long>(bottomEid) - static_cast<long>(topEid);
    long maxScroll = _scrollLength + _viewArea;
    bool allVisible = QVMisElementVisible(_viewId, _directStartEid) == 1 &&
                      QVMisElementVisible(_viewId, _directStartEid + _scrollLength) == 1;
    // A section that fits, or figures that give no usable range, gets a slider that fills the bar
    // and cannot move.
    if (allVisible || _viewArea <= 0 || maxScroll <= 0 || maxScroll < _viewArea)
        _viewArea = maxScroll = 1;
    XtVaSetValues(_vsb, XmNmaximum, static_cast<int>(maxScroll), XmNpageIncrement,
                  static_cast<int>(_viewArea), XmNsliderSize, static_cast<int>(_viewArea), NULL);
}

// Measures the page from the section's start and then returns to the old top, so the result does
// not depend on how far the view was scrolled. A section that now fits whole stays at its start.
// The view argument goes unused; checkResizeXtCB passes null for it.
int BreviaLoc::checkResizeCB(QvmViewId, void* data, void*, void*, void*)
{
    BreviaLoc* self = static_cast<BreviaLoc*>(data);
    if (!self->_viewId)
        return 0;
    unsigned long topEid = 0;
    int rc = QVMreportTopPosition(self->_viewId, &topEid, nullptr, 0);
    bool moved = rc != -1 && topEid != self->_directStartEid;
    if (moved) {
        QVMscrollView(self->_viewId, self->_directStartEid, 1);
        XtVaSetValues(self->_vsb, XmNvalue, 0, NULL);
    }
    self->checkResize();
    if (moved) {
        int maximum = 0;
        XtVaGetValues(self->_vsb, XmNmaximum, &maximum, NULL);
        if (self->_viewArea > 1 && maximum > 1)
            self->scrollView(topEid, 1);
    }
    return 0;
}

void BreviaLoc::checkResizeXtCB(Widget, XtPointer client, XtPointer)
{
    checkResizeCB(nullptr, client, nullptr, nullptr, nullptr);
}

// Element 0 and elements past the section's last are ignored, and ones before its start become the
// start. The bar stays put when the engine does not carry out the scroll.
void BreviaLoc::scrollView(unsigned long eId, unsigned char)
{
    if (!_viewId || eId == 0 ||
        eId >
            static_cast<unsigned long>(_directStartEid) + static_cast<unsigned long>(_scrollLength))
        return;
    if (eId < _directStartEid)
        eId = _directStartEid;
    if (QVMscrollView(_viewId, eId, 0) != 0)
        return;
    adjustScrollbar(static_cast<unsigned long>(positionOf(eId)));
}

void BreviaLoc::adjustScrollbar(unsigned long eId)
{
    long newPos = static_cast<long>(eId);
    if (newPos > _scrollLength)
        newPos = _scrollLength;
    if (newPos <= 0)
        newPos = 0;
    int value = 0, slider = 1, inc = 1, page = 1;
    XmScrollBarGetValues(_vsb, &value, &slider, &inc, &page);
    // True notifies value-changed callbacks, and openInline adds none, so setting the bar here
    // does not lead back into scrollTo.
    XmScrollBarSetValues(_vsb, static_cast<int>(newPos), slider, inc, page, True);
    // Keeps the direction steady when the view settles short of the pointer: dragged down to 30
    // but settled at 25, prevDragVal becomes 25, so a next event at 28 still counts as down.
    // Upward drags mirror this.
    if (processingDir == 0)
        prevDragVal = std::min<int32_t>(prevDragVal, static_cast<int32_t>(newPos));
    else
        prevDragVal = std::max<int32_t>(prevDragVal, static_cast<int32_t>(newPos));
}

// Values 1 to 4 of parm scroll by a line or a page; others take inEid as a dragged-to bar
// position. After scrolling by lines or pages the view's real top is read back and the bar follows
// it.
void BreviaLoc::scrollTo(unsigned long inEid, int parm)
{
    switch (parm) {
    case 1:
        QVMlineScrollViewDown(_viewId);
        break;
    case 2:
        QVMlineScrollViewUp(_viewId);
        break;
    case 3:
        QVMscrollViewDown(_viewId);
        break;
    case 4:
        QVMscrollViewUp(_viewId);
        break;
    default: {
        bool down = processingDir == 0;
        // Drag events that do not pass the last recorded position are dropped, which also keeps
        // the subtraction below from wrapping.
        if ((down && inEid <= prevScrollEid) || (!down && inEid >= prevScrollEid))
            return;
        if (!down || inEid - prevScrollEid > kDirectJump) {
            scrollView(inEid + _directStartEid, 1);
            prevScrollEid = static_cast<uint32_t>(inEid);
            return;
        }
        long last = _scrollLength - 1;
        long newEid = prevScrollEid, prevNewEid = 0;
        int cntr = 0;
        while (newEid < static_cast<long>(inEid) && newEid < last) {
            unsigned long top = 0;
            if (QVMlineScrollViewDown(_viewId) == -1 ||
                QVMreportTopPosition(_viewId, &top, nullptr, 0) == -1)
                break;
            newEid = static_cast<long>(top) - static_cast<long>(_directStartEid);
            if (newEid == prevNewEid)
                cntr++;
            // Setting newEid to last ends the loop: near the section's end, when the top went
            // backwards, or after more than kStuckSteps steps that left the top element unchanged.
            if (newEid >= last || newEid < prevNewEid || cntr > kStuckSteps)
                newEid = last;
            prevNewEid = newEid;
        }
    }
    }
    unsigned long top = 0;
    if (QVMreportTopPosition(_viewId, &top, nullptr, 0) == -1)
        top = 0;
    long eid = positionOf(top);
    // One short of the end counts as the end: with _scrollLength 40, a top at 39 puts the bar at
    // 40.
    if (eid >= _scrollLength - 1)
        eid = _scrollLength;
    if (eid < 0)
        eid = 0;
    prevScrollEid = static_cast<uint32_t>(eid);
    if (static_cast<unsigned long>(eid) != inEid)
        adjustScrollbar(static_cast<unsigned long>(eid));
}

void BreviaLoc::dragCB(Widget, XtPointer client, XtPointer)
{
    BreviaLoc* self = locOf(client);
    int pos = 0;
    XtVaGetValues(self->_vsb, XmNvalue, &pos, NULL);
    // The direction is taken before prevDragVal is overwritten, and prevDragVal is set before
    // scrollTo, which may correct it.
    processingDir = pos < prevDragVal ? 1 : 0;
    prevDragVal = pos;
    self->scrollTo(static_cast<unsigned long>(pos), 0);
}

void BreviaLoc::incCB(Widget, XtPointer client, XtPointer)
{
    locOf(client)->scrollTo(0, 1);
}
void BreviaLoc::decCB(Widget, XtPointer client, XtPointer)
{
    locOf(client)->scrollTo(0, 2);
}
void BreviaLoc::pgIncCB(Widget, XtPointer client, XtPointer)
{
    locOf(client)->scrollTo(0, 3);
}
void BreviaLoc::pgDecCB(Widget, XtPointer client, XtPointer)
{
    locOf(client)->scrollTo(0, 4);
}

void BreviaLoc::toBottomCB(Widget, XtPointer client, XtPointer)
{
    BreviaLoc* self = locOf(client);
    self->scrollView(self->_directStartEid + self->_scrollLength, 1);
}

void BreviaLoc::toTopCB(Widget, XtPointer client, XtPointer)
{
    locOf(client)->scrollView(locOf(client)->_directStartEid, 1);
}
