// One recorded query: the kind of tab that made it, the tab's words for it, the number of
// results it showed and the tab's settings at the time. The same record carries the rows of
// the cross-reference dialog.
#ifndef VORDIX_HISTORY_EVENT_H
#define VORDIX_HISTORY_EVENT_H

#include <memory>

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"

class VordState;

class HistoryEvent {
public:
    enum EventType {
        NoEvent = 0,
        HowToEvent = 1,
        IndexEvent = 2,
        TreeEvent = 3,
        SearchEvent = 4,
        NarrowEvent = 5
    };

    HistoryEvent();
    // The words are copied. The event takes the state over: every copy of the event shares
    // it, and the last copy to go deletes it.
    HistoryEvent(EventType kind, const JmStrArray& words, int number, VordState* state);

    EventType kind() const { return _kind; }
    const JmStrArray& words() const { return _words; }
    int number() const { return _number; }
    VordState* state() const { return _state.get(); }

    // The words joined with "/", without the id that leads index and tree words.
    JmStr fullPathDesc() const;
    // The line shown for the event; with heading set, "[number] " and the kind's label first.
    JmStr description(unsigned char heading) const;
    // Byte order of the two full path descriptions: less than, equal to or above 0.
    int compare(const HistoryEvent* other) const;

private:
    // The words a description shows: no id, and long tree paths cut to both ends.
    JmStrArray shownWords() const;
    int hasId() const { return _kind == IndexEvent || _kind == TreeEvent; }

    EventType _kind;
    JmStrArray _words;
    int _number;
    std::shared_ptr<VordState> _state;
};

#endif
