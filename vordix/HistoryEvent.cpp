/*
 * Stores one query's kind, words and result count beside its VordState pointer, null by default.
 */
#include "HistoryEvent.h"

HistoryEvent::HistoryEvent() : _kind(NoEvent), _number(0), _state(nullptr) {}

HistoryEvent::HistoryEvent(EventType kind, const JmStrArray& words, int number,
                           VordState* state)
    : _kind(kind), _words(words), _number(number), _state(state)
{
}
