// One recorded query: the kind of tab that made it, the tab's words for it, the number of
// results it showed and the tab's settings at the time.
#ifndef VORDIX_HISTORY_EVENT_H
#define VORDIX_HISTORY_EVENT_H

#include "JmStrArray.h"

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
    // The words are copied; the state is shared by every copy of the event.
    HistoryEvent(EventType kind, const JmStrArray& words, int number, VordState* state);

    EventType kind() const { return _kind; }
    const JmStrArray& words() const { return _words; }
    int number() const { return _number; }
    VordState* state() const { return _state; }

private:
    EventType _kind;
    JmStrArray _words;
    int _number;
    VordState* _state;
};

#endif
