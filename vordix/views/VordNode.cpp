/*
 * Draws one topic as a row of Motif widgets and turns clicks, keys and pointer movement on them
 * into requests to the topic tab. Construction only stores the topic; build makes the widgets in
 * the order icon, label, arrow, because each part is placed by the measured size of the one
 * before. Opening, closing, selecting and retrieving go out through named callbacks, while keys
 * and help messages go straight to the tab. The page icon and the graphics context belong to the
 * node; the two arrow pixmaps are static and shared.
 */
#include "vordix/views/VordNode.h"

#include <Xm/BulletinB.h>
#include <Xm/DrawingA.h>
#include <Xm/Frame.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <cstdio>
#include <string>

#include "vordix/models/JmTreeNode.h"
#include "vordix/views/TreeView.h"
#include "vordix/views/VordNodeMetrics.h"
#include "platform/wf/WfWheelScroll.h"
#include "platform/wf/WfApp.h"
#include "vordix/widgets/WfCreatePixmapWithBG.h"
#include "platform/wf/WfGetResource.h"
#include "vordix/icons/leftArrow.xpm"
#include "vordix/icons/page.xpm"
#include "vordix/icons/rightArrow.xpm"

const char* const VordNode::actionCallback = "vnAct";
const char* const VordNode::selectNodeCallback = "vnSel";
const char* const VordNode::expandNodeCallback = "vnExp";
const char* const VordNode::collapseNodeCallback = "vnCol";

// The arrows are made on first use, and 0 means not made yet. No node frees them, since others may
// still show them.
Pixmap VordNode::_rightArrowPixmap = 0;
Pixmap VordNode::_leftArrowPixmap = 0;
uint16_t VordNode::_arrowWidth = 0;
uint16_t VordNode::_arrowHeight = 0;
Widget VordNode::_refWidget = nullptr;

