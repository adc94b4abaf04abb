// What the cross-reference dialog shows: the How-Do-I, index and tree entries that the shown
// results point back to, one list each.
#ifndef VORDIX_XREF_MODEL_H
#define VORDIX_XREF_MODEL_H

#include "vordix/models/HistoryArray.h"

class XrefModel {
public:
    HistoryArray& howTo() { return _howTo; }
    HistoryArray& index() { return _index; }
    HistoryArray& tree() { return _tree; }

    // Orders each list by the entries' joined words.
    void sort();
    void clear();

private:
    HistoryArray _howTo;
    HistoryArray _index;
    HistoryArray _tree;
};

#endif
