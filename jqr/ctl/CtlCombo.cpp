// Option menus: items with item data, the current entry and choice reports.
#include "jqr/ctl/CtlCombo.h"

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <Xm/MenuShell.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>

#include "jqr/mgr/Mgr.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"

namespace {

// Motif passes the chosen item as the calling widget and the control as client data, so one
// procedure serves the items of every option menu.
void _CTLcomboChoose(Widget item, XtPointer clientData, XtPointer)
{
    static_cast<CtlCombo*>(clientData)->_chosen(item);
}

} // namespace

CtlCombo::CtlCombo(const char* name, Pg* pg, Mgr* container)
    : Ctl(pg), pulldown(nullptr), itemCount(0)
{
    Widget parent = container ? container->inqWidget() : nullptr;
    // Without a container widget nothing is built and pulldown stays null, which addItem and the
    // destructor test for.
    if (!parent)
        return;
    pulldown = XmCreatePulldownMenu(parent, (char*)"combo_menu", nullptr, 0);
    Arg args[1];
    // The option menu takes its pane at creation, so the pulldown has to exist first.
    XtSetArg(args[0], XmNsubMenuId, pulldown);
    Widget option = XmCreateOptionMenu(parent, (char*)name, args, 1);
    // The option menu's own title label is hidden, leaving only the button that shows the current
    // entry.
    XtUnmanageChild(XmOptionLabelGadget(option));
    XtManageChild(option);
    setWidget(option);
    container->registerChild(this);
}

CtlCombo::~CtlCombo()
{
    itemWidgets.clear();
    itemCount = 0;
    if (pulldown) {
        // Motif shares a menu shell among the pulldowns of one parent: it goes with the last.
        Widget menuShell = XtParent(pulldown);
        // One child means this pulldown is the shell's last, so destroying the shell takes the
        // pulldown with it.
        bool last =
            XmIsMenuShell(menuShell) && ((CompositeWidget)menuShell)->composite.num_children == 1;
        XtDestroyWidget(last ? menuShell : pulldown);
    }
    pulldown = nullptr;
}

void CtlCombo::addItem(const char* label, void* itemData)
{
    if (!pulldown)
        return;
    XmString text = _WINxmString(label);
    Widget item = XtVaCreateManagedWidget("combo_item", xmPushButtonGadgetClass, pulldown,
                                          XmNlabelString, text, XmNuserData, itemData, nullptr);
    // Motif keeps its own copy of the label, so the string is released here.
    XmStringFree(text);
    XtAddCallback(item, XmNactivateCallback, _CTLcomboChoose, this);
    itemWidgets.push_back(item);
    itemCount = (int)itemWidgets.size();
}

void CtlCombo::addItem(int message, void* itemData)
{
    addItem(pg->lookupString(message, 0), itemData);
}

void CtlCombo::setOption(int index)
{
    // Motif names the current entry by widget, not by number, so itemWidgets translates the index;
    // others are ignored.
    if (widget && index >= 0 && index < itemCount)
        XtVaSetValues(widget, XmNmenuHistory, itemWidgets[index], nullptr);
}

void CtlCombo::reset()
{
    for (Widget item : itemWidgets)
        XtDestroyWidget(item);
    // The widgets are gone for callers from here on, so their pointers must not stay indexable.
    // The pulldown remains and takes new items.
    itemWidgets.clear();
    itemCount = 0;
}

char* CtlCombo::getCurrentString()
{
    return widget ? _labelText(XmOptionButtonGadget(widget), XmNlabelString) : nullptr;
}

char* CtlCombo::getItemString(int index)
{
    if (index < 0 || index >= itemCount)
        return nullptr;
    return _labelText(itemWidgets[index], XmNlabelString);
}

void CtlCombo::addCallback(int kind, CtlCallback fn, void* data)
{
    if (kind != 0)
        return;
    // Only the pair is stored: addItem already connected each item, so functions may be set before
    // or after the items, and a later one replaces the earlier.
    chooseCallback.fn = fn;
    chooseCallback.data = data;
}

void CtlCombo::_chosen(Widget item)
{
    void* itemData = nullptr;
    XtVaGetValues(item, XmNuserData, &itemData, nullptr);
    char* text = _labelText(item, XmNlabelString);
    // The text lies in the shared label buffer, so the function must copy it before another label
    // query overwrites it.
    _call(chooseCallback, text, itemData);
}