namespace {

// Size of the icon area when no page pixmap could be made; the number of references is still drawn
// in it.
const int32_t noIconWidth = 30;
const int32_t noIconHeight = 22;

// Half of v, rounded down also for negative v.
int halfDown(int v)
{
    // Plain division rounds towards zero: -5 / 2 is -2, while this gives -((1 + 5) / 2) = -3.
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

// A pixmap of xpm in the colours of w; only "background" is a symbol in the tree's icons.
Pixmap iconFor(Widget w, const char* const* xpm)
{
    Pixel bg = 0;
    XtVaGetValues(w, XmNbackground, &bg, nullptr);
    return WfCreatePixmapWithBG(w, const_cast<char**>(xpm), bg, bg, bg, bg);
}

} // namespace

VordNode::VordNode(const char* name, const char* label, JmTreeNode* node, TreeView* tab)
    : ColorNode(name, label), _tab(tab), _gc(nullptr), _node(node), _icon(XmUNSPECIFIED_PIXMAP),
      _iconWidth(noIconWidth), _iconHeight(noIconHeight), _drawArea(nullptr), _frame(nullptr),
      _bb(nullptr), _labelButton(nullptr), _arrowButton(nullptr), _labelWidth(0), _labelHeight(0),
      _textWidth(-1), _connected(false)
{
}

VordNode::~VordNode()
{
    Display* dpy = theApplication ? theApplication->display() : nullptr;
    if (_w) {
        // The handler comes off before the widget is destroyed, so that the destruction does not
        // call back into a node that is being deleted. A widget already on its way out is not
        // destroyed a second time.
        removeDestroyHandler();
        if (theApplication && !theApplication->isBeingDestroyed(_w)) {
            XtUnmanageChild(_w);
            XtDestroyWidget(_w);
        }
        _w = nullptr;
    }
    if (_gc && dpy)
        XFreeGC(dpy, _gc);
    if (_icon != XmUNSPECIFIED_PIXMAP && dpy)
        XFreePixmap(dpy, _icon);
}

const char* VordNode::className()
{
    return "VordNode";
}

void VordNode::show()
{
    if (_w)
        XtManageChild(_w);
}

void VordNode::build(Widget parent)
{
    if (_w || !parent)
        return;
    // The flag is separate from _w so that the node is connected to the tab only once, even if
    // build should run again after _w has been cleared.
    if (!_connected) {
        _connected = true;
        _tab->connectNode(this);
    }
    _w = XtVaCreateWidget(_name.c_str(), xmRowColumnWidgetClass, parent, XmNorientation,
                          XmHORIZONTAL, XmNpacking, XmPACK_NONE, XmNmarginWidth, 0, XmNmarginHeight,
                          0, XmNspacing, 0, XmNborderWidth, 0, XmNshadowThickness, 0,
                          XmNnavigationType, XmNONE, XmNadjustLast, False, XmNadjustMargin, True,
                          nullptr);
    installDestroyHandler();
    // Sets _iconWidth, which places the frame below, so it has to run before the frame is created.
    makeIcon();
    std::string frameName = _name + "Frame";
    // The label and arrow take the keyboard focus as items of the graph's one tab group.
    _frame = XtVaCreateManagedWidget(frameName.c_str(), xmFrameWidgetClass, _w, XmNshadowType,
                                     XmSHADOW_ETCHED_IN, XmNx, _iconWidth, XmNy, 0,
                                     XmNnavigationType, XmNONE, nullptr);
    std::string bbName = _name + "BB";
    _bb =
        XtVaCreateManagedWidget(bbName.c_str(), xmBulletinBoardWidgetClass, _frame, XmNmarginWidth,
                                0, XmNmarginHeight, 0, XmNnavigationType, XmNONE, nullptr);
    makeLabel();
    // A leaf's board is as large as its label; with children, makeArrow sizes the board to hold
    // the arrow as well.
    if (_node->numImmediateChildren() == 0)
        XtVaSetValues(_bb, XmNwidth, _labelWidth, XmNheight, _labelHeight, nullptr);
    else
        makeArrow();
    for (Widget w : {_w, _frame, _bb, _drawArea, _labelButton, _arrowButton})
        WfAddWheelScroll(w);
    // The new row has no window yet, so the context is made on the root window.
    if (!_gc) {
        Display* dpy = XtDisplay(_w);
        _gc = XCreateGC(dpy, RootWindow(dpy, DefaultScreen(dpy)), 0, nullptr);
    }
    XmFontList font = nullptr;
    XtVaGetValues(_labelButton, XmNfontList, &font, nullptr);
    // The row column takes its size once managed; it tells it before.
    XtWidgetGeometry size = {};
    XtQueryGeometry(_w, nullptr, &size);
    // The real size goes to the tab's metrics, from which estimateSize answers for nodes that have
    // no widgets yet.
    _tab->nodeMetrics().learn(_arrowButton != nullptr, font, label(), size.width, size.height);
    // makeArrow starts with the right arrow, so the true state is set here. The colour comes last
    // because setColor reaches only widgets that exist.
    setArrowState();
    setColor(_tab->nodeColor(_node));
}

bool VordNode::estimateSize(Dimension* width, Dimension* height)
{
    // A negative width counts as unknown, so if the metrics cannot tell it yet, the next call asks
    // again.
    if (_textWidth < 0)
        _textWidth = _tab->nodeMetrics().textWidth(label());
    return _tab->nodeMetrics().estimate(_node->numImmediateChildren() > 0, _textWidth, width,
                                        height);
}

void VordNode::makeIcon()
{
    _icon = iconFor(_w, page_xpm);
    if (_icon != XmUNSPECIFIED_PIXMAP) {
        Window root;
        int x, y;
        unsigned w, h, border, depth;
        // The pixmap is asked for its size, as that decides both the drawing area's size and where
        // the number is centred.
        XGetGeometry(XtDisplay(_w), _icon, &root, &x, &y, &w, &h, &border, &depth);
        _iconWidth = static_cast<int32_t>(w);
        _iconHeight = static_cast<int32_t>(h);
    }
    std::string drawName = _name + "DrawArea";
    _drawArea =
        XtVaCreateManagedWidget(drawName.c_str(), xmDrawingAreaWidgetClass, _w, XmNx, 0, XmNy, 0,
                                XmNwidth, _iconWidth, XmNheight, _iconHeight, XmNmarginWidth, 0,
                                XmNmarginHeight, 0, XmNtraversalOn, False, nullptr);
    XtAddCallback(_drawArea, XmNexposeCallback, drawExposeCB, this);
    XtAddCallback(_drawArea, XmNinputCallback, drawInputCB, this);
    addHelp(_drawArea);
}

void VordNode::makeLabel()
{
    std::string labelName = _name + "Label";
    XmString text = XmStringCreateLocalized(const_cast<char*>(label()));
    _labelButton =
        XtVaCreateManagedWidget(labelName.c_str(), xmPushButtonWidgetClass, _bb, XmNx, 0, XmNy, 0,
                                XmNlabelString, text, XmNmarginWidth, 0, XmNmarginHeight, 0,
                                XmNshadowThickness, 0, XmNmultiClick, XmMULTICLICK_KEEP, nullptr);
    XmStringFree(text);
    XmFontList font = reinterpret_cast<XmFontList>(WfGetResource(
        _w, "nodeFont", theApplication->className(), XmRFontList, "KWB_DYNAMIC PlainLabelFont"));
    if (font)
        XtVaSetValues(_labelButton, XmNfontList, font, nullptr);
    // Read only after the font is set, since the font changes the label's size and makeArrow
    // places the arrow by it.
    Dimension width = 0, height = 0;
    XtVaGetValues(_labelButton, XmNwidth, &width, XmNheight, &height, nullptr);
    _labelWidth = width;
    _labelHeight = height;
    // A topic with no references below it is greyed and gets no click callback; focusTarget then
    // passes over the label to the arrow.
    if (_node->numSubtreeInfoLocs() > 0)
        XtAddCallback(_labelButton, XmNactivateCallback, clickCB, this);
    else
        XtSetSensitive(_labelButton, False);
    addHelp(_labelButton);
    takeKeys(_labelButton);
}

void VordNode::makeArrow()
{
    std::string arrowName = _name + "SmallArrow";
    // Centres the arrow on the label: a label 20 high and an arrow 12 high give y = 4.
    int y = (static_cast<int>(_labelHeight) - arrowHeight()) / 2;
    _arrowButton = XtVaCreateManagedWidget(
        arrowName.c_str(), xmPushButtonWidgetClass, _bb, XmNlabelType, XmPIXMAP, XmNlabelPixmap,
        rightArrowPixmap(), XmNmarginHeight, 0, XmNmarginWidth, 3, XmNshadowThickness, 0, XmNx,
        _labelWidth, XmNy, y, nullptr);
    XtAddCallback(_arrowButton, XmNactivateCallback, arrowClickCB, this);
    addHelp(_arrowButton);
    takeKeys(_arrowButton);
    // The 6 is the arrow button's margin of 3 on both sides: a label 80 wide with an arrow 10 wide
    // makes a board of 96.
    XtVaSetValues(_bb, XmNwidth, _labelWidth + arrowWidth() + 6, XmNheight, _labelHeight, nullptr);
}

// The arrow keys move through the topics in the tree's order rather than to the nearest
// button on screen (most topics have no widget yet); Return activates as Space does.
void VordNode::takeKeys(Widget w)
{
    static XtTranslations keys = nullptr;
    // The action and the parsed table are set up with the first widget and reused for the later
    // ones.
    if (!keys) {
        static XtActionsRec actions[] = {{const_cast<char*>("VordNodeKey"), keyAction}};
        XtAppAddActions(XtWidgetToApplicationContext(w), actions, XtNumber(actions));
        keys = XtParseTranslationTable("<Key>osfUp: VordNodeKey(up)\n"
                                       "<Key>osfDown: VordNodeKey(down)\n"
                                       "<Key>osfLeft: VordNodeKey(left)\n"
                                       "<Key>osfRight: VordNodeKey(right)\n"
                                       "<Key>osfActivate: ArmAndActivate()\n"
                                       "<Key>Return: ArmAndActivate()\n");
    }
    // keyAction and TreeView::focusedNode both cast this value back to a VordNode, so it must hold
    // nothing else.
    XtVaSetValues(w, XmNuserData, this, nullptr);
    // Overriding replaces just the bindings named in the table; the button's mouse bindings stay.
    XtOverrideTranslations(w, keys);
}

void VordNode::keyAction(Widget w, XEvent*, String* params, Cardinal* count)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    auto* self = static_cast<VordNode*>(data);
    // The count is checked before params[0] is read. Below, a word other than up, down or left is
    // taken as right.
    if (!self || *count != 1)
        return;
    const std::string key = params[0];
    TreeView::TopicKey topicKey = key == "up"     ? TreeView::TopicUp
                                  : key == "down" ? TreeView::TopicDown
                                  : key == "left" ? TreeView::TopicLeft
                                                  : TreeView::TopicRight;
    self->_tab->topicKey(self->_node, topicKey);
}

