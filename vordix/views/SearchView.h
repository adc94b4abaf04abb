// The search tab: one query across every picked source of the registry. The user picks
// sources and their sub-types in the source list, may limit the documents per source and may
// search titles only; the tab asks each picked manager in registry order while the interrupt
// dialog offers Cancel, and announces what they found through the results callback.
#ifndef VORDIX_SEARCH_VIEW_H
#define VORDIX_SEARCH_VIEW_H

#include <X11/Intrinsic.h>

#include <memory>
#include <string>
#include <vector>

#include "locations/framework/InfoLoc.h"
#include "jmds/JmIntArray.h"
#include "vordix/models/JmIntIntArray.h"
#include "jmds/JmStr.h"
#include "vordix/models/SearchTypeRow.h"
#include "vordix/views/SearchViewUI.h"

class InfoLocMgr;
class InfoTypeMgr;
class QueryNode;
class QueryParser;
class SearchState;

class SearchView : public SearchViewUI {
public:
    SearchView(const char* name, Widget parent);
    ~SearchView() override;

    const char* className() override;

    int hasSelection() override { return 0; }
    void selExpandAll() override { }
    void selExpand() override { }
    void selCollapse() override { }
    void selRetrieveDocs() override { }
    void selRetrieveAllSubdocs() override { }
    void selSearchUnder() override { }
    // The keyword box's text, as the one word of a history entry.
    JmStrArray lastEvent() override;
    // Puts the entry's settings back (when it has them) and searches its first word again.
    void redoEvent(HistoryEvent* event) override;
    // A new SearchState of the current settings; the caller owns it.
    VordState* curState() override;

    void maxDocs10(Widget w, XtPointer callData) override;
    void maxDocs100(Widget w, XtPointer callData) override;
    void maxDocs25(Widget w, XtPointer callData) override;
    void maxDocs250(Widget w, XtPointer callData) override;
    void maxDocs50(Widget w, XtPointer callData) override;
    void maxDocs500(Widget w, XtPointer callData) override;
    void maxDocsToggleCB(Widget w, XtPointer callData) override;
    void searchButtonCB(Widget w, XtPointer callData) override;
    void searchCB(Widget w, XtPointer callData) override;
    void titlesOnlyToggleCB(Widget w, XtPointer callData) override;

    // The registry whose managers are the sources. The source rows are built by the next
    // setupContentTypes; until then a state text given to setCurState is kept, not applied.
    void setInfoMgr(InfoTypeMgr* mgr);
    // Builds the source rows when a registry arrived since, then applies the kept state text.
    void setupContentTypes();
    void showContentTypes();
    void doSearch(char* text);
    void sourceToggle(SearchTypeRow* row, int on);
    // Brings the option widgets and the source rows in line with the settings.
    void synchronizeToggles();
    void fullTextToggle(int on);
    void setMaxDocs(int n);
    void maxDocsToggle(int on);
    unsigned char fullText() const { return _fullText; }
    unsigned char useMaxDocs() const { return _useMaxDocs; }
    int maxDocs() const { return _maxDocs; }

    // The settings as one line: "TitlesOnly;", "MaxDocs=n;", then per manager its type,
    // "!" before it when off, and ":id" or ":!id" per sub-type, managers separated by ";".
    JmStr curStateRep();
    // Reads such a line; sources and sub-types it does not name keep their flags.
    void setCurState(JmStr& text);
    void setState(SearchState* state);

private:
    // A missing flag (rows never built for this registry) counts as off.
    int sourceOn(int type) const;
    int subtypeOn(int type, int subtype) const;
    void addSourceRows(int type, InfoLocMgr* mgr);
    SearchTypeRow* newRow(int type, int subtype);
    void dropRows();
    void collectSubsets(int type, InfoLocMgr* mgr, JmStrArray& subsets) const;
    void searchSources(QueryNode* query, InfoLocArray& results);
    JmStr keywordText() const;
    Widget makeRowToggle(Widget parent, SearchTypeRow* row);
    JmStr rowLabel(SearchTypeRow* row);
    Widget makeRowIcon(Widget parent, SearchTypeRow* row);
    void applyStateItem(const JmStr& item);
    void applySourceItem(const JmStr& item);
    int findSource(const JmStr& typeStr) const;
    int findSubtype(int type, const JmStr& id) const;

    static Widget iconRenderCB(Widget parent, int index, void* row);
    static Widget textRenderCB(Widget parent, int index, void* row);
    static std::string labelCB(int index, void* row);
    static void destroyCB(Widget w, int index, void* row);
    static void typeEnterCB(Widget w, int index, void* row);
    static void typeLeaveCB(Widget w, int index, void* row);
    static void sourceToggleCB(Widget w, XtPointer row, XtPointer callData);
    static void cancelCB(void* view);

    InfoTypeMgr* _infoMgr;
    JmIntArray _sourceToggles;
    JmIntIntArray _subToggles;
    unsigned char _fullText;
    unsigned char _useMaxDocs;
    int _maxDocs;
    unsigned char _typesPending;
    JmStr _pendingState;
    InfoLocMgr* _searchMgr;
    unsigned char _stopSearch;
    QueryParser* _parser;
    // The records of the rows the list shows; the list only points at them.
    std::vector<std::unique_ptr<SearchTypeRow>> _rows;
};

#endif
