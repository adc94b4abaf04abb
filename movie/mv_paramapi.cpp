// The public parameter functions: lists by identifier, typed getters and one-value setters.

#include "movie/mv_track.h"

#include "movie/mv_params.h"

namespace {

// Turns the map's 0-for-found into a bool, so that lookups in several maps can be chained with ||;
// value then holds the record from the map that matched.
bool findIn(MVmap map, MVid id, void** value)
{
    return __mvM_Find(map, id, value) == 0;
}

// Sets one value through a one-element list, as the caller would with mvSetParams.
template <typename Fill>
int setOne(MVid id, Fill fill)
{
    // The temporary list holds just the one value, so mvSetParams sees a change to that parameter
    // and no other.
    DMparams* p;
    if (dmParamsCreate(&p) != DM_SUCCESS) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    int rc;
    // When the value cannot be stored, mvSetParams is not called and the movie or track stays
    // unchanged.
    if (fill(p) != DM_SUCCESS) {
        __mvSetErrno(MV_ERR_NO_MEM);
        rc = -1;
    } else {
        rc = mvSetParams(id, p, nullptr);
    }
    // Reached on both paths, so nothing may keep a pointer to this list beyond the mvSetParams
    // call.
    dmParamsDestroy(p);
    return rc;
}

} // namespace

// Looks the id up among movies, then audio tracks, then image tracks. The result is the record's
// own list, not a copy: the caller must not destroy it, and it is of no use once the movie or
// track is gone.
DMparams* mvGetParams(MVid id)
{
    void* v;
    if (findIn(__mvAllMoviesMap(), id, &v))
        return static_cast<MVmovie>(v)->params;
    // Both kinds of track are read through MVtrack here, so their records must share the place of
    // params.
    if (findIn(__mvAllAudioTracksMap(), id, &v) || findIn(__mvAllImageTracksMap(), id, &v))
        return static_cast<MVtrack>(v)->params;
    return nullptr;
}

// The map that holds the id decides which setter runs, so each kind of record gets its own
// handling. An id in none of the three maps gives -1.
int mvSetParams(MVid id, DMparams* params, DMparams* copy)
{
    void* v;
    if (findIn(__mvAllMoviesMap(), id, &v))
        return __mvMV_SetParams(static_cast<MVmovie>(v), params, copy);
    if (findIn(__mvAllAudioTracksMap(), id, &v))
        return __mvAT_SetParams(static_cast<MVtrack>(v), params, copy);
    if (findIn(__mvAllImageTracksMap(), id, &v))
        return __mvIT_SetParams(static_cast<MVtrack>(v), params, copy);
    return -1;
}

// Fills in exactly the four parameters that CheckMissingMovieParams asks for. The format is stored
// as given, without a check here.
int mvSetMovieDefaults(DMparams* params, int format)
{
    // The chain stops at the first value that cannot be stored; those set before it remain in the
    // caller's list.
    if (dmParamsSetEnum(params, "FILE_FORMAT", format) != DM_SUCCESS ||
        dmParamsSetInt(params, "LOOP_LIMIT", 0) != DM_SUCCESS ||
        dmParamsSetEnum(params, "LOOP_MODE", 0) != DM_SUCCESS ||
        dmParamsSetInt(params, "OPTIMIZED", 0) != DM_SUCCESS) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    return 0;
}