bool VordNode::takesFocus(const JmTreeNode* node)
{
    return node->numSubtreeInfoLocs() > 0 || node->numImmediateChildren() > 0;
}

Widget VordNode::focusTarget() const
{
    // A greyed label cannot take the focus, so the arrow stands in. For a leaf without references
    // there is no arrow either and the result is null, which agrees with takesFocus.
    if (_labelButton && XtIsSensitive(_labelButton))
        return _labelButton;
    return _arrowButton;
}

void VordNode::addHelp(Widget w)
{
    XtAddEventHandler(w, EnterWindowMask, False, enterMsgCB, this);
    XtAddEventHandler(w, LeaveWindowMask, False, leaveMsgCB, this);
}

void VordNode::setColor(unsigned long pixel)
{
    // A colour set before build is dropped; build asks the tab for the current one when the
    // widgets are there.
    if (!_w)
        return;
    for (Widget w : {_frame, _labelButton, _bb, _drawArea, _arrowButton})
        if (w)
            XtVaSetValues(w, XmNbackground, pixel, nullptr);
}

int VordNode::anyChildDisplayed() const
{
    return _node->displayed() && _node->anyChildDisplayed();
}

void VordNode::setArrowState()
{
    if (!_arrowButton)
        return;
    // A topic that has lost its children since build keeps its arrow button, but hidden.
    if (_node->numImmediateChildren() == 0) {
        XtUnmanageChild(_arrowButton);
        return;
    }
    Pixmap p = anyChildDisplayed() ? leftArrowPixmap() : rightArrowPixmap();
    XtVaSetValues(_arrowButton, XmNlabelPixmap, p, nullptr);
}

