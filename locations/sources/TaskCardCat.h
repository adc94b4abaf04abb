#ifndef TASKCARDCAT_H
#define TASKCARDCAT_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#pragma GCC visibility push(default)

// The catalogue of a task-card library release: the name and title of every card number.
// First line: the card count; every further line: number, name, title (the rest of the
// line), separated by runs of blanks and tabs. Numbers no line names have empty texts.
class TaskCardCat {
public:
    TaskCardCat() = default;
    ~TaskCardCat() = default;

    // False with error set when the file cannot be read or is damaged: a count or card
    // number larger than the file could describe is refused before anything is allocated.
    bool init(JmStr filename, JmStr& error);
    // i must be below size().
    JmStr& name(int i) { return _names[static_cast<unsigned int>(i)]; }
    JmStr& title(int i) { return _titles[static_cast<unsigned int>(i)]; }
    int size() const { return static_cast<int>(_names.length()); }

private:
    void grow(long count);
    bool readEntry(const JmStr& line, long limit);

    JmStrArray _names;
    JmStrArray _titles;
};

#pragma GCC visibility pop
#endif
