#ifndef MOVIE_MV_CORE_H
#define MOVIE_MV_CORE_H

// The library's process-wide state: the error code and detail, the identifier counter, and
// the two small identifier containers (a movie's track set and the identifier maps).

#include "movie/mv.h"
#pragma GCC visibility push(default)

// Identifier bases: the kind is never decoded from a number, every lookup asks the maps.
enum { MV_BASE_MOVIE = 1, MV_BASE_AUDIO = 2, MV_BASE_IMAGE = 3 };

// Tracks a movie can hold.
enum { MV_MAX_TRACKS = 10 };

enum { MV_ERROR_DETAIL_SIZE = 256 };
extern char __mvErrorDetail[MV_ERROR_DETAIL_SIZE];

// Sets the error code; a reason given for an earlier 1003 is forgotten.
void __mvSetErrno(int code);
// Fails with 1003 and keeps why the stream is not a movie the library reads, for
// mvGetErrorStr.
int __mvFailNotMovie(const char* reason);
// Fails with the code and keeps the reason (none when empty); the caller reads it through
// mvGetNotMovieReason for 1003 and 1007, a movie the library does not read.
int __mvFailWithReason(int code, const char* reason);
// Sets the error code and gives the -1 that failing calls return.
int __mvFail(int code);
// Leaves a parameter name or a reader's short message for the caller.
void __mvSetErrorDetail(const char* text);
MVid __mvNewID(int base);

struct _MVidSet {
    MVid ids[MV_MAX_TRACKS];
    int count;
};
typedef struct _MVidSet* MVidSet;

int __mvIS_Create(MVidSet* out);
int __mvIS_Add(MVidSet set, MVid id);
int __mvIS_Remove(MVidSet set, MVid id);
MVid __mvIS_Elem(MVidSet set, int index);
int __mvIS_Size(MVidSet set);
void __mvIS_Destroy(MVidSet set);

struct _MVmapNode {
    MVid key;
    void* value;
    _MVmapNode* next;
    _MVmapNode* prev;
};
typedef struct _MVmapNode* MVmap;

int __mvM_Create(MVmap* out);
int __mvM_Add(MVmap map, MVid key, void* value);
int __mvM_Find(MVmap map, MVid key, void** value);
int __mvM_Remove(MVmap map, MVid key);
void __mvM_Destroy(MVmap map);

// The three maps, made on first use.
MVmap __mvAllMoviesMap();
MVmap __mvAllAudioTracksMap();
MVmap __mvAllImageTracksMap();

#pragma GCC visibility pop
#endif
