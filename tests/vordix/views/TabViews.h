// The Index and How Do I tabs with their lists in reach of the tests.
#ifndef TESTS_VORDIX_VIEWS_TABVIEWS_H
#define TESTS_VORDIX_VIEWS_TABVIEWS_H

#include <string>

#include "vordix/views/HowToView.h"
#include "vordix/views/IndexView.h"

class TestIndexView : public IndexView {
public:
    using IndexView::IndexView;
    xList* list() const { return _ivList; }
    ActiveFinder* finder() const { return _ivFind; }
    std::string selectedID() const
    {
        return _selectedRow ? std::string(_selectedRow->concept()->uniqueID()) : "";
    }
};

// Verbs of the sample: Find copy print remove; nouns: disk file picture printer.
class TestHowToView : public HowToView {
public:
    using HowToView::HowToView;
    xList* verbList() const { return _howVerbList; }
    xList* nounList() const { return _howNounList; }
    Widget clearButton() const { return _howClearSel; }
};

#endif
