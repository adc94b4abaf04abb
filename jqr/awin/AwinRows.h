// The rows of the annotation list: one per annotation of the working copy, its six column texts
// in the filter's column order (hidden columns left out, long texts shortened), sorted by the
// columns from the left. Each row keeps the full values it was made from, so that an action
// on the selected row acts on that very annotation, also when two rows read the same.
#ifndef VORDIX_JQR_AWIN_AWINROWS_H
#define VORDIX_JQR_AWIN_AWINROWS_H

#include <string>
#include <vector>

#include "jqr/awin/AwinFilter.h"

struct _Annot;

struct AwinRow {
    std::string text;
    std::string title, owner, type;
    long time;
    long element;
    int access;
    int nth; // the annotation's place among its element's (1 the first)
};

// Texts of the access column for access 0 and for any other access.
struct AwinAccessNames {
    std::string closed, open;
};

std::vector<AwinRow> AWINbuildRows(_Annot* annots, const AwinFilter& filter,
                                   const AwinAccessNames& access);
// The heading of the visible columns from the six heading texts (by key).
std::string AWINheading(const AwinFilter& filter, const std::string* headings);
// Negative, 0 or positive: rows compared key by key in column order, hidden keys included.
int AWINcompareRows(const AwinRow& a, const AwinRow& b, const int* sortOrder);

#endif