void VordNode::expand()
{
    if (_node->numImmediateChildren() == 0)
        return;
    // One displayed child is enough to count as open: with three children and only the second
    // displayed, the loop stops there and the topic is closed.
    int none = 1;
    for (int i = 0; i < _node->numImmediateChildren() && none; i++)
        none = !_node->children(i)->displayed();
    callCallbacks(none ? expandNodeCallback : collapseNodeCallback, _node);
    drawDocs();
}

void VordNode::getDocs()
{
    theApplication->busy();
    // The topic is selected before its references are retrieved, so the action callbacks run with
    // the selection already made.
    makeSelected();
    callCallbacks(actionCallback, _node);
    theApplication->notBusy();
}

void VordNode::makeSelected()
{
    callCallbacks(selectNodeCallback, _node);
}

void VordNode::drawDocs()
{
    if (!_w || !_drawArea)
        return;
    XtVaSetValues(_drawArea, XmNwidth, _iconWidth, XmNheight, _iconHeight, nullptr);
    // Before realization there is no window to draw in; the expose callback draws the icon later.
    if (!XtIsRealized(_drawArea))
        return;
    Display* dpy = XtDisplay(_drawArea);
    Window win = XtWindow(_drawArea);
    Pixel fg = 0;
    XtVaGetValues(_w, XmNforeground, &fg, nullptr);
    XSetForeground(dpy, _gc, fg);
    if (_icon != XmUNSPECIFIED_PIXMAP)
        XCopyArea(dpy, _icon, win, _gc, 0, 0, static_cast<unsigned>(_iconWidth),
                  static_cast<unsigned>(_iconHeight), 0, 0);
    XmFontList font = reinterpret_cast<XmFontList>(
        WfGetResource(_w, "docNumFont", "Font", XmRFontList, "KWB_DEFAULT TextForeground"));
    // The number falls back to the label's font when the resource gives none, as measuring and
    // drawing need one.
    if (!font)
        XtVaGetValues(_labelButton, XmNfontList, &font, nullptr);
    // Room enough for a 32-bit int, which takes at most 11 characters and the closing null.
    char number[16];
    snprintf(number, sizeof number, "%d", _node->numSubtreeInfoLocs());
    XmString text = XmStringCreateLocalized(number);
    Dimension width = XmStringWidth(font, text);
    Dimension height = XmStringHeight(font, text);
    // Drawn after the icon so that it lies on top. In an area 30 wide, a number 12 wide starts at
    // 9, and one 34 wide starts at -2, overhanging equally on both sides.
    XmStringDraw(dpy, win, font, text, _gc, static_cast<Position>(halfDown(_iconWidth - width)),
                 static_cast<Position>(halfDown(_iconHeight - height)), width, XmALIGNMENT_CENTER,
                 XmSTRING_DIRECTION_L_TO_R, nullptr);
    XmStringFree(text);
}

