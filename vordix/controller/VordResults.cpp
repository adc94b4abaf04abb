// What the controller does with the results the tabs and the results list announce, and
// with their messages.
#include "vordix/controller/Vord.h"

#include "vordix/views/HowToView.h"
#include "vordix/views/IndexView.h"
#include "vordix/views/InfoListView.h"
#include "locations/framework/InfoLoc.h"
#include "locations/framework/InfoLocDB.h"
#include "vordix/views/MsgInfo.h"
#include "vordix/views/SearchView.h"
#include "vordix/views/TreeView.h"
#include "vordix/views/VordInstantHelp.h"

void Vord::doSearchResults(WfCallbackObject*, void* clientData, void* callData)
{
    SubVord* from = static_cast<SubVord*>(clientData);
    _searchResults = from == _infoListView || from == _searchView;
    if (from != _howToView)
        _howToView->clearSelection();
    if (from != _indexView)
        _indexView->clearSelection();
    if (from != _treeView)
        _treeView->clearSelection();
    if (!callData)
        _infoListView->clear();
    else if (_searchResults)
        _infoListView->showLocs(*static_cast<InfoLocArray*>(callData), 1);
    else
        showInfo(*static_cast<JmStrArray*>(callData));
    // An open cross-reference follows the results shown, so that neither it nor the
    // highlights speak of results that are gone.
    if (_xrefPosted)
        setupEcho();
    addHistory(from, _infoListView->numResults());
}

void Vord::clearResults()
{
    // The choices that led to the results go with them, so that no tab shows a choice
    // whose results are gone.
    _howToView->clearSelection();
    _indexView->clearSelection();
    _treeView->clearSelection();
    _infoListView->clear();
}

void Vord::showInfo(JmStrArray& cookies)
{
    InfoLocArray locs;
    for (unsigned int i = 0; _db && i < cookies.length(); i++)
        if (InfoLoc* loc = _db->find(cookies[i]))
            locs.append(loc);
    _infoListView->showLocs(locs, 0);
}

void Vord::buildPointers(InfoLocArray* locs)
{
    for (unsigned int i = 0; i < locs->length(); i++) {
        InfoLoc* loc = (*locs)[i];
        if (!loc || loc->pointers())
            continue;
        JmStrArray* pointers = new JmStrArray;
        InfoLocArray containers;
        loc->getContainers(containers);
        for (unsigned int c = 0; c < containers.length(); c++) {
            if (const JmStrArray* theirs = containers[c]->pointers())
                for (unsigned int p = 0; p < theirs->length(); p++)
                    pointers->append((*theirs)[p]);
            delete containers[c];
        }
        loc->setPointers(pointers);
    }
}

void Vord::doMessage(WfCallbackObject*, void*, void* callData)
{
    const MsgInfo* info = static_cast<const MsgInfo*>(callData);
    if (info->clear)
        _vordHelp->clear(info->transient);
    else
        _vordHelp->showText(info->text, info->transient, info->type);
}
