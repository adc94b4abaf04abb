// The query-history dialog: one line per recorded event, oldest first; a click on a line
// announces historyNumCallback with the line's index and closes the dialog.
#ifndef VORDIX_HISTORY_DIALOG_H
#define VORDIX_HISTORY_DIALOG_H

#include <string>

#include "jmds/JmStr.h"
#include "platform/wf/WfGenericDialog.h"

class HistoryModel;
class xList;

class HistoryDialog : public WfGenericDialog {
public:
    // Call data: the chosen event's index itself (read it back with chosenIndex).
    static const char* const historyNumCallback;
    static int chosenIndex(void* callData)
    {
        return static_cast<int>(reinterpret_cast<long>(callData));
    }

    explicit HistoryDialog(const char* name);
    ~HistoryDialog() override;

    const char* className() override;
    Widget createDialog(Widget parent) override;

    HistoryModel* history() const { return _history; }
    // The list of the dialog; null until the dialog is first posted.
    xList* historyList() const { return _list; }
    // Shows the history, blocking the rest of the application, and returns when the dialog
    // has gone (closed, or a line was chosen).
    void myPost();

private:
    static Widget iconRenderCB(Widget parent, int row, void* data);
    static Widget textRenderCB(Widget parent, int row, void* data);
    static std::string labelCB(int row, void* data);
    static int reuseTextCB(Widget w, int row, void* data, void* oldData);
    static JmStr rowName(int row);
    static void destroyCB(Widget w, int row, void* data);
    static void clickCB(Widget w, XtPointer clientData, XtPointer callData);

    xList* _list;
    HistoryModel* _history;
};

#endif
