#ifndef MOVIE_MV_FORMATS_H
#define MOVIE_MV_FORMATS_H

// Where the movie core meets the file formats: detection, the readers that build a movie
// from a stream, and the writers.

#include "movie/mv_movie.h"
#pragma GCC visibility push(default)

// The format code of the movie on the stream, which is left at offset 0; 1003 when it holds
// none.
int __mvIsMovieFile(MVstorage storage, int* format);
// Builds the movie of that format from the stream (registered, loading done).
int __mvReadMovie(int format, MVstorage storage, MVmovie* out);

int __mvReadKwb1(MVstorage storage, MVmovie* out);
int __mvReadKwb2(MVstorage storage, MVmovie* out);
int __mvReadKwb3(MVstorage storage, MVmovie* out);
int __mvReadQT(MVstorage storage, MVmovie* out);

int __mvWriteKwb3(MVid movie, MVstorage storage, MVfileMgr mgr);
int __mvWriteQT(MVid movie, MVstorage storage, MVfileMgr mgr);

#pragma GCC visibility pop
#endif
