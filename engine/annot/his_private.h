/* Inside the history lists.
 *
 * EVENTLIST file (text, SGML-coded, no document type declaration; names without case):
 *
 *   <EVENTLIST name="…">
 *   \t<EVENT genre=N time=N>                                          one per event
 *   \t\t<TITLE>text</>
 *   \t\t<COMMENT>text</>
 *   \t\t<LOCATION vbook="…" book="…" rev=N view="…" root=N element=N>   empty element
 *   \t</EVENT>
 *   </EVENTLIST>
 *
 * Content is written with '<', '&' and line ends as character references (which the tokenizer
 * replaces in content); attribute values in double quotes with '"', '&', '<' and line ends as
 * references, replaced on reading. Older files read as before. */
#ifndef VORDIX_ENGINE_HIS_PRIVATE_H
#define VORDIX_ENGINE_HIS_PRIVATE_H

#include "engine/annot/his.h"

typedef struct _Err _Err;
typedef struct _Strpool _Strpool;
typedef struct _Falloc _Falloc;

/* Reading limits (the tokenizer's buffers hold at most 32767 bytes): a TITLE or COMMENT keeps at most HIST_CONTENT_MAX bytes and a LOCATION's
 * attribute list is read up to HIST_ATTRS_MAX; saving refuses an event that would not read
 * back whole. */
enum {
    HIST_NAME_MAX = 256,
    HIST_TEXT_MAX = 32767,
    HIST_ATTRS_MAX = 32767,
    HIST_CONTENT_MAX = 1 << 20
};

typedef struct _HistEvent {
    HistEventGenre genre;
    const char* book;
    const char* vbook;
    const char* comment;
    int rev;
    const char* view;
    long root;
    long element;
    long time;
    struct _HistEvent* nextFree;
} _HistEvent;

struct _Hist {
    _Err* err;
    const char* name;
    _Strpool* pool;
    _Falloc* arena;
    _Ilist* events;
    int maxSize;
    _HistEvent* freeItems;
    int eventMask;
};

_HistEvent* _HISTnewEvent(_Hist* list);
void _HISTdelEvent(_Hist* list, _HistEvent* event);
/* The pooled copy, or null for null. */
const char* _HISTpool(_Hist* list, const char* text);
/* The event at the position, or null. */
_HistEvent* _HISTeventAt(_Hist* list, int position);

#endif
