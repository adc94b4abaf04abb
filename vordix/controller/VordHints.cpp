// Retrieval hints: what to try when the results are too many or not the right ones, and
// narrowing by the words typed in the hints dialog.
#include "vordix/controller/Vord.h"

#include "vordix/views/IndexView.h"
#include "vordix/views/InfoListView.h"
#include "vordix/views/SearchView.h"
#include "vordix/views/TreeView.h"
#include "vordix/dialogs/VordDialog.h"
#include "platform/wf/WfSharedDialogs.h"

void Vord::searchHints(WfCallbackObject*, void*, void*)
{
    int n = _infoListView->numResults();
    if (n == 0) {
        notRightInfo();
        return;
    }
    if (n >= 26) {
        tooMuchInfo();
        return;
    }
    WfDialogManager* question = getTheQuestionDialog();
    question->setButtonLabels("Not Enough", "Too Many", nullptr);
    int answer = question->postAndWait("whichHintsMsg");
    // The question dialog is shared: later questions get their usual buttons back.
    question->setButtonLabels(nullptr, nullptr, nullptr);
    if (answer == WF_DIALOG_OK)
        notRightInfo();
    else
        tooMuchInfo();
}

void Vord::tooMuchInfo()
{
    int tab = whichVord();
    int flags = 0;
    if ((tab == VordDeckTabbedDeck::IndexTab && _indexView->selCouldExpand()) ||
        (tab == VordDeckTabbedDeck::TreeTab && _treeView->selCouldExpand()))
        flags |= VordDialog::CanExpand;
    if (tab == VordDeckTabbedDeck::SearchTab && _searchView->fullText())
        flags |= VordDialog::FullText;
    _vordDialog->postWithOpts(VordDialog::TooMuchInfo, tab, flags);
}

void Vord::notRightInfo()
{
    int tab = whichVord();
    int flags = 0;
    if (_infoListView->numResults() == 0)
        flags |= VordDialog::NothingFound;
    SubVord* active = dynamic_cast<SubVord*>(activeVord());
    if (active && !active->hasSelection())
        flags |= VordDialog::NoSelection;
    if ((tab == VordDeckTabbedDeck::IndexTab && _indexView->selHasParent()) ||
        (tab == VordDeckTabbedDeck::TreeTab && _treeView->selHasParent()))
        flags |= VordDialog::HasParent;
    if (tab == VordDeckTabbedDeck::SearchTab && _searchView->fullText())
        flags |= VordDialog::FullText;
    if (tab == VordDeckTabbedDeck::SearchTab && _searchView->useMaxDocs())
        flags |= VordDialog::MaxDocsOn;
    _vordDialog->postWithOpts(VordDialog::NotRightInfo, tab, flags);
}

void Vord::doNarrow(WfCallbackObject*, void*, void* callData)
{
    const char* words = static_cast<const char*>(callData);
    if (!words || !*words)
        return;
    JmStr text(words);
    _infoListView->narrow(text);
}
