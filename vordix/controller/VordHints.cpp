// Retrieval hints: what to try when the results are too many or not the right ones, and
// narrowing by the words typed in the hints dialog.
#include "vordix/controller/Vord.h"

#include "vordix/views/IndexView.h"
#include "vordix/views/InfoListView.h"
#include "vordix/views/SearchView.h"
#include "vordix/views/TreeView.h"
#include "vordix/dialogs/VordDialog.h"
#include "platform/wf/WfSharedDialogs.h"

#include <Xm/MessageB.h>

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
    int answer = hintsQuestion()->postAndWait("whichHintsMsg", 1, 1, 1);
    if (answer == WF_DIALOG_OK)
        notRightInfo();
    else if (answer == WF_DIALOG_APPLY)
        tooMuchInfo();
    // Cancel, Escape or a closed window: no hints.
}

// "Too Many" is the second button, not the cancel button: Escape always presses a message
// box's cancel button (which cannot be changed), and Escape must not pick an answer.
WfMessageDialog* Vord::hintsQuestion()
{
    if (!_hintsQuestion) {
        _hintsQuestion.reset(new WfMessageDialog("hintsQuestion", XmDIALOG_QUESTION, 1));
        _hintsQuestion->setButtonLabels("Not Enough", "Cancel", "Too Many");
    }
    return _hintsQuestion.get();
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
