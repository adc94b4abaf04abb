/*
 * Turns a recorded event into text for display and for sorting. Both uses drop the leading id of
 * index and tree events and join the rest with "/". description also shortens long tree paths,
 * whereas compare works on the full path, so paths that look alike once shortened still sort by
 * their hidden middle.
 */
#include "vordix/models/HistoryEvent.h"

#include <cstring>

#include "vordix/controller/VordState.h"

namespace {

// Tree paths longer than this are shown as their first two and last two texts.
const unsigned int longestTreePath = 4;

const char* kindLabel(HistoryEvent::EventType kind)
{
    switch (kind) {
    case HistoryEvent::HowToEvent:
        return "How Do I: ";
    case HistoryEvent::IndexEvent:
        return "Index: ";
    case HistoryEvent::TreeEvent:
        return "Tree: ";
    case HistoryEvent::SearchEvent:
        return "Search: ";
    case HistoryEvent::NarrowEvent:
        return "  -- Narrow: ";
    default:
        return "";
    }
}

JmStr joined(const JmStrArray& words)
{
    JmStr text;
    for (unsigned int i = 0; i < words.length(); i++) {
        if (i > 0)
            text.append('/');
        text.append(words[i]);
    }
    return text;
}

} // namespace

HistoryEvent::HistoryEvent() : _kind(NoEvent), _number(0)
{
}

HistoryEvent::HistoryEvent(EventType kind, const JmStrArray& words, int number, VordState* state)
    : _kind(kind), _words(words), _number(number), _state(state)
{
}

JmStrArray HistoryEvent::shownWords() const
{
    JmStrArray words(_words);
    if (hasId() && words.length() > 0)
        words.remove(0, 1);
    if (_kind == TreeEvent && words.length() > longestTreePath) {
        // Keeps two texts at each end: for a/b/c/d/e/f the count is 6 - 4 = 2, c and d go, and the
        // result is a/b/.../e/f. The id is already gone by now and does not count towards the
        // length.
        words.remove(2, words.length() - 4);
        words.insert(JmStr("..."), 2);
    }
    return words;
}

JmStr HistoryEvent::fullPathDesc() const
{
    // The empty case is caught first because the unsigned length - 1 below would wrap round.
    if (!hasId() || _words.length() == 0)
        return joined(_words);
    return joined(_words.tail(_words.length() - 1));
}

JmStr HistoryEvent::description(unsigned char heading) const
{
    JmStr text;
    if (heading) {
        text.append(JmStr(_number, "[%d] "));
        text.append(kindLabel(_kind));
    }
    text.append(joined(shownWords()));
    return text;
}

int HistoryEvent::compare(const HistoryEvent* other) const
{
    JmStr mine = fullPathDesc();
    JmStr theirs = other->fullPathDesc();
    return strcmp(mine, theirs);
}
