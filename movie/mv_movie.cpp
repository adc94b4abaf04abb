// The movie record: creation, lookup, change notices, writing and destruction.

#include "movie/mv_movie.h"

#include "movie/mv_formats.h"
#include "movie/mv_params.h"

#include <new>

namespace {

// Creates, registers, saves and frees movie records. Creation checks the parameters, builds the
// record and adds it to the map that __mvMV_Find searches. Changes set needsUpdate, and
// __mvMV_Write stores the directory only while that mark is set. Freeing a record also destroys
// the stream in its storage field, so the paths that must leave the stream to the caller clear
// that field first.
void freeMovie(MVmovie m)
{
    dmParamsDestroy(m->params);
    __mvFM_Destroy(m->fileMgr);
    // Creation can fail before __mvIS_Create has run, leaving this null.
    if (m->tracks)
        __mvIS_Destroy(m->tracks);
    __mvS_Destroy(m->storage);
    delete m;
}

} // namespace

int __mvMV_Create(MVstorage storage, DMparams* params, DMparams* copy, MVmovie* out)
{
    if (CheckMissingMovieParams(params) != 0 || CheckMovieParams(params) != 0)
        return -1;
    // The empty braces clear the fields, so freeMovie can tell what a half-built record lacks.
    MVmovie m = new (std::nothrow) _MVmovie {};
    if (!m) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    if (__mvFM_Create(storage, &m->fileMgr) != 0 || __mvIS_Create(&m->tracks) != 0 ||
        dmParamsCreate(&m->params) != DM_SUCCESS) {
        __mvSetErrno(MV_ERR_NO_MEM);
        freeMovie(m); // the stream is the caller's until the movie exists
        return -1;
    }
    m->storage = storage;
    m->id = __mvNewID(MV_BASE_MOVIE);
    int format = dmParamsGetEnum(params, "FILE_FORMAT");
    m->isMPEG1 = format == MV_FORMAT_MPEG1;
    m->isQT = format == MV_FORMAT_QT;
    if (__mvMV_SetParams(m, params, copy) != 0 || __mvM_Add(__mvAllMoviesMap(), m->id, m) != 0) {
        m->storage = nullptr;
        freeMovie(m);
        return -1;
    }
    __mvFM_InitStart(m->fileMgr);
    if (__mvFM_InitBlock(m->fileMgr, 0, 4, &m->dirLocation) != 0) {
        // The record is already in the map, so it must come out before it is freed, or __mvMV_Find
        // would return a dead pointer.
        __mvM_Remove(__mvAllMoviesMap(), m->id);
        m->storage = nullptr;
        freeMovie(m);
        return -1;
    }
    *out = m;
    return 0;
}

int __mvMV_InitDone(MVmovie movie)
{
    // __mvMV_SetParams marked the movie during creation; one just read from its file needs no
    // write, so the mark is cleared.
    movie->needsUpdate = 0;
    return __mvFM_InitDone(movie->fileMgr);
}

int __mvMV_Find(MVid id, MVmovie* out)
{
    void* value;
    if (__mvM_Find(__mvAllMoviesMap(), id, &value) != 0)
        return -1;
    *out = static_cast<MVmovie>(value);
    return 0;
}

MVid __mvMV_ID(MVmovie movie)
{
    return movie ? movie->id : -1;
}

DMparams* __mvMV_GetParams(MVmovie movie)
{
    return movie->params;
}

int __mvMV_IsMPEG1(MVmovie movie)
{
    return movie->isMPEG1;
}

int __mvMV_IsQT(MVmovie movie)
{
    return movie->isQT;
}

void __mvMV_SetDirSize(MVmovie movie, int bytes)
{
    movie->dirSize = bytes;
}

void __mvMV_NeedsUpdate(MVmovie movie, int kind)
{
    if (kind == MV_UPDATE_PARAMS) {
        movie->needsUpdate = 1;
    } else if (kind == MV_UPDATE_FRAMES) {
        movie->needsUpdate = 1;
        // Only a frame change resets OPTIMIZED; a parameter change leaves it alone.
        dmParamsSetInt(movie->params, "OPTIMIZED", 0);
    }
}

int __mvMV_Write(MVmovie movie)
{
    if (!movie->needsUpdate)
        return 0;
    int rc = 0;
    switch (dmParamsGetEnum(movie->params, "FILE_FORMAT")) {
    case MV_FORMAT_KWB1:
    case MV_FORMAT_KWB2:
        // The old formats are written back as format 3.
        if (dmParamsSetEnum(movie->params, "FILE_FORMAT", MV_FORMAT_KWB3) != DM_SUCCESS) {
            __mvSetErrno(MV_ERR_NO_MEM);
            return -1;
        }
        rc = __mvWriteKwb3(movie->id, movie->storage, movie->fileMgr);
        break;
    case MV_FORMAT_KWB3:
        rc = __mvWriteKwb3(movie->id, movie->storage, movie->fileMgr);
        break;
    case MV_FORMAT_QT:
        rc = __mvWriteQT(movie->id, movie->storage, movie->fileMgr);
        break;
    // Formats without a case, MPEG-1 among them, write nothing and still lose the mark.
    default:
        break;
    }
    // The mark stays set after a failure, so a later call tries again.
    if (rc != 0)
        return -1;
    movie->needsUpdate = 0;
    return 0;
}

int __mvMV_Destroy(MVmovie movie)
{
    // A failed write returns before anything is taken apart, so the movie stays registered and the
    // call can be repeated.
    if (movie->needsUpdate && __mvMV_Write(movie) != 0)
        return -1;
    if (__mvM_Remove(__mvAllMoviesMap(), movie->id) != 0)
        return -1;
    int rc = __mvMV_DestroyTracks(movie);
    freeMovie(movie);
    return rc;
}

// Used when reading fails after creation: pending changes are not written, and the stream stays
// open for the caller.
void __mvMV_Discard(MVmovie movie)
{
    __mvM_Remove(__mvAllMoviesMap(), movie->id);
    __mvMV_DestroyTracks(movie);
    movie->storage = nullptr;
    freeMovie(movie);
}

int __mvMV_GetTrackTotalLength(MVmovie movie)
{
    return dmParamsGetInt(movie->params, "TRACK_LENGTH");
}

int __mvMV_SetParams(MVmovie movie, DMparams* params, DMparams* copy)
{
    static const struct {
        const char* name;
        int type;
    } typed[] = {{"FILE_FORMAT", DM_TYPE_ENUM}, {"LOOP_MODE", DM_TYPE_ENUM},
                 {"LOOP_LIMIT", DM_TYPE_INT},   {"TITLE", DM_TYPE_STRING},
                 {"COMMENT", DM_TYPE_STRING},   {"OPTIMIZED", DM_TYPE_INT}};
    if (CheckMovieParams(params) != 0)
        return -1;
    // These parameters are copied with a fixed type; the first failure returns before the movie is
    // marked as changed.
    for (const auto& t : typed)
        if (__mvUP_CopyParam(t.name, t.type, params, copy, movie->params) != 0)
            return -1;
    if (__mvUP_SetUserParams(params, movie->params, copy) != 0)
        return -1;
    __mvMV_NeedsUpdate(movie, MV_UPDATE_PARAMS);
    return 0;
}
