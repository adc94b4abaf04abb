// The graph's scrolling: its widget holds a window of at most 32,767 pixels onto a layout of any
// length, while the scroll bars span the whole layout. A scroll bar's value is a place in the
// layout; the window moves on beneath as the view nears its edge, the thumb staying put.
#include "platform/wf/WfGraph.h"

#include <X11/IntrinsicP.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrollBarP.h>
#include <Xm/NavigatorT.h>
#include <Xm/ScrolledW.h>
#include <Xm/TraitP.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/fy/FyGraph.h"
#include "platform/wf/WfNode.h"

namespace {

const char* const scrollReasons[] = {
    XmNvalueChangedCallback,  XmNdragCallback,          XmNincrementCallback, XmNdecrementCallback,
    XmNpageIncrementCallback, XmNpageDecrementCallback, XmNtoTopCallback,     XmNtoBottomCallback};

Widget graphScrollBar(Widget scroller, const char* which)
{
    Widget bar = nullptr;
    XtVaGetValues(scroller, which, &bar, nullptr);
    return bar;
}

// One axis of the graph in its clip window: the layout is extent long; the graph's window onto
// it starts at origin and is length long, shown from local on, view long.
struct Axis {
    int origin, local, length, view, extent;
    // A window that holds the whole layout is scrolled as the scrolled window does it.
    bool windowed() const { return origin > 0 || extent > length; }
    int maximum() const { return std::max(extent, origin + length); }
};

Axis graphAxis(Widget graph, bool across)
{
    int originX = 0, originY = 0, width = 0, height = 0;
    FyGraphExtent(graph, &originX, &originY, &width, &height);
    Widget clip = XtParent(graph);
    if (across)
        return {originX, -graph->core.x, graph->core.width, clip->core.width, width};
    return {originY, -graph->core.y, graph->core.height, clip->core.height, height};
}

// Sets a bar to span the whole layout; a window that holds it all keeps the scrolled window's
// own values, which are those.
void spanLayout(Widget bar, const Axis& a)
{
    if (!bar || !a.windowed())
        return;
    int maximum = a.maximum();
    int slider = std::clamp(a.view, 1, maximum);
    int value = std::clamp(a.origin + a.local, 0, maximum - slider);
    int oldMinimum = 0, oldMaximum = 0, oldSlider = 0, oldValue = 0;
    XtVaGetValues(bar, XmNminimum, &oldMinimum, XmNmaximum, &oldMaximum, XmNsliderSize, &oldSlider,
                  XmNvalue, &oldValue, nullptr);
    if (oldMinimum != 0 || oldMaximum != maximum || oldSlider != slider || oldValue != value)
        XtVaSetValues(bar, XmNminimum, 0, XmNmaximum, maximum, XmNsliderSize, slider, XmNvalue,
                      value, nullptr);
}

// The scrolled window speaks to its bars through their navigator trait, in the terms of the
// graph's window: the graph's bars answer in those terms and turn what it sets into the terms
// of the whole layout, so that a place it hands on (scrolling back as its clip window grows,
// say) is not taken for a place in the layout.
XmNavigatorTrait windowTerms = nullptr;
XmNavigatorTraitRec layoutTerms;

std::map<Widget, Widget>& graphOfBar()
{
    static std::map<Widget, Widget> graphs;
    return graphs;
}

bool acrossBar(Widget bar)
{
    unsigned char orientation = XmVERTICAL;
    XtVaGetValues(bar, XmNorientation, &orientation, nullptr);
    return orientation == XmHORIZONTAL;
}

int& onAxis(TwoDIntRec& field, bool across)
{
    return across ? field.x : field.y;
}

void setInLayoutTerms(Widget bar, XmNavigatorData data, Boolean notify)
{
    auto graph = graphOfBar().find(bar);
    if (graph == graphOfBar().end()) {
        windowTerms->setValue(bar, data, notify);
        return;
    }
    bool across = acrossBar(bar);
    Axis a = graphAxis(graph->second, across);
    XmNavigatorDataRec layout = *data;
    if (a.windowed()) {
        if (layout.valueMask & NavValue)
            onAxis(layout.value, across) += a.origin;
        if (layout.valueMask & NavMinimum)
            onAxis(layout.minimum, across) = 0;
        if (layout.valueMask & NavMaximum)
            onAxis(layout.maximum, across) = a.maximum();
    }
    windowTerms->setValue(bar, &layout, notify);
}

void getInWindowTerms(Widget bar, XmNavigatorData data)
{
    windowTerms->getValue(bar, data);
    auto graph = graphOfBar().find(bar);
    if (graph == graphOfBar().end())
        return;
    bool across = acrossBar(bar);
    Axis a = graphAxis(graph->second, across);
    if (!a.windowed())
        return;
    int length = std::max(1, a.length);
    if (data->valueMask & NavValue)
        onAxis(data->value, across) =
            std::clamp(onAxis(data->value, across) - a.origin, 0, std::max(0, length - a.view));
    if (data->valueMask & NavMinimum)
        onAxis(data->minimum, across) = 0;
    if (data->valueMask & NavMaximum)
        onAxis(data->maximum, across) = length;
    if (data->valueMask & NavSliderSize)
        onAxis(data->slider_size, across) = std::clamp(a.view, 1, length);
}

void barDestroyed(Widget bar, XtPointer, XtPointer)
{
    graphOfBar().erase(bar);
}

// The class of the graph's bars: the scroll bar's, but for the navigator trait, which is the
// class's and not a widget's; so the other scroll bars of the program keep the toolkit's.
XmScrollBarClassRec graphBarClassRec;

WidgetClass graphBarClass()
{
    static WidgetClass made = nullptr;
    if (made)
        return made;
    XtInitializeWidgetClass(xmScrollBarWidgetClass);
    windowTerms = static_cast<XmNavigatorTrait>(
        XmeTraitGet(reinterpret_cast<XtPointer>(xmScrollBarWidgetClass), XmQTnavigator));
    if (!windowTerms)
        return nullptr;
    const CoreClassPart& bar = xmScrollBarClassRec.core_class;
    CoreClassPart& core = graphBarClassRec.core_class;
    core.superclass = xmScrollBarWidgetClass;
    core.class_name = const_cast<char*>("WfGraphScrollBar");
    core.widget_size = bar.widget_size;
    core.realize = XtInheritRealize;
    core.compress_motion = bar.compress_motion;
    core.compress_exposure = bar.compress_exposure;
    core.compress_enterleave = bar.compress_enterleave;
    core.visible_interest = bar.visible_interest;
    core.resize = XtInheritResize;
    core.expose = XtInheritExpose;
    core.set_values_almost = XtInheritSetValuesAlmost;
    core.accept_focus = XtInheritAcceptFocus;
    core.version = XtVersion;
    core.tm_table = XtInheritTranslations;
    core.query_geometry = XtInheritQueryGeometry;
    core.display_accelerator = XtInheritDisplayAccelerator;
    XmPrimitiveClassPart& primitive = graphBarClassRec.primitive_class;
    primitive.border_highlight = XmInheritBorderHighlight;
    primitive.border_unhighlight = XmInheritBorderUnhighlight;
    primitive.translations = XtInheritTranslations;
    made = reinterpret_cast<WidgetClass>(&graphBarClassRec);
    XtInitializeWidgetClass(made);
    layoutTerms = *windowTerms;
    layoutTerms.setValue = setInLayoutTerms;
    layoutTerms.getValue = getInWindowTerms;
    XmeTraitSet(reinterpret_cast<XtPointer>(made), XmQTnavigator, &layoutTerms);
    return made;
}

// The graph's bar answers the scrolled window in its window's terms from now on. The scrolled
// window makes its bars itself: the graph's become of the graph's class, which adds nothing to
// a scroll bar's record or methods.
void speakInWindowTerms(Widget bar, Widget graph)
{
    WidgetClass graphBar = graphBarClass();
    if (!graphBar)
        return;
    bar->core.widget_class = graphBar;
    graphOfBar()[bar] = graph;
    XtAddCallback(bar, XmNdestroyCallback, barDestroyed, nullptr);
}

// Where the view along one axis starts for an item from at, size long, to show whole.
int startShowing(int start, int view, int at, int size)
{
    const int margin = 10;
    if (at < start)
        return at - margin;
    if (at + size > start + view)
        return at + size + margin - view;
    return start;
}

} // namespace

