// One row of the results pane's ordered list; the pane owns the nodes.
#ifndef VORDIX_HIER_LOC_H
#define VORDIX_HIER_LOC_H

class InfoLoc;
class InfoListView;

class HierLoc {
public:
    HierLoc(InfoLoc* loc, InfoListView* view)
        : loc(loc), rowHandle(0), next(nullptr), view(view) { }
    ~HierLoc() { }

    InfoLoc* loc; // null for the "no items" row
    int rowHandle;
    HierLoc* next;
    InfoListView* view;
};

#endif
