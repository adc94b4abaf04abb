// Helpers shared by the tests of the structure tabs: a listener of the results callback, row
// buttons found by name in an outline list, and their looks.
#ifndef TAB_TEST_SUPPORT_H
#define TAB_TEST_SUPPORT_H

#include <X11/IntrinsicP.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jmds/JmStrArray.h"
#include "platform/wf/WfCallbackObject.h"
#include "platform/wf/WfGetResource.h"
#include "vordix/widgets/xList.h"

inline std::vector<std::string> wordsOf(const JmStrArray& a)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < a.length(); i++)
        out.push_back(std::string(a[i]));
    return out;
}

// Every announcement of "sdResultsCallback": the cookies, or a null call data.
class ResultsListener : public WfCallbackObject {
public:
    struct Heard {
        bool null;
        std::vector<std::string> cookies;
    };
    void got(WfCallbackObject*, void*, void* callData)
    {
        JmStrArray* cookies = static_cast<JmStrArray*>(callData);
        heard.push_back(
            {cookies == nullptr, cookies ? wordsOf(*cookies) : std::vector<std::string>()});
    }
    std::vector<Heard> heard;
};

// The row button of that name that the list shows now; null when none.
inline Widget rowButton(xList* list, const char* name)
{
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(list->drawArea(), XmNchildren, &children, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++)
        if (XtIsManaged(children[i]) && !children[i]->core.being_destroyed &&
            std::string(XtName(children[i])) == name)
            return children[i];
    return nullptr;
}

// Names of the row buttons on screen, top to bottom.
inline std::vector<std::string> shownNames(xList* list)
{
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(list->drawArea(), XmNchildren, &children, XmNnumChildren, &n, nullptr);
    std::vector<Widget> rows;
    for (Cardinal i = 0; i < n; i++)
        if (XtIsManaged(children[i]) && !children[i]->core.being_destroyed &&
            std::string(XtName(children[i])) != "arrow")
            rows.push_back(children[i]);
    std::sort(rows.begin(), rows.end(), [](Widget a, Widget b) { return a->core.y < b->core.y; });
    std::vector<std::string> names;
    for (Widget w : rows)
        names.push_back(XtName(w));
    return names;
}

// Gives a row button the keyboard focus; when the button goes, *focusedAtDestroy says whether
// it still held the focus then (the toolkit would move it from a half-destroyed button).
inline bool focusRowButton(Widget w, bool* focusedAtDestroy)
{
    XtAddCallback(
        w, XmNdestroyCallback,
        [](Widget gone, XtPointer data, XtPointer) {
            *static_cast<bool*>(data) = XmGetFocusWidget(gone) == gone;
        },
        focusedAtDestroy);
    return XmProcessTraversal(w, XmTRAVERSE_CURRENT) && XmGetFocusWidget(w) == w;
}

// Whether the row buttons on screen stand one below the other: each at least as far below the
// one above as the tallest of them is high (at least two rows needed).
inline bool rowsStandApart(xList* list)
{
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(list->drawArea(), XmNchildren, &children, XmNnumChildren, &n, nullptr);
    std::vector<Widget> rows;
    int tallest = 0;
    for (Cardinal i = 0; i < n; i++)
        if (XtIsManaged(children[i]) && !children[i]->core.being_destroyed &&
            std::string(XtName(children[i])) != "arrow") {
            rows.push_back(children[i]);
            tallest = std::max(tallest, static_cast<int>(children[i]->core.height));
        }
    std::sort(rows.begin(), rows.end(), [](Widget a, Widget b) { return a->core.y < b->core.y; });
    bool apart = rows.size() >= 2;
    for (size_t i = 1; i < rows.size(); i++)
        apart = apart && rows[i]->core.y - rows[i - 1]->core.y >= tallest;
    return apart;
}

// The names of the row buttons on screen narrower than their label needs (a button handed
// from one row to another keeps the size it had unless it is fitted again).
inline std::vector<std::string> clippedRows(xList* list)
{
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(list->drawArea(), XmNchildren, &children, XmNnumChildren, &n, nullptr);
    std::vector<std::string> clipped;
    for (Cardinal i = 0; i < n; i++) {
        Widget w = children[i];
        if (!XtIsManaged(w) || w->core.being_destroyed || std::string(XtName(w)) == "arrow")
            continue;
        XtWidgetGeometry wanted = {};
        XtQueryGeometry(w, nullptr, &wanted);
        if ((wanted.request_mode & CWWidth) && wanted.width > w->core.width)
            clipped.push_back(XtName(w));
    }
    return clipped;
}

inline Pixel backgroundOf(Widget w)
{
    Pixel p = 0;
    XtVaGetValues(w, XmNbackground, &p, nullptr);
    return p;
}

inline std::string labelOf(Widget w)
{
    XmString s = nullptr;
    XtVaGetValues(w, XmNlabelString, &s, nullptr);
    char* text = static_cast<char*>(
        XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::string out = text ? text : "";
    XtFree(text);
    XmStringFree(s);
    return out;
}

inline Pixel namedPixel(Widget w, const char* name, const char* cls, const char* fallback)
{
    return static_cast<Pixel>(WfGetResource(w, name, cls, "Pixel", fallback));
}

#endif
