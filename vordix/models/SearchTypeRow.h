// One row of the search tab's source list: a source (sub-type -1) or one of its sub-types.
#ifndef VORDIX_SEARCH_TYPE_ROW_H
#define VORDIX_SEARCH_TYPE_ROW_H

#include <X11/Intrinsic.h>

class SearchView;

class SearchTypeRow {
public:
    SearchTypeRow(SearchView* view, int type, int subtype)
        : _view(view), _type(type), _subtype(subtype), _firstChild(nullptr), _next(nullptr),
          _parent(nullptr), _toggle(nullptr)
    {
    }

    SearchView* _view;
    int _type; // the manager's position in the registry
    int _subtype; // the sub-type's position, -1 for the source's own row
    SearchTypeRow* _firstChild;
    SearchTypeRow* _next;
    SearchTypeRow* _parent;
    Widget _toggle; // while the row's toggle exists
};

#endif
