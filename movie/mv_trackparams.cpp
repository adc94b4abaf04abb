// Track lookup and the changeable parameters of image and audio tracks.

#include "movie/mv_track.h"

#include "movie/mv_params.h"

#include <cstring>

// Finds tracks by identifier and applies parameter changes to tracks and directory entries. The
// setters copy the parameters they know by name and type, then pass the rest to the user parameter
// registry, which takes registered names. A track setter marks the movie for update as its last
// step, so a refused change does not reach that call.
int __mvT_Find(MVid id, MVtrack* out)
{
    void* value;
    if (__mvM_Find(__mvAllAudioTracksMap(), id, &value) != 0 &&
        __mvM_Find(__mvAllImageTracksMap(), id, &value) != 0)
        return -1;
    *out = static_cast<MVtrack>(value);
    return 0;
}

namespace {

// The Animation codec codes at the depth it was made with: a track's stored depth stays it.
bool keepsCodedDepth(MVtrack track, const DMparams* params)
{
    MVcodec codec = static_cast<MVimageTrack>(track)->codec;
    // Passes when there is nothing to compare: no codec, another codec, or no integer depth in the
    // request. With a codec made at depth 16, a request for 16 passes and one for 24 is refused.
    if (!codec || codec->kind != MV_CODEC_QT_ANIM ||
        __mvParamType(params, "MV_IMAGE_CSIZE") != DM_TYPE_INT ||
        dmParamsGetInt(params, "MV_IMAGE_CSIZE") == codec->depth)
        return true;
    __mvSetErrorDetail("MV_IMAGE_CSIZE");
    return false;
}

} // namespace

int __mvIT_SetParams(MVtrack track, DMparams* params, DMparams* copy)
{
    // Comes before the copies, so a refused depth leaves the track's parameters unchanged. The
    // cast inside makes this valid for image tracks only.
    if (!keepsCodedDepth(track, params))
        return __mvFail(MV_ERR_IMAGE_PARAM);
    if (CheckImageTrackParams(params, 0) != 0 ||
        __mvUP_CopyParam("SMPTE_START", DM_TYPE_STRING, params, copy, track->params) != 0 ||
        __mvUP_CopyParam("DM_IMAGE_RATE", DM_TYPE_FLOAT, params, copy, track->params) != 0 ||
        __mvUP_CopyParam("MV_IMAGE_CSIZE", DM_TYPE_INT, params, copy, track->params) != 0 ||
        __mvUP_SetUserParams(params, track->params, copy) != 0)
        return -1;
    // Read from the track's own parameters, not the request, because the request need not name the
    // scheme. The default depth goes into the track alone, not into copy.
    const char* scheme = dmParamsGetString(track->params, "DM_IMAGE_COMPRESSION");
    // The animation codec needs a depth; 24 is what it is given when none was asked for.
    if (scheme && strcmp(scheme, "Apple Animation") == 0 &&
        !dmParamsIsPresent(track->params, "MV_IMAGE_CSIZE") &&
        dmParamsSetInt(track->params, "MV_IMAGE_CSIZE", 24) != DM_SUCCESS) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    __mvMV_NeedsUpdate(track->movie, MV_UPDATE_PARAMS);
    return 0;
}

int __mvAT_SetParams(MVtrack track, DMparams* params, DMparams* copy)
{
    if (__mvUP_CopyParam("SMPTE_START", DM_TYPE_STRING, params, copy, track->params) != 0 ||
        __mvUP_CopyParam("DEFAULT_VOL", DM_TYPE_FLOAT, params, copy, track->params) != 0 ||
        __mvUP_SetUserParams(params, track->params, copy) != 0)
        return -1;
    __mvMV_NeedsUpdate(track->movie, MV_UPDATE_PARAMS);
    return 0;
}

int __mvDL_SetParams(MVdirList list, DMparams* params, DMparams* copy)
{
    // Works directly on the current entry's parameters, so the caller must have placed the list on
    // the right entry first. No movie is marked for update here.
    DMparams* target = __mvDL_GetParams(list);
    if (__mvUP_CopyParam("MV_KEY_FRAME", DM_TYPE_INT, params, copy, target) != 0)
        return -1;
    return __mvUP_SetUserParams(params, target, copy);
}