// The sizes of an XPM picture, from its first line.
static void xpmSize(const char* const* xpm, uint16_t* width, uint16_t* height)
{
    unsigned w = 0, h = 0;
    // If the two numbers cannot be read, the outputs keep their values, which for the arrows is
    // the initial 0.
    if (sscanf(xpm[0], "%u %u", &w, &h) == 2) {
        *width = static_cast<uint16_t>(w);
        *height = static_cast<uint16_t>(h);
    }
}

void VordNode::makePixmaps()
{
    // The right arrow's pixmap marks the pair as made. Without a reference widget nothing is made
    // and the sizes stay 0, so setRefWidget has to be called before the first arrow is laid out.
    if (!_refWidget || _rightArrowPixmap)
        return;
    _rightArrowPixmap = iconFor(_refWidget, rightArrow_xpm);
    _leftArrowPixmap = iconFor(_refWidget, leftArrow_xpm);
    // The right arrow's size is used in the layout for both pictures.
    xpmSize(rightArrow_xpm, &_arrowWidth, &_arrowHeight);
}

Pixmap VordNode::rightArrowPixmap()
{
    makePixmaps();
    return _rightArrowPixmap;
}

Pixmap VordNode::leftArrowPixmap()
{
    makePixmaps();
    return _leftArrowPixmap;
}

int VordNode::arrowWidth()
{
    makePixmaps();
    return _arrowWidth;
}

int VordNode::arrowHeight()
{
    makePixmaps();
    return _arrowHeight;
}

void VordNode::drawExposeCB(Widget, XtPointer clientData, XtPointer)
{
    static_cast<VordNode*>(clientData)->drawDocs();
}

void VordNode::drawInputCB(Widget, XtPointer clientData, XtPointer callData)
{
    XmDrawingAreaCallbackStruct* cbs = static_cast<XmDrawingAreaCallbackStruct*>(callData);
    // The input callback also reports button presses and keys; reacting to the release of Button1
    // alone retrieves once per click.
    if (cbs && cbs->event && cbs->event->type == ButtonRelease &&
        cbs->event->xbutton.button == Button1)
        static_cast<VordNode*>(clientData)->getDocs();
}

void VordNode::clickCB(Widget, XtPointer clientData, XtPointer)
{
    VordNode* self = static_cast<VordNode*>(clientData);
    theApplication->busy();
    // The label retrieves references only for a leaf; with children it opens or closes the topic,
    // and a click on the page icon is the way to retrieve.
    if (self->_node->numImmediateChildren() == 0)
        self->getDocs();
    else
        self->expand();
    theApplication->notBusy();
}

void VordNode::arrowClickCB(Widget, XtPointer clientData, XtPointer)
{
    static_cast<VordNode*>(clientData)->expand();
}

void VordNode::enterMsgCB(Widget w, XtPointer clientData, XEvent*, Boolean*)
{
    VordNode* self = static_cast<VordNode*>(clientData);
    // The message name joins the part under the pointer with the topic's state: the label of a
    // closed topic gives "nodeLabel" and "ClosedMsg". A widget that is neither icon nor label is
    // taken to be the arrow.
    const char* part = w == self->_drawArea      ? "nodeDocIcon"
                       : w == self->_labelButton ? "nodeLabel"
                                                 : "nodeArrow";
    const char* state = self->_node->numImmediateChildren() == 0 ? "LeafMsg"
                        : self->anyChildDisplayed()              ? "OpenMsg"
                                                                 : "ClosedMsg";
    self->_tab->showMsg(JmStr(part) | state, 1, MsgNote);
}

void VordNode::leaveMsgCB(Widget, XtPointer clientData, XEvent*, Boolean*)
{
    static_cast<VordNode*>(clientData)->_tab->clearMsg(1);
}
