/*
 * Shows one element of an online book in a window of its own: a glossary definition, or a reveal
 * that may have a table header locked above its body. glossary() and reveal() read the link's
 * attributes to choose book, style and root element, and update() then makes or resets the main
 * view, sizes it through checkResize() and maps it. When the user resizes the window,
 * checkResizeCB() rebuilds the views at the new width. update() and checkResizeCB() take that
 * callback off while they work, since their own layout changes could set it off again.
 */
#include "locations/brevia/JmGlossView.h"

#include <Xm/DragDrop.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"

namespace {

const int kAttrSize = 256;

// The title of a reveal whose link gives none: the "revView.title" resource; its name when the
// resource is not set.
const char* revealTitle()
{
    const char* title = WfGetResource("revView.title", nullptr);
    return title ? title : "*revView.title";
}

// A definition reads comfortably at this size; the resource file may choose another.
const String kDefaultResources[] = {
    const_cast<String>("*glossForm.width: 520"),
    const_cast<String>("*glossForm.height: 360"),
    nullptr,
};

// One attribute of a link's attribute text; absent reads as empty.
JmStr linkAttr(QvmBookId book, const char* attrs, const char* name)
{
    char buffer[kAttrSize] = "";
    // The buffer is cleared again on failure, so nothing the parser may have left in it is taken
    // for a value.
    if (!QVMparseAttribute(QVMinqContext(book), attrs ? attrs : "", name, buffer, kAttrSize))
        buffer[0] = '\0';
    return JmStr(buffer);
}

JmStr upper(JmStr text)
{
    std::string s(static_cast<const char*>(text));
    // toupper() is undefined for negative values, which a plain char above 127 can be; hence the
    // cast to unsigned char.
    for (char& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return JmStr(s.c_str());
}

// A view that scrolls sideways lays its text out as wide as its widest style asks, which for
// text without set widths is a column of a few letters: a reveal does so only when its link
// asks for it, and is otherwise laid out at the window's width, where checkResize measures it.
int revealViewFlags(int revealMode, int hscrollOn)
{
    if (!revealMode)
        return 0;
    return QVM_VIEW_REVEALING | (hscrollOn ? QVM_VIEW_WITH_HSCROLL : 0);
}

// Null for no view or one without a GUI; checkResize() takes that as nothing to lay out.
Widget viewWidget(QvmViewId view)
{
    QvmGui* gui = view ? QVMinqViewGUI(view) : nullptr;
    return gui ? gui->window : nullptr;
}

} // namespace

JmGlossView::JmGlossView(const char* name)
    : WfSimpleWindow(name), _sw(nullptr), _form(nullptr), _formHdr(nullptr), _clipW(nullptr),
      _printB(nullptr), _vsb(nullptr), _hsb(nullptr), _bId(nullptr), _vId(nullptr),
      _hdrvId(nullptr), _root(0), _hdrH(0), _width(0), _increment(22),
      _print(this, this, JmPrintRun::Settings {"glossvu", "help_printinfo", false, false})
{
}

// The views are not released here; BzGlossView's destructor calls releaseViews() for itself.
JmGlossView::~JmGlossView()
{
}

void JmGlossView::bell()
{
    if (theApplication)
        XBell(theApplication->display(), 50);
}

Widget JmGlossView::setUpInterface(Widget parent)
{
    Widget self = *this;
    // Drop site changes are gathered until the matching end call below, rather than handled for
    // each widget as it is made.
    XmDropSiteStartUpdate(self);
    setDefaultResources(parent, kDefaultResources);
    Widget form = XtVaCreateWidget("glossForm", xmFormWidgetClass, parent, NULL);
    _formHdr = XtVaCreateManagedWidget(
        "glossHdrForm", xmFormWidgetClass, form, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNtopOffset, 4, XmNleftOffset, 0, NULL);
    Widget close =
        XtVaCreateManagedWidget("close", xmPushButtonWidgetClass, form, XmNrightAttachment,
                                XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, NULL);
    _printB = XtVaCreateManagedWidget(
        "Print", xmPushButtonWidgetClass, form, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset,
        4, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, close, XmNrightOffset, 6, NULL);
    // With automatic scrolling Motif makes the clip window and both scroll bars itself, which is
    // why they are fetched below; the static policy keeps the bars in view even when everything
    // fits.
    _sw = XtVaCreateManagedWidget("glossWnd", xmScrolledWindowWidgetClass, form, XmNscrollingPolicy,
                                  XmAUTOMATIC, XmNscrollBarDisplayPolicy, XmSTATIC,
                                  XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                  XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                  XmATTACH_WIDGET, XmNbottomWidget, close, NULL);
    _form = XtVaCreateManagedWidget("glossWndForm", xmFormWidgetClass, _sw, XmNborderWidth, 0,
                                    XmNshadowThickness, 0, XmNhighlightThickness, 0, XmNmarginWidth,
                                    0, XmNmarginHeight, 0, NULL);
    XtVaSetValues(_sw, XmNworkWindow, _form, NULL);
    XtVaGetValues(_sw, XmNclipWindow, &_clipW, XmNverticalScrollBar, &_vsb, XmNhorizontalScrollBar,
                  &_hsb, NULL);
    XtAddCallback(_clipW, XmNresizeCallback, checkResizeCB, this);
    // A scroll bar reports each kind of movement through its own callback list, so the header has
    // to listen on all of these to keep up with the body.
    for (const char* reason :
         {XmNdragCallback, XmNincrementCallback, XmNdecrementCallback, XmNpageIncrementCallback,
          XmNpageDecrementCallback, XmNtoBottomCallback, XmNtoTopCallback})
        XtAddCallback(_hsb, reason, hscrollCB, this);
    XtAddCallback(_printB, XmNactivateCallback, printCB, this);
    XtAddCallback(close, XmNactivateCallback, quitCB, this);
    XmDropSiteEndUpdate(self);
    return form;
}

// Hides the window and keeps its views for the next use. Other methods call this with a null
// widget, so it must work from the client pointer alone.
void JmGlossView::quitCB(Widget, XtPointer client, XtPointer)
{
    JmGlossView* self = static_cast<JmGlossView*>(client);
    self->_print.cancel();
    self->hide();
}

void JmGlossView::handleWmDeleteMessage()
{
    quitCB(nullptr, this, nullptr);
}

void JmGlossView::handleWmQuitMessage()
{
    quitCB(nullptr, this, nullptr);
}

void JmGlossView::printCB(Widget, XtPointer client, XtPointer)
{
    static_cast<JmGlossView*>(client)->_print.start();
}

JmStr JmGlossView::printTo(JmPrintRun& run, FILE* out, bool a4)
{
    QVMsetOption(QVMinqContext(_bId), 5, a4 ? "A4" : nullptr);
    // With a locked header the root may be just the table's body, so its parent is printed
    // instead.
    unsigned long element = _bId && _hdrvId ? QVMgetParent(_bId, _root) : _root;
    switch (JmPrintRun::printElement(_bId, element, out, false)) {
    case -1:
        return JmStr(WfResolveMessage("printStyleErr"));
    case 0:
        return run.message("printErr");
    }
    // An empty string means that there is no error to report.
    return JmStr();
}

JmStr JmGlossView::glossRoot(const char* root)
{
    size_t n = strlen(root);
    // A root of digits only is an id: "42" becomes "idmatch(42)", while other text is passed on as
    // a query. The length test is needed because an empty string would pass the digit test too.
    if (n == 0 || strspn(root, "0123456789") != n)
        return JmStr(root);
    return JmStr("idmatch(") | root | ")";
}

void JmGlossView::glossary(JmLibrary* lib, QvmViewId view, const char* attrs, double zoom)
{
    if (theApplication)
        theApplication->busy(nullptr, nullptr);
    // Every failure after busy() has to leave through this, or the application would stay marked
    // busy.
    auto fail = [] {
        if (theApplication)
            theApplication->notBusy();
        bell();
    };
    QvmBookId current = QVMinqBook(view);
    const char* database = QVMinqBookDbase(current);
    JmBook* record = lib ? lib->find(QVMinqBookName(current), database) : nullptr;
    if (!record)
        return fail();
    JmStr style = linkAttr(current, attrs, "stylesheet");
    if (style.length() == 0)
        style = record->style();
    JmStr rootText = linkAttr(current, attrs, "root");
    if (rootText.length() == 0)
        return fail();
    JmStr root = glossRoot(rootText);
    unsigned long element = record->bId() ? JmLibrary::getAttrib(record->bId(), root, 1) : 0;
    // Not in the current book, or that book is not open: the link may name another book to look
    // in, which is opened if need be.
    if (element == 0) {
        JmStr bookName = linkAttr(current, attrs, "book");
        JmBook* other = bookName.length() ? lib->find(bookName, database) : nullptr;
        if (!other || (!other->bId() && !other->open(0)) || !other->bId())
            return fail();
        // An exact match in the named book first, then a lenient one in either book.
        element = JmLibrary::getAttrib(other->bId(), root, 1);
        // From here on 0 and 1 both count as not found. The record must always end up as the book
        // in which the element was found, because update() is given the two together: an exact
        // match selects the other book, a lenient one in the current book keeps it, and failing
        // both the other book is tried leniently.
        if (element <= 1 && record->bId())
            element = JmLibrary::getAttrib(record->bId(), root, 0);
        else
            record = other;
        if (element <= 1) {
            element = JmLibrary::getAttrib(other->bId(), root, 0);
            record = other;
        }
        if (element <= 1)
            return fail();
    }
    show();
    open();
    raise();
    if (theApplication)
        theApplication->notBusy();
    update(record->bId(), style, element, 0, 0, 0, 0, zoom);
}

void JmGlossView::reveal(QvmViewId view, unsigned long eid, const char* attrs, double zoom)
{
    QvmBookId book = QVMinqBook(view);
    JmStr style = linkAttr(book, attrs, "stylesheet");
    JmStr title = linkAttr(book, attrs, "title");
    JmStr heightText = linkAttr(book, attrs, "height");
    JmStr widthText = linkAttr(book, attrs, "width");
    JmStr rootText = linkAttr(book, attrs, "root");
    int height = heightText.length() ? atoi(heightText) : 0;
    int width = widthText.length() ? atoi(widthText) : 0;
    // update() sets this again, but createHdr() runs before it and its checkResize() already uses
    // the width.
    _width = static_cast<uint16_t>(width);
    // Without a root attribute the element passed in is itself what is revealed.
    unsigned long root = rootText.length() ? static_cast<unsigned long>(atol(rootText)) : eid;
    JmStr hscrollText = linkAttr(book, attrs, "hscroll");
    hscrollText = upper(hscrollText.length() ? hscrollText : JmStr("false"));
    show();
    open();
    raise();
    setTitle(title.length() ? static_cast<const char*>(title) : revealTitle());
    if (style.length() == 0)
        style = "fulltext";
    int hdr = 0;
    JmStr lock = linkAttr(book, attrs, "lockhdrs");
    if (upper(lock) == JmStr("TRUE")) {
        JmStr hdrText = linkAttr(book, attrs, "tablehdr");
        JmStr bodyText = linkAttr(book, attrs, "tablebody");
        hdr = hdrText.length() ? atoi(hdrText) : 0;
        // With tablehdr 120 and tablebody 140 the header view shows element 120 and the main view
        // 140. A body of 0 or 1 is no usable element: the header is given up and the root stays as
        // it was. Without any tablebody the header is kept over the root already chosen.
        if (bodyText.length() && hdr != 0) {
            int body = atoi(bodyText);
            if (body == 0 || body == 1)
                hdr = 0;
            else
                root = static_cast<unsigned long>(body);
        }
        if (hdr != 0) {
            createHdr(book, style, static_cast<unsigned long>(hdr), zoom);
            // A locked header turns sideways scrolling on whatever the link's own hscroll says.
            hscrollText = "TRUE";
        }
    }
    // The window is reused, so a header left by an earlier reveal has to go.
    if (hdr == 0)
        dropHeader();
    update(book, style, root, height, width, 1, hscrollText == JmStr("TRUE") ? 1 : 0, zoom);
}

// Undoes createHdr() and moves the scrolled window back up from the place checkResize() gave it
// below the header.
void JmGlossView::dropHeader()
{
    if (_formHdr && XtIsManaged(_formHdr))
        XtUnmanageChild(_formHdr);
    if (_hdrvId) {
        QVMunmapView(_hdrvId);
        QVMdestroyView(_hdrvId);
        _hdrvId = nullptr;
    }
    if (_sw)
        XtVaSetValues(_sw, XmNtopOffset, 6, NULL);
}

// Leaves the widgets alone, unlike dropHeader(), as it also serves a window being destroyed. The
// pointers are cleared, so a second call does nothing.
void JmGlossView::releaseViews()
{
    if (_hdrvId) {
        QVMunmapView(_hdrvId);
        QVMdestroyView(_hdrvId);
        _hdrvId = nullptr;
    }
    if (_vId) {
        QVMunmapView(_vId);
        QVMdestroyView(_vId);
        _vId = nullptr;
    }
}

void JmGlossView::setScrollValue(int value, int increment)
{
    int old = 0, slider = 1, inc = 1, page = 1;
    // The slider and page sizes are read only to be written back unchanged; the final True
    // notifies the bar's callbacks, so that the contents move with it.
    XmScrollBarGetValues(_vsb, &old, &slider, &inc, &page);
    XmScrollBarSetValues(_vsb, value, slider, increment, page, True);
}

void JmGlossView::update(QvmBookId book, const char* styleSheet, unsigned long root, int height,
                         int width, int revealMode, int hscrollOn, double zoom)
{
    // A root with nothing below it is refused before anything changes, so the earlier contents
    // stay.
    if (QVMgetNumElements(book, root) <= 1)
        return bell();
    XtRemoveCallback(_clipW, XmNresizeCallback, checkResizeCB, this);
    if (!revealMode) {
        if (XtIsManaged(_printB))
            XtUnmanageChild(_printB);
        if (XtIsManaged(_formHdr))
            dropHeader();
    }
    // A view can be reset only within the same book. A reveal gets a new one each time, because
    // its flags are given when the view is made.
    if (_vId && (book != _bId || revealMode == 1)) {
        QVMunmapView(_vId);
        QVMdestroyView(_vId);
        _vId = nullptr;
    }
    // Zero makes checkResize() follow the window's width; a fixed width is kept only for a reveal
    // that scrolls sideways.
    _width = 0;
    if (height != 0 || width != 0) {
        Dimension cw = 0, ch = 0;
        Widget base = baseWidget();
        XtVaGetValues(base, XmNwidth, &cw, XmNheight, &ch, NULL);
        Dimension nw = cw, nh = ch;
        // The window grows to fit but is not shrunk: at 360 high, a height of 400 makes it 420,
        // and one of 300 leaves it alone.
        if (height > 0 && ch < height)
            nh = static_cast<Dimension>(height + 20);
        if (width > 0) {
            if (hscrollOn)
                _width = static_cast<uint16_t>(width);
            // From 741 up, a view that scrolls sideways asks for just 760. In a window 520 wide, a
            // width of 600 gives 632, and 800 gives 792 with sideways scrolling or 832 without.
            int target = (width >= 741 && hscrollOn) ? 760 : width;
            if (cw < target)
                nw = static_cast<Dimension>(target + 32);
        }
        XtVaSetValues(base, XmNwidth, nw, XmNheight, nh, NULL);
    }
    if (_vId) {
        QVMunmapView(_vId);
        QVMresetView(_vId, root, styleSheet);
    } else {
        QvmGui gui = {theApplication->display(), theApplication->appContext(), _form};
        _vId = QVMnewViewFromGUI(book, &gui, styleSheet, root, nullptr, nullptr,
                                 revealViewFlags(revealMode, hscrollOn));
        if (!_vId)
            return bell();
        // The surrounding scrolled window does the scrolling, so the view's own bars go; it is
        // left unmapped until it has been sized.
        QVMremoveViewScrollbars(_vId);
        QVMmapView(_vId);
        QVMunmapView(_vId);
    }
    // Set before checkResize(), which measures this root element.
    _bId = book;
    _root = static_cast<uint32_t>(root);
    QVMsetViewZoomFactor(_vId, zoom);
    QVMsetViewMode(_vId, 1);
    checkResize();
    QVMmapView(_vId);
    // Mapping lays the browser out anew: it takes the sub-tree's size again.
    checkResize();
    // The scroll step follows the zoom: 18 at 0.8, 22 at 1.0, 26 at 1.25.
    _increment = zoom < 1.0 ? 18 : (zoom == 1.0 ? 22 : 26);
    int value = 0, slider = 1, inc = 1, page = 1;
    XmScrollBarGetValues(_vsb, &value, &slider, &inc, &page);
    XmScrollBarSetValues(_vsb, value, slider, _increment, page, True);
    XtAddCallback(_clipW, XmNresizeCallback, checkResizeCB, this);
}

void JmGlossView::createHdr(QvmBookId book, const char* styleSheet, unsigned long hdrRoot,
                            double zoom)
{
    // Not put back in this method: update(), which reveal() calls next, does so once its layout is
    // done.
    XtRemoveCallback(_clipW, XmNresizeCallback, checkResizeCB, this);
    // This has to come before the form is managed, since dropHeader() unmanages it.
    if (_hdrvId)
        dropHeader();
    XtManageChild(_formHdr);
    QvmGui gui = {theApplication->display(), theApplication->appContext(), _formHdr};
    _hdrvId = QVMnewViewFromGUI(book, &gui, styleSheet, hdrRoot, nullptr, nullptr, 384);
    if (!_hdrvId)
        return bell();
    QVMremoveViewScrollbars(_hdrvId);
    QVMmapView(_hdrvId);
    QVMunmapView(_hdrvId);
    QVMsetViewZoomFactor(_hdrvId, zoom);
    QVMsetViewMode(_hdrvId, 1);
    // The header's height is not measured as the body's is, but chosen by zoom: 36 at 1.0, 42 at
    // 1.1, 52 at 1.5, 62 at 2.0.
    _hdrH = zoom <= 1.0 ? 36 : zoom <= 1.2 ? 42 : zoom <= 1.5 ? 52 : 62;
    checkResize();
    QVMmapView(_hdrvId);
}

void JmGlossView::checkResize()
{
    Dimension bw = 0;
    XtVaGetValues(baseWidget(), XmNwidth, &bw, NULL);
    // A window 520 wide gives 490 for the view; a fixed width, when set, replaces that.
    int w = bw ? bw - 30 : 0;
    if (_width)
        w = _width;
    if (Widget main = viewWidget(_vId)) {
        // The view is made as tall as the element needs at this width, plus 30, so its full length
        // lies inside the scrolled window.
        int h = QVMreportElementHeight(_vId, _root, w) + 30;
        XtVaSetValues(main, XmNwidth, static_cast<Dimension>(w), XmNheight,
                      static_cast<Dimension>(h), XmNborderWidth, 0, XmNshadowThickness, 0,
                      XmNleftOffset, 0, XmNscrolledWindowMarginHeight, 0,
                      XmNscrolledWindowMarginWidth, 0, NULL);
    }
    Widget hdr = viewWidget(_hdrvId);
    if (!hdr)
        return;
    // For a header 36 high the form is 40 high and starts at 4, so the scrolled window begins at
    // 44, right below it.
    XtVaSetValues(_formHdr, XmNheight, static_cast<Dimension>(_hdrH + 4), XmNtopOffset, 4, NULL);
    XtVaSetValues(_sw, XmNtopOffset, _hdrH + 8, NULL);
    XtVaSetValues(hdr, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNleftOffset, 0, XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, XmNwidth, static_cast<Dimension>(w), XmNheight,
                  static_cast<Dimension>(_hdrH), XmNborderWidth, 0, XmNshadowThickness, 0,
                  XmNscrolledWindowMarginHeight, 0, XmNscrolledWindowMarginWidth, 0, NULL);
}

void JmGlossView::checkResizeCB(Widget, XtPointer client, XtPointer)
{
    JmGlossView* self = static_cast<JmGlossView*>(client);
    if (!self->_vId)
        return;
    XtRemoveCallback(self->_clipW, XmNresizeCallback, checkResizeCB, self);
    // Everything goes back to the top left before the rebuild, so that body and header start out
    // aligned.
    self->setScrollValue(0, self->_increment);
    QVMhscrollView(self->_vId, 0);
    if (self->_hdrvId) {
        QVMhscrollView(self->_hdrvId, 0);
        QVMunmapView(self->_hdrvId);
        QVMrebuildView(self->_hdrvId);
    }
    QVMunmapView(self->_vId);
    QVMrebuildView(self->_vId);
    self->checkResize();
    // Done once more because the layout just made may have changed the scroll bar's range.
    self->setScrollValue(0, self->_increment);
    QVMmapView(self->_vId);
    if (self->_hdrvId)
        QVMmapView(self->_hdrvId);
    XmUpdateDisplay(*self);
    XtAddCallback(self->_clipW, XmNresizeCallback, checkResizeCB, self);
}

// The scrolled window moves only what is inside it; the header lies outside and has to be moved to
// the same value.
void JmGlossView::hscroll()
{
    if (!_hdrvId)
        return;
    int value = 0;
    XtVaGetValues(_hsb, XmNvalue, &value, NULL);
    QVMhscrollView(_hdrvId, value);
}

void JmGlossView::hscrollCB(Widget, XtPointer client, XtPointer)
{
    static_cast<JmGlossView*>(client)->hscroll();
}

void JmGlossView::closeBook(QvmBookId book)
{
    // A null book stands for whichever is shown. The callback named here is this class's own, so a
    // derived window is hidden too, not deleted.
    if (isMapped() && (!book || book == _bId))
        quitCB(nullptr, this, nullptr);
}
