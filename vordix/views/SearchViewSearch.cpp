// The search itself: parsing, asking each picked source in turn under the interrupt dialog,
// and announcing the joined results.
#include "vordix/views/SearchView.h"

#include <Xm/TextF.h>

#include <cstring>

#include "locations/framework/InfoLocMgr.h"
#include "locations/framework/InfoTypeMgr.h"
#include "locations/framework/QueryParser.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"
#include "vordix/models/SettingsHold.h"

namespace {

// A search that ends sooner shows no working dialog (it would only flash, unpainted).
const int workingDialogDelayMs = 400;

bool isBlank(const char* text)
{
    return !text || text[std::strspn(text, " \t\n")] == '\0';
}

void deleteLocations(InfoLocArray& locs)
{
    for (unsigned int i = 0; i < locs.length(); i++)
        delete locs[i];
    locs.removeAll();
}

} // namespace

void SearchView::searchButtonCB(Widget, XtPointer)
{
    char* text = XmTextFieldGetString(_svKeywordBox);
    doSearch(text);
    XtFree(text);
}

void SearchView::searchCB(Widget w, XtPointer)
{
    char* text = XmTextFieldGetString(w);
    doSearch(text);
    XtFree(text);
}

void SearchView::doSearch(char* text)
{
    if (isBlank(text)) {
        getTheErrorDialog()->postBlocked("enterWordsErr");
        return;
    }
    JmStr error;
    QueryNode* query = _parser->parse(JmStr(text), error);
    if (!query) {
        JmStr message =
            "Error processing your query:\n" | error | "\nPlease see Help on Search for more help.";
        getTheErrorDialog()->postBlocked(message);
        return;
    }
    theApplication->busy(nullptr, nullptr);
    // A source's search runs the event loop while it waits: the managers and what they found
    // stay until the results are handed on.
    SettingsHold hold;
    InfoLocArray results;
    searchSources(query, results);
    if (!_fullText) {
        // Titles-only results carry no hit counts.
        for (unsigned int i = 0; i < results.length(); i++)
            results[i]->setNumHits(0);
    }
    getTheInterruptDialog()->unpost();
    _searchMgr = nullptr;
    // A cancelled search reports nothing, and what it found so far is nobody's to keep.
    if (_stopSearch)
        deleteLocations(results);
    else
        callCallbacks(resultsCallback, &results);
    QueryParser::freeQueryNodes(query);
    theApplication->notBusy();
}

void SearchView::searchSources(QueryNode* query, InfoLocArray& results)
{
    const char* start = WfGetResource("startSearchMsg", "znvord");
    JmStr startText(start ? start : "");
    _stopSearch = 0;
    int limit = _useMaxDocs ? _maxDocs : -1;
    int flags = _fullText ? InfoLocMgr::SEARCH_FULLTEXT : InfoLocMgr::SEARCH_TITLES;
    JmStrArray subsets;
    int n = _infoMgr ? _infoMgr->numTypes() : 0;
    // Sources that wait for outside programs start them now, to run while others search.
    for (int i = 0; i < n; i++) {
        InfoLocMgr* mgr = _infoMgr->type(i);
        if (mgr->searchable() && sourceOn(i))
            mgr->prepareSearch(query);
    }
    for (int i = 0; i < n && !_stopSearch; i++) {
        InfoLocMgr* mgr = _infoMgr->type(i);
        if (!mgr->searchable() || !sourceOn(i))
            continue;
        collectSubsets(i, mgr, subsets);
        mgr->cancelSearch(0);
        _searchMgr = mgr;
        JmStr message = startText | " " | mgr->desc() | "s";
        getTheInterruptDialog()->postAfter(workingDialogDelayMs, message, cancelCB, this);
        InfoLocArray* found = mgr->search(query, subsets, flags, limit);
        _searchMgr = nullptr;
        mgr->cancelSearch(0);
        if (found) {
            results.append(*found);
            delete found;
        }
    }
}

void SearchView::collectSubsets(int type, InfoLocMgr* mgr, JmStrArray& subsets) const
{
    subsets.removeAll();
    JmStrArray& ids = mgr->subsetIDs();
    for (unsigned int j = 0; j < ids.length(); j++)
        if (subtypeOn(type, static_cast<int>(j)))
            subsets.append(ids[j]);
}

void SearchView::cancelCB(void* data)
{
    SearchView* view = static_cast<SearchView*>(data);
    if (view->_searchMgr)
        view->_searchMgr->cancelSearch(1);
    view->_stopSearch = 1;
}