// The scrolled window places the graph at minus its bars' values and keeps its own account of
// where the graph stands, which it hands back to the bars as its geometry changes. The graph
// stands between the two: a value from a bar spanning the whole layout is turned into a place
// in the graph's window before the scrolled window sees it, and the bars are set to span the
// whole layout again after it, and whenever the graph or its clip window moves or changes size.
void WfGraph::takeOverScrollBars()
{
    for (const char* which : {XmNhorizontalScrollBar, XmNverticalScrollBar}) {
        Widget bar = graphScrollBar(_scroller, which);
        if (!bar)
            continue;
        for (const char* reason : scrollReasons) {
            XtCallbackList own = nullptr;
            XtVaGetValues(bar, reason, &own, nullptr);
            std::vector<XtCallbackRec> windows;
            for (; own && own->callback; own++)
                windows.push_back(*own);
            XtRemoveAllCallbacks(bar, const_cast<char*>(reason));
            XtAddCallback(bar, reason, toWindowCallback, this);
            for (const XtCallbackRec& w : windows)
                XtAddCallback(bar, reason, w.callback, w.closure);
            XtAddCallback(bar, reason, scrolledCallback, this);
        }
        speakInWindowTerms(bar, _graph);
    }
    XtAddEventHandler(_graph, StructureNotifyMask, False, geometryChanged, this);
    XtAddEventHandler(XtParent(_graph), StructureNotifyMask, False, geometryChanged, this);
}

