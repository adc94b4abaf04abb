// The results pane: orders the found locations, shows one row per location, opens a
// location when its row is clicked, and narrows the results by new words.
#ifndef VORDIX_INFO_LIST_VIEW_H
#define VORDIX_INFO_LIST_VIEW_H

#include <string>

#include "vordix/views/InfoListViewUI.h"
#include "locations/framework/InfoLoc.h"

// The class holds only pointers to these types, so code that looks inside what hierarchy() or
// narrowDialog() returns has to include their definitions itself.
class HierLoc;
class NarrowDialog;
class QueryParser;

// Adds the results and their order to the widgets that InfoListViewUI builds. The button and menu
// slots are overridden here, so the static callbacks of the base reach this class through virtual
// calls.
class InfoListView : public InfoListViewUI {
public:
    enum SortType { byRelevance = 0, byType = 1 };

    // Named callbacks fired on the pane, without data except the narrowing's InfoLocArray*.
    static const char* const searchHintsCallback;
    static const char* const historyCallback;
    static const char* const echoResultsCallback;
    static const char* const narrowResultsCallback;

    InfoListView(const char* name, Widget parent);
    explicit InfoListView(const char* name);
    ~InfoListView() override;
    const char* className() override;

    // Zero here and the empty bodies below keep the pane out of the selection commands: it never
    // reports a selection to act on.
    int hasSelection() override { return 0; }
    void selExpandAll() override { }
    void selExpand() override { }
    void selCollapse() override { }
    void selRetrieveDocs() override { }
    void selRetrieveAllSubdocs() override { }
    void selSearchUnder() override { }
    JmStrArray lastEvent() override;
    void redoEvent(HistoryEvent* event) override;
    // A caller has to be ready for null, since the pane offers no state.
    VordState* curState() override { return nullptr; }

    void hintsCB(Widget w, void* clientData) override;
    void historyCB(Widget w, void* clientData) override;
    void narrowCB(Widget w, void* clientData) override;
    void resultEchoCB(Widget w, void* clientData) override;
    void sortByHitsCB(Widget w, void* clientData) override;
    void sortByTypeCB(Widget w, void* clientData) override;

    // These hooks have no effect unless a subclass overrides them.
    virtual void saveScrollState() { }
    virtual void restoreScrollState() { }
    virtual void desensitize() { }
    virtual void resensitize() { }
    virtual void makeSmall() { }
    virtual void makeNormal() { }

    // Takes over the locations of locs; byHits labels the order as by hit count.
    void showLocs(InfoLocArray& locs, unsigned char byHits);
    void clear();
    // Stores the flag and nothing more; rows already on show are not redrawn by this call.
    void setCheckAvail(unsigned char on) { _checkAvail = on; }
    void narrow(JmStr& words);
    int numResults() const { return _numResults; }
    // Hands out the pane's own array, not a copy: a change made through the reference changes what
    // the pane holds, and _numResults does not follow it.
    InfoLocArray& curResults() { return _curResults; }
    HierLoc* hierarchy() const { return _hierarchy; }
    xList* resultList() const { return _ilvResultList; }
    NarrowDialog* narrowDialog() const { return _narrowDialog; }

private:
    void runNarrowDialog();
    void resort();
    HierLoc* sortByRelevance();
    HierLoc* sortByType();
    void showHierarchy();
    int addHierarchy(HierLoc* node);
    // Has the sources check the availability of the first rows together.
    void checkFirstRows(HierLoc* node);
    void showResultInfo(int n);
    void freeHierarchy(HierLoc* node);
    void deleteResults();
    void setLabel(const JmStr& text);
    Widget makeRowButton(Widget parent, const char* stem, HierLoc* node);

    // The row functions are static and have no this, so the object they work on has to come in
    // through their arguments.
    static HierLoc* rebindRowButton(Widget b, const char* stem, void* clientData, void* oldData);
    static void showIcon(Widget b, HierLoc* node);
    void showText(Widget b, HierLoc* node);
    static Widget iconRender(Widget drawArea, int row, void* clientData);
    static Widget textRender(Widget drawArea, int row, void* clientData);
    static std::string label(int row, void* clientData);
    static int reuseIcon(Widget w, int row, void* clientData, void* oldData);
    static int reuseText(Widget w, int row, void* clientData, void* oldData);
    static void destroy(Widget w, int row, void* clientData);
    static void itemEnterCB(Widget w, int row, void* clientData);
    static void itemLeaveCB(Widget w, int row, void* clientData);
    static void refClickedCB(Widget w, XtPointer clientData, XtPointer callData);
    // Has the signature of an Xt timeout procedure, so it can be given to XtAppAddTimeOut.
    static void endLaunchBusy(XtPointer clientData, XtIntervalId* id);

    // The initial values stand here so that both constructors start alike, with no results,
    // relevance order and availability checks off.
    int _numResults = 0;
    InfoLocArray _curResults;
    // Null at first, so a caller of hierarchy() has to test it.
    HierLoc* _hierarchy = nullptr;
    SortType _sortType = byRelevance;
    Pixel _unavailableColor = 0;
    Pixel _rowForeground = 0;
    NarrowDialog* _narrowDialog = nullptr;
    JmStr _lastNarrowWords;
    unsigned char _checkAvail = 0;
    QueryParser* _parser = nullptr;
};

#endif
