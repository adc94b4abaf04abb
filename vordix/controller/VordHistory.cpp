// The query history: every results announcement is recorded, and a recorded query runs again
// in its tab.
#include "vordix/controller/Vord.h"

#include <cstring>

#include "vordix/dialogs/HistoryDialog.h"
#include "vordix/models/HistoryEvent.h"
#include "vordix/models/HistoryModel.h"
#include "vordix/models/SettingsHold.h"
#include "vordix/views/InfoListView.h"
#include "vordix/controller/SubVord.h"
#include "platform/wf/WfSharedDialogs.h"

void Vord::addHistory(SubVord* view, int number)
{
    HistoryEvent::EventType kind = historyKind(view);
    if (kind == HistoryEvent::NoEvent)
        return;
    JmStrArray words = view->lastEvent();
    if (kind == HistoryEvent::HowToEvent && words.length() >= 2 &&
        (!std::strcmp(words[0], "No verb") || !std::strcmp(words[1], "No noun")))
        return;
    _historyDialog->history()->add(HistoryEvent(kind, words, number, view->curState()));
}

HistoryEvent::EventType Vord::historyKind(const SubVord* view) const
{
    if (view == _infoListView)
        return HistoryEvent::NarrowEvent;
    int tab = _vordDeck->tabOf(view);
    return tab < 0 ? HistoryEvent::NoEvent : static_cast<HistoryEvent::EventType>(tab + 1);
}

SubVord* Vord::vordOfKind(int kind) const
{
    return kind >= HistoryEvent::HowToEvent && kind <= HistoryEvent::SearchEvent
               ? _subVords[kind - HistoryEvent::HowToEvent]
               : nullptr;
}

void Vord::redoInTab(HistoryEvent* event)
{
    SubVord* view = vordOfKind(event->kind());
    if (!view)
        return;
    _vordDeck->switchTo(view);
    view->redoEvent(event);
}

void Vord::historyDialog(WfCallbackObject*, void*, void*)
{
    _historyDialog->myPost();
}

void Vord::doHistoryNum(WfCallbackObject*, void*, void* callData)
{
    doHistoryNum(HistoryDialog::chosenIndex(callData));
}

void Vord::doHistoryNum(int index)
{
    // A copy: running the event again records a new one, and the history may move.
    HistoryEvent event = _historyDialog->history()->event(index);
    if (event.kind() == HistoryEvent::NarrowEvent)
        redoNarrow(index);
    else
        redoInTab(&event);
}

void Vord::redoNarrow(int index)
{
    // The questions wait in the event loop; the history read after them stays as it was.
    SettingsHold hold;
    HistoryModel* history = _historyDialog->history();
    int i = index;
    while (i >= 0 && history->event(i).kind() == HistoryEvent::NarrowEvent)
        i--;
    if (i < 0) {
        getTheErrorDialog()->postBlocked("firstNarrowErr");
        return;
    }
    if (index - i < 2) {
        if (history->event(i).kind() == HistoryEvent::SearchEvent &&
            getTheQuestionDialog()->postAndWait("searchNarrowWarn") != WF_DIALOG_OK)
            return;
    } else if (getTheQuestionDialog()->postAndWait("longNarrowWarn") != WF_DIALOG_OK) {
        return;
    }
    // The base query's re-run records new events: the narrowing words are taken first.
    JmStrArray words;
    for (int j = i + 1; j <= index; j++)
        words.append(history->event(j).words().length() > 0 ? history->event(j).words()[0]
                                                            : JmStr());
    doHistoryNum(i);
    for (unsigned int j = 0; j < words.length(); j++)
        _infoListView->narrow(words[j]);
}