void WfGraph::toWindowCallback(Widget bar, XtPointer clientData, XtPointer callData)
{
    XmScrollBarCallbackStruct* cbs = static_cast<XmScrollBarCallbackStruct*>(callData);
    cbs->value = static_cast<WfGraph*>(clientData)->toWindow(bar, cbs->value);
}

void WfGraph::scrolledCallback(Widget, XtPointer clientData, XtPointer)
{
    static_cast<WfGraph*>(clientData)->syncScrollBars();
}

void WfGraph::geometryChanged(Widget, XtPointer clientData, XEvent*, Boolean*)
{
    static_cast<WfGraph*>(clientData)->syncScrollBars();
}

// A bar's value, a place in the layout, as a place in the graph's window, the window moved
// onto it if need be. The move changes the graph's size, which the scrolled window hands on to
// the bars from where it stood: the bar is given its value back for the scrolled window to read.
int WfGraph::toWindow(Widget bar, int value)
{
    bool across = acrossBar(bar);
    Axis a = graphAxis(_graph, across), other = graphAxis(_graph, !across);
    if (!a.windowed() || _movingWindow)
        return value;
    int otherStart = other.origin + other.local;
    int localX = 0, localY = 0;
    Widget clip = XtParent(_graph);
    _movingWindow = true;
    FyGraphWindowOnto(_graph, across ? value : otherStart, across ? otherStart : value,
                      clip->core.width, clip->core.height, &localX, &localY);
    _movingWindow = false;
    spanLayout(bar, graphAxis(_graph, across));
    XtVaSetValues(bar, XmNvalue, value, nullptr);
    return across ? localX : localY;
}

// Where the part shown starts in the whole layout.
void WfGraph::viewStart(int* x, int* y) const
{
    Axis across = graphAxis(_graph, true), down = graphAxis(_graph, false);
    *x = across.origin + across.local;
    *y = down.origin + down.local;
}

// Shows the layout from (x, y) on, moving the bars as a user would.
void WfGraph::scrollTo(int x, int y)
{
    syncScrollBars();
    for (const char* which : {XmNhorizontalScrollBar, XmNverticalScrollBar}) {
        Widget bar = graphScrollBar(_scroller, which);
        if (!bar)
            continue;
        int value = 0, slider = 0, increment = 0, page = 0, minimum = 0, maximum = 0;
        XmScrollBarGetValues(bar, &value, &slider, &increment, &page);
        XtVaGetValues(bar, XmNminimum, &minimum, XmNmaximum, &maximum, nullptr);
        int to = std::clamp(which == XmNhorizontalScrollBar ? x : y, minimum,
                            std::max(minimum, maximum - slider));
        if (to != value)
            XmScrollBarSetValues(bar, to, slider, increment, page, True);
    }
}

void WfGraph::syncScrollBars()
{
    if (!_graph)
        return;
    spanLayout(graphScrollBar(_scroller, XmNhorizontalScrollBar), graphAxis(_graph, true));
    spanLayout(graphScrollBar(_scroller, XmNverticalScrollBar), graphAxis(_graph, false));
}

void WfGraph::reveal(WfNode* node)
{
    if (!node || node->_graph != this || node->_item < 0 || !_graph)
        return;
    Cardinal item = static_cast<Cardinal>(node->_item);
    if (!node->baseWidget())
        buildItems(&item, 1);
    int x = 0, y = 0, width = 0, height = 0;
    if (!FyGraphItemBox(_graph, item, &x, &y, &width, &height))
        return;
    int startX = 0, startY = 0;
    viewStart(&startX, &startY);
    Widget clip = XtParent(_graph);
    scrollTo(startShowing(startX, clip->core.width, x, width),
             startShowing(startY, clip->core.height, y, height));
}