// This getter and those below pass the list straight on, so the typed call in each must match the
// type the parameter is stored with.
int mvGetFileFormat(MVid id)
{
    return dmParamsGetEnum(mvGetParams(id), "FILE_FORMAT");
}
int mvGetLoopMode(MVid id)
{
    return dmParamsGetEnum(mvGetParams(id), "LOOP_MODE");
}
int mvGetLoopLimit(MVid id)
{
    return dmParamsGetInt(mvGetParams(id), "LOOP_LIMIT");
}
const char* mvGetTitle(MVid id)
{
    return dmParamsGetString(mvGetParams(id), "TITLE");
}
const char* mvGetComment(MVid id)
{
    return dmParamsGetString(mvGetParams(id), "COMMENT");
}
int mvGetOptimized(MVid id)
{
    return dmParamsGetInt(mvGetParams(id), "OPTIMIZED");
}
// Reads the list of whatever the id names; for a length that also works with a movie's id,
// mvGetTrackTotalLength is the one to use.
int mvGetTrackLength(MVid id)
{
    return dmParamsGetInt(mvGetParams(id), "TRACK_LENGTH");
}
int mvGetTrackMedium(MVid id)
{
    return dmParamsGetEnum(mvGetParams(id), "DM_MEDIUM");
}
const char* mvGetTrackSMPTEStart(MVid id)
{
    return dmParamsGetString(mvGetParams(id), "SMPTE_START");
}
int mvGetImageWidth(MVid id)
{
    return dmParamsGetInt(mvGetParams(id), "DM_IMAGE_WIDTH");
}
int mvGetImageHeight(MVid id)
{
    return dmParamsGetInt(mvGetParams(id), "DM_IMAGE_HEIGHT");
}
// Rates can be fractional, hence the double; CheckImageTrackParams accepts 0.25 up to 100.
double mvGetImageRate(MVid id)
{
    return dmParamsGetFloat(mvGetParams(id), "DM_IMAGE_RATE");
}
const char* mvGetImageCompression(MVid id)
{
    return dmParamsGetString(mvGetParams(id), "DM_IMAGE_COMPRESSION");
}
int mvGetImageInterlacing(MVid id)
{
    return dmParamsGetEnum(mvGetParams(id), "DM_IMAGE_INTERLACING");
}
int mvGetImagePacking(MVid id)
{
    return dmParamsGetEnum(mvGetParams(id), "DM_IMAGE_PACKING");
}
int mvGetImageOrientation(MVid id)
{
    return dmParamsGetEnum(mvGetParams(id), "DM_IMAGE_ORIENTATION");
}
int mvGetAudioFormat(MVid id)
{
    return dmParamsGetEnum(mvGetParams(id), "DM_AUDIO_FORMAT");
}
int mvGetAudioWidth(MVid id)
{
    return dmParamsGetInt(mvGetParams(id), "DM_AUDIO_WIDTH");
}
double mvGetAudioRate(MVid id)
{
    return dmParamsGetFloat(mvGetParams(id), "DM_AUDIO_RATE");
}
int mvGetAudioChannels(MVid id)
{
    return dmParamsGetInt(mvGetParams(id), "DM_AUDIO_CHANNELS");
}
const char* mvGetAudioCompression(MVid id)
{
    return dmParamsGetString(mvGetParams(id), "DM_AUDIO_COMPRESSION");
}
double mvGetDefaultVol(MVid id)
{
    return dmParamsGetFloat(mvGetParams(id), "DEFAULT_VOL");
}

// Each setter here supplies only the store step to setOne. Capturing the arguments by reference is
// fine because setOne runs the lambda before it returns.
int mvSetLoopMode(MVid movie, int mode)
{
    return setOne(movie, [&](DMparams* p) { return dmParamsSetEnum(p, "LOOP_MODE", mode); });
}
int mvSetLoopLimit(MVid movie, int limit)
{
    return setOne(movie, [&](DMparams* p) { return dmParamsSetInt(p, "LOOP_LIMIT", limit); });
}
int mvSetTitle(MVid movie, const char* title)
{
    return setOne(movie, [&](DMparams* p) { return dmParamsSetString(p, "TITLE", title); });
}
int mvSetComment(MVid movie, const char* comment)
{
    return setOne(movie, [&](DMparams* p) { return dmParamsSetString(p, "COMMENT", comment); });
}
// Works for either kind of track, since mvSetParams finds the id in the audio or the image map.
int mvSetTrackSMPTEStart(MVid track, const char* start)
{
    return setOne(track, [&](DMparams* p) { return dmParamsSetString(p, "SMPTE_START", start); });
}
int mvSetImageRate(MVid track, double rate)
{
    return setOne(track, [&](DMparams* p) { return dmParamsSetFloat(p, "DM_IMAGE_RATE", rate); });
}
int mvSetDefaultVol(MVid track, double volume)
{
    return setOne(track, [&](DMparams* p) { return dmParamsSetFloat(p, "DEFAULT_VOL", volume); });
}

// A track answers with its own TRACK_LENGTH, while a movie's figure is worked out by
// __mvMV_GetTrackTotalLength. An id that is neither gives -1.
int mvGetTrackTotalLength(MVid id)
{
    void* v;
    if (findIn(__mvAllImageTracksMap(), id, &v) || findIn(__mvAllAudioTracksMap(), id, &v))
        return dmParamsGetInt(static_cast<MVtrack>(v)->params, "TRACK_LENGTH");
    if (findIn(__mvAllMoviesMap(), id, &v))
        return __mvMV_GetTrackTotalLength(static_cast<MVmovie>(v));
    return -1;
}
