// The cross-reference frame: one tab per non-empty list of its model, the chosen list's
// entries as rows. A click on a row announces xrefEventCallback with the row's event; the
// dialog's Close button announces xrefCloseCallback.
#ifndef VORDIX_XREF_FRAME_H
#define VORDIX_XREF_FRAME_H

#include <string>

#include "vordix/dialogs/XrefFrameUI.h"
#include "jmds/JmStr.h"

class HistoryArray;
class HistoryEvent;
class WfDialogManager;
class XrefModel;

class XrefFrame : public XrefFrameUI {
public:
    // Call data: a HistoryEvent* with a copy of the row's event, valid during the call (a
    // handler may refill the model).
    static const char* const xrefEventCallback;
    // No call data.
    static const char* const closeCallback;

    XrefFrame(const char* name, Widget parent);
    ~XrefFrame() override;

    const char* className() override;
    virtual void setParent(WfDialogManager* dialog);
    virtual void apply(Widget w, void* callData);
    virtual void cancel(Widget w, void* callData);
    virtual void ok(Widget w, void* callData);

    XrefModel* model() const { return _model; }
    // Shows the model afresh, from its first non-empty list.
    void refresh();

    WfTabPanel* tabs() const { return _xrefTabs; }
    xList* list() const { return _xrefList; }
    Widget noItemsLabel() const { return _noItemsLabel; }

private:
    void tabCB(WfCallbackObject* sender, void* clientData, void* callData);
    void showXrefArray();

    static Widget iconRender(Widget parent, int row, void* data);
    static Widget textRender(Widget parent, int row, void* data);
    static std::string label(int row, void* data);
    static int reuseText(Widget w, int row, void* data, void* oldData);
    HistoryEvent* rowEvent(int row) const;
    static JmStr rowName(int row);
    static void destroy(Widget w, int row, void* data);
    static void clickCB(Widget w, XtPointer clientData, XtPointer callData);

    XrefModel* _model;
    HistoryArray* _current;
    Widget _noItemsLabel;
    WfDialogManager* _parent;
};

#endif
