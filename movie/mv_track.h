#ifndef MOVIE_MV_TRACK_H
#define MOVIE_MV_TRACK_H

// The part every track record begins with; image and audio tracks extend it.

#include "movie/mv_movie.h"

struct _MVtrack {
    MVid id;
    MVmovie movie;      // told of every change
    MVstorage storage;  // the movie's, not owned
    MVfileMgr fileMgr;  // the movie's, not owned
    MVdirList dirList;  // owned
    DMparams* params;   // owned; holds "DM_MEDIUM" and "TRACK_LENGTH"
};
typedef struct _MVtrack* MVtrack;

// The track of that identifier in the audio map or else the image map (1001 when neither).
int __mvT_Find(MVid id, MVtrack* out);

int __mvIT_SetParams(MVtrack track, DMparams* params, DMparams* copy);
int __mvAT_SetParams(MVtrack track, DMparams* params, DMparams* copy);

#endif
