// The query history: every recorded event, oldest first, without limit.
#ifndef VORDIX_HISTORY_MODEL_H
#define VORDIX_HISTORY_MODEL_H

#include "vordix/models/HistoryArray.h"

class HistoryModel {
public:
    void clear() { _events.removeAll(); }
    // Appends a copy; the copy shares the event's saved state.
    void add(const HistoryEvent& event) { _events.append(event); }
    // Out of range is an assertion failure.
    HistoryEvent& event(int index) const { return _events[static_cast<unsigned int>(index)]; }
    int numEvents() const { return static_cast<int>(_events.length()); }

private:
    HistoryArray _events;
};

#endif
