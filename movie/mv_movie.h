#ifndef MOVIE_MV_MOVIE_H
#define MOVIE_MV_MOVIE_H

// The movie record and the movie-level operations the tracks, readers and writers call.
//
// A movie's life: __mvMV_Create (its file space manager loading, block 0 registered with
// dirLocation as owner) -> readers register the file's blocks -> __mvMV_InitDone (loading
// done, needsUpdate 0) -> change notices set needsUpdate -> __mvMV_Write clears it ->
// __mvMV_Destroy writes first when needed and keeps the movie when that fails.

#include "movie/mv_core.h"
#include "movie/mv_dir.h"
#include "movie/mv_storage.h"
#pragma GCC visibility push(default)

struct _MVmovie {
    MVid id;
    DMparams* params; // owned
    MVstorage storage; // owned
    MVfileMgr fileMgr; // owned
    MVidSet tracks; // owned
    int dirLocation; // owner word of block 0
    int dirSize;
    int needsUpdate;
    int isMPEG1;
    int isQT;
};
typedef struct _MVmovie* MVmovie;

int mvCreateWithStorage(MVstorage storage, DMparams* params, DMparams* copy, MVid* out);
int mvOpenWithStorage(MVstorage storage, MVid* out);

int __mvMV_Create(MVstorage storage, DMparams* params, DMparams* copy, MVmovie* out);
int __mvMV_InitDone(MVmovie movie);
int __mvMV_Destroy(MVmovie movie);
// Drops a movie that a reader could not finish: nothing is written, and the stream stays
// the caller's.
void __mvMV_Discard(MVmovie movie);
int __mvMV_Find(MVid id, MVmovie* out);
MVid __mvMV_ID(MVmovie movie);
DMparams* __mvMV_GetParams(MVmovie movie);
int __mvMV_IsMPEG1(MVmovie movie);
int __mvMV_IsQT(MVmovie movie);
void __mvMV_SetDirSize(MVmovie movie, int bytes);
void __mvMV_NeedsUpdate(MVmovie movie, int kind);
int __mvMV_Write(MVmovie movie);
int __mvMV_GetTrackTotalLength(MVmovie movie);
int __mvMV_SetParams(MVmovie movie, DMparams* params, DMparams* copy);
int __mvMV_AddTrack(MVmovie movie, int medium, DMparams* params, DMparams* copy, MVid* out);
int __mvMV_RemoveTrack(MVmovie movie, MVid track);
int __mvMV_FindTrackByMedium(MVmovie movie, int medium, MVid* out);
// Destroys every track of the movie.
int __mvMV_DestroyTracks(MVmovie movie);
// The playback engine, which sits above this library, installs the step that mvClose runs
// first: it ends the movie's playback (0, or -1 when that failed and the movie must stay).
void __mvSetPlaybackCloseHook(int (*hook)(MVid movie));

#pragma GCC visibility pop
#endif
