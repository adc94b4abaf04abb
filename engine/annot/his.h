/* History lists: ordered, bounded lists of navigation events (which book, view and element a
 * reader saw, when, under which title, with an optional comment), read from and written to
 * EVENTLIST files. Positions count from 1 at the front; negative ones from the end (-1 the
 * last). Strings returned point into the list's pool and stay valid until it is destroyed. */
#ifndef VORDIX_ENGINE_HIS_H
#define VORDIX_ENGINE_HIS_H
#include <fcntl.h>

#pragma GCC visibility push(default)

typedef struct _Hist _Hist;
typedef struct _Ilist _Ilist;

/* Kinds of event, 0 to 31, chosen by the caller. */
typedef int HistEventGenre;

enum { HIST_DEFAULT_MAX_SIZE = 64 };
/* Results of the operations that name a position. */
enum { HIST_OK = 0, HIST_NO_RECORD = 1, HIST_GENRE_OFF = 2, HIST_NO_EVENT = 3 };

_Hist* HISTnew(const char* name);
void HISTdestroy(_Hist* list);
const char* HISTsetName(_Hist* list, const char* name);
const char* HISTinqName(_Hist* list);
void HISTsetEventMask(_Hist* list, int mask);
/* Drops events from the front until at most n remain; the number that remain. */
int HISTsetMaxSize(_Hist* list, int n);
int HISTinqSize(_Hist* list);
int HISTinqMaxSize(_Hist* list);
_Ilist* HISTinqIlist(_Hist* list);

/* Position 0 appends, 1 prepends, n inserts before the event at n. */
int HISTinsertItem(_Hist* list, int position, const char* title, HistEventGenre genre,
                   const char* vbook, const char* book, int rev, const char* view, long root,
                   long element, long time);
int HISTdeleteItem(_Hist* list, int position);
int HISTclear(_Hist* list);

const char* HISTinqTitle(_Hist* list, int position);
HistEventGenre HISTinqGenre(_Hist* list, int position);
const char* HISTinqBook(_Hist* list, int position, int* rev);
const char* HISTinqVbook(_Hist* list, int position);
const char* HISTinqComment(_Hist* list, int position);
const char* HISTinqView(_Hist* list, int position, long* root);
long HISTinqElement(_Hist* list, int position);
long HISTinqTimestamp(_Hist* list, int position);

int HISTsetTitle(_Hist* list, int position, const char* title);
int HISTsetComment(_Hist* list, int position, const char* comment);
int HISTsetVbook(_Hist* list, int position, const char* vbook);
int HISTsetBook(_Hist* list, int position, const char* book, int rev);
int HISTsetView(_Hist* list, int position, const char* view, long root);
int HISTsetGenre(_Hist* list, int position, HistEventGenre genre);
int HISTsetElement(_Hist* list, int position, long element);
int HISTsetTimestamp(_Hist* list, int position, long time);

void HISTstartSeq(_Hist* list, int position);
int HISTnextSeq(_Hist* list, const char** title, HistEventGenre* genre, const char** vbook,
                const char** book, int* rev, const char** view, long* root, long* element,
                long* time);

/* Appends the events of an EVENTLIST file; 0, or 1 on failure. */
int HISTload(_Hist* list, const char* path);
/* Writes the list through a temporary file; 0, or 1 (the old file untouched) on failure. A
 * relative path starts at the folder held open as folder. */
int HISTsave(_Hist* list, const char* path, int folder = AT_FDCWD);

#pragma GCC visibility pop
#endif
