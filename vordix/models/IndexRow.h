// One row of the index tab's outline list: a term, its list handle, the button that shows it
// while the row is on screen, and whether it is selected or highlighted.
#ifndef VORDIX_INDEX_ROW_H
#define VORDIX_INDEX_ROW_H

#include <X11/Intrinsic.h>

class IndexConcept;
class IndexView;

class IndexRow {
public:
    IndexRow(IndexConcept* concept, IndexView* view);

    IndexView* view() const { return _view; }
    int handle() const { return _handle; }
    IndexConcept* concept() const { return _concept; }
    Widget curWidget() const { return _widget; }
    unsigned char selected() const { return _selected; }
    unsigned char highlighted() const { return _highlighted; }

    void setHandle(int handle) { _handle = handle; }
    void setWidget(Widget w) { _widget = w; }
    void setSelected(unsigned char on) { _selected = on; }
    void setHighlighted(unsigned char on) { _highlighted = on; }

private:
    IndexView* _view;
    int _handle;
    IndexConcept* _concept;
    Widget _widget;
    unsigned char _selected;
    unsigned char _highlighted;
};

#endif
