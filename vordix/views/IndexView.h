// The index tab: the index model as an outline of terms and subterms. Typing selects the
// best-matching term, Up and Down move the selection, activating a term retrieves the cookies
// of it and its direct subterms through the results callback.
#ifndef VORDIX_INDEX_VIEW_H
#define VORDIX_INDEX_VIEW_H

#include <X11/Intrinsic.h>

#include "vordix/models/IndexModel.h"
#include "vordix/models/IndexRow.h"
#include "vordix/models/IndexRowArray.h"
#include "vordix/views/IndexViewUI.h"

// Gives the widget tree of IndexViewUI its behaviour by overriding the empty button handlers and
// declaring selection, highlighting and retrieval over the rows of an IndexModel. One selected row
// is kept apart from the array of highlighted rows, so the two states can differ. The private
// static members have the signatures of list, Xt callback and action procedures; they run without
// a this pointer, and the row callbacks get their row as an untyped pointer.
class IndexView : public IndexViewUI {
public:
    IndexView(const char* name, Widget parent);
    ~IndexView() override;

    const char* className() override;

    int hasSelection() override;
    void selExpandAll() override;
    void selExpand() override;
    void selCollapse() override;
    void selRetrieveDocs() override;
    void selRetrieveAllSubdocs() override;
    void selSearchUnder() override;
    JmStrArray lastEvent() override;
    // Selects and retrieves the term whose id is the event's first word.
    void redoEvent(HistoryEvent* event) override;
    VordState* curState() override;

    // IndexViewUI's static callbacks call these two virtually, so the buttons wired up in its
    // create reach this class without being registered again.
    void collapseAllCB(Widget w, XtPointer callData) override;
    void expandAllCB(Widget w, XtPointer callData) override;

    void openIndex(char* path);
    void clearSelection();
    void clearHighlight();
    void highlightByID(JmStr id);
    void drawState();
    int selCouldExpand();
    int selHasParent();
    // redoEvent looks for the term's id in the first word, so an event meant for replay has to
    // carry it there.
    JmStrArray makeEvent(JmStr id);
    JmStrArray makeEvent(IndexRow* row);
    // Hands out the view's own pointer, not a copy, so a change made through it changes the model
    // this view holds.
    IndexModel* model() const { return _model; }

    // Key actions of the finder's text field.
    void indexUp();
    void indexDown();
    void expandAll();
    void collapseAll();

protected:
    void newFindCB(WfCallbackObject* finder, void* clientData, void* callData);
    void findPrefix(const char* text);
    void buildIndexView();
    void deleteRows();
    void drawRowState(IndexRow* row);
    int shouldHighlight(IndexRow* row);
    int isActive(int i);
    void selectRow(IndexRow* row);
    void doAction(IndexRow* row);
    void doRowRetrieve(IndexRow* row);
    void highlightRow(int i);
    IndexRow* rowOf(IndexConcept* concept) const;
    IndexRow* parentRow(IndexRow* row) const;

    IndexModel* _model;
    IndexRowArray _indexRows;
    IndexRow* _selectedRow;
    IndexRowArray _highlightRows;
    int _highlightAnnotation;

    // Static, so one set of colours serves all index views and a change made for one shows in the
    // others.
    static Pixel _normalBG;
    static Pixel _highlightBG;
    static Pixel _selectBG;
    static const char* const _finderTranslationTable;
    static XtActionsRec _indexActions[];

private:
    void setUp();
    void setHighlightInfo();
    void showTermHelp(IndexRow* row);

    static Widget iconRenderCB(Widget parent, int index, void* row);
    static Widget textRenderCB(Widget parent, int index, void* row);
    static std::string labelCB(int index, void* row);
    static void destroyCB(Widget w, int index, void* row);
    static int reuseTextCB(Widget w, int index, void* row, void* oldRow);
    static XmString rowLabel(IndexConcept* concept);
    static void indexActionCB(Widget w, XtPointer row, XtPointer callData);
    static void termEnterCB(Widget w, int index, void* row);
    static void termLeaveCB(Widget w, int index, void* row);
    static void openRowCB(int index, void* row);
    static void closeRowCB(int index, void* row);
    // Xt passes an action procedure the widget and the event but no client data, unlike
    // indexActionCB, which is handed its row.
    static void indexUpAction(Widget w, XEvent* event, String* params, Cardinal* numParams);
    static void indexDownAction(Widget w, XEvent* event, String* params, Cardinal* numParams);
    static void indexSelectAction(Widget w, XEvent* event, String* params, Cardinal* numParams);
};

#endif
