// The format table. No file format is built into the library yet: no stream is taken for a
// movie, and a changed movie cannot be written (its close fails and keeps it open, so no
// change is lost silently).

#include "movie/mv_formats.h"

int __mvIsMovieFile(MVstorage, int*)
{
    __mvSetErrno(MV_ERR_NOT_MOVIE);
    return -1;
}

int __mvReadMovie(int, MVstorage, MVmovie*)
{
    __mvSetErrno(MV_ERR_NOT_MOVIE);
    return -1;
}

int __mvWriteKwb3(MVid, MVstorage, MVfileMgr)
{
    __mvSetErrno(MV_ERR_BAD_VALUE);
    return -1;
}

int __mvWriteQT(MVid, MVstorage, MVfileMgr)
{
    __mvSetErrno(MV_ERR_QT_WRITE);
    return -1;
}
