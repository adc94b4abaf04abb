/*
 * Fills the release list and turns the selection back into an index. List positions and the order
 * of the releases given to setupList correspond one to one, which is what selectedOS relies on.
 */
#include "vordix/dialogs/OsFrame.h"

#include <cstring>

#include <Xm/List.h>

#include "vordix/widgets/WfUnimplemented.h"

OsFrame::OsFrame(const char* name, Widget parent) : OsFrameUI(name, parent), _parentDialog(nullptr)
{
}

OsFrame::OsFrame(const char* name) : OsFrameUI(name), _parentDialog(nullptr)
{
}

OsFrame::~OsFrame() = default;

const char* OsFrame::className()
{
    return "OsFrame";
}

// A double click picks no more than a single click does.
void OsFrame::osListClick(Widget, XtPointer)
{
}

void OsFrame::setParent(WfDialogManager* dialog)
{
    _parentDialog = dialog;
}

void OsFrame::setupList(JmStrArray& releases, JmStr current)
{
    int count = 0;
    XtVaGetValues(_osList, XmNitemCount, &count, nullptr);
    if (count > 0)
        XmListDeleteAllItems(_osList);
    for (unsigned int i = 0; i < releases.length(); i++) {
        XmString item = XmStringCreateLocalized(releases[i]);
        // Position 0 means the end of the list, so the items keep the order of the releases.
        XmListAddItemUnselected(_osList, item, 0);
        XmStringFree(item);
        // Motif counts positions from 1, so release 2 is selected as position 3; False keeps the
        // selection from running callbacks.
        if (!std::strcmp(releases[i], current))
            XmListSelectPos(_osList, static_cast<int>(i) + 1, False);
    }
}

int OsFrame::selectedOS()
{
    int* positions = nullptr;
    int count = 0;
    if (!XmListGetSelectedPos(_osList, &positions, &count))
        return -1;
    int index = count > 0 ? positions[0] - 1 : -1;
    // Motif allocates the positions only when it reports a selection, and the caller frees them.
    XtFree(reinterpret_cast<char*>(positions));
    return index;
}

void OsFrame::apply(Widget, XtPointer)
{
    WfUnimplemented(nullptr, "OsFrame::apply");
}

void OsFrame::cancel(Widget, XtPointer)
{
}

void OsFrame::ok(Widget, XtPointer)
{
}
