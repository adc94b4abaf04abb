// Filters of the annotation list: a title and an owner pattern, an access and a type choice,
// a date range typed as month, day and two-digit year, the column order (which is the sort
// order) and the hidden columns. A filter is kept as a filter text, an attribute string:
//
//   title='%s' owner='%s' sortorder='012345' hidden='999999' maxval='0' access='0' type='0'
//   smonth='' sday='' syear='' emonth='' eday='' eyear=''
//
// Values are quoted with a quote they do not hold (single quotes when they hold none) and cut
// to what a reader keeps, so a text always reads back to the filter it was made from. Texts
// read from files are validated: a column order that is no permutation of the six keys, hidden
// keys outside 0-5 and a count of hidden columns out of range fall back to the defaults.
#ifndef VORDIX_JQR_AWIN_AWINFILTER_H
#define VORDIX_JQR_AWIN_AWINFILTER_H

#include <string>

struct _Annot;

enum AwinKey {
    AWIN_TITLE = 0,
    AWIN_OWNER = 1,
    AWIN_DATE = 2,
    AWIN_TYPE = 3,
    AWIN_ACCESS = 4,
    AWIN_LOCATION = 5
};
enum {
    AWIN_KEYS = 6,
    AWIN_FREE_SLOT = 9,
    AWIN_PATTERN_MAX = 63, // what a reader keeps of a pattern or a date part
    AWIN_FILTER_MAX = 511 // the longest filter text
};

struct AwinFilter {
    std::string title, owner;
    int sortOrder[AWIN_KEYS] = {0, 1, 2, 3, 4, 5};
    // Keys of hidden columns from the front, free slots 9.
    int hidden[AWIN_KEYS] = {AWIN_FREE_SLOT, AWIN_FREE_SLOT, AWIN_FREE_SLOT,
                             AWIN_FREE_SLOT, AWIN_FREE_SLOT, AWIN_FREE_SLOT};
    int hiddenLast = 0; // last used slot; 0 for none or one
    int access = 0; // 0 any, 1 access 0 only, 2 access 1 only
    int type = 0; // 0 any, n the n-th type name
    std::string smonth, sday, syear, emonth, eday, eyear;
};

void AWINdefaultFilter(AwinFilter* filter);
std::string AWINcomposeFilter(const AwinFilter& filter);
void AWINparseFilter(const char* text, AwinFilter* filter);
bool AWINisHidden(const AwinFilter& filter, int key);

// 0 when the text matches: a pattern without wildcards must collate equal to the whole text;
// any other is a shell-style pattern over the whole text; one that does not compile matches
// nothing.
int AWINregex(const char* text, const char* pattern);

// The date range in seconds: from the start date at 00:00:00 (1 January 1988 by default) to
// the end date at 23:59:59 (today by default). Years of one or two digits below 88 are years
// of this century, from 88 of the last. False when a date is invalid (a month outside 1-12, a
// day outside 1-31, a text that is no number).
bool AWINfilterTimes(const AwinFilter& filter, long now, long* from, long* to);

// The annotations of the book's set that pass the filter, in a new set (named "dummy", book
// "Awin", revision -1); typeName is the name of the filter's type choice (null for any). With
// location 1, inSection decides for each element. Null when memory runs out.
_Annot* AWINrunFilter(_Annot* book, const AwinFilter& filter, long from, long to,
                      const char* typeName, int location, int (*inSection)(void*, long),
                      void* data);
// A full copy of the book's set as a working copy.
_Annot* AWINcopyAnnots(_Annot* book);

#endif
