// The tracks of a movie: adding, finding, removing, and the optimised copy.

#include "movie/mv_dispatch.h"

namespace {

// Makes a track of the medium on the movie's stream and file space.
int makeTrack(MVmovie movie, int medium, DMparams* params, DMparams* copy, MVid* out)
{
    // The id reaches out only after the create call succeeds, so a failed call leaves the caller's
    // variable as it was.
    if (medium == DM_IMAGE) {
        MVimageTrack t;
        if (__mvIT_Create(movie, movie->storage, movie->fileMgr, params, copy, &t) != 0)
            return -1;
        *out = t->id;
        return 0;
    }
    if (medium == DM_AUDIO) {
        MVaudioTrack t;
        if (__mvAT_Create(movie, movie->storage, movie->fileMgr, params, copy, &t) != 0)
            return -1;
        *out = t->id;
        return 0;
    }
    // A medium other than image or audio fails here, before a track is made.
    return __mvFail(MV_ERR_BAD_MEDIUM);
}

// Turns the movie's id into its record, then searches that record's track set; an unknown id stops
// before the search.
int findTrack(MVid movie, int medium, MVid* track)
{
    MVmovie m;
    if (__mvMV_Find(movie, &m) != 0)
        return -1;
    return __mvMV_FindTrackByMedium(m, medium, track);
}

// Pastes the whole source track's frames from first to its end.
int pasteRest(MVid source, int first, MVid destination)
{
    int length = dmParamsGetInt(__mvT_GetParams(source), "TRACK_LENGTH");
    // Nothing left to paste counts as success, so callers may pass a position at or past the end.
    if (first >= length)
        return 0;
    // The frames keep their numbers: with a length of 100 and first 96, four frames go to position
    // 96 of the destination. The destination must therefore already hold the frames before first.
    return mvPasteFrames(source, first, length - first, destination, first);
}

} // namespace

// Creates the track before entering it in the set, because the set holds ids and the id comes from
// the new track.
int __mvMV_AddTrack(MVmovie movie, int medium, DMparams* params, DMparams* copy, MVid* out)
{
    // The track set has room for MV_MAX_TRACKS; files may claim more.
    if (__mvIS_Size(movie->tracks) >= MV_MAX_TRACKS)
        return __mvFail(MV_ERR_NO_MEM);
    MVid id;
    if (makeTrack(movie, medium, params, copy, &id) != 0)
        return -1;
    if (__mvIS_Add(movie->tracks, id) != 0) {
        // The track is already made but belongs to no movie, so it is destroyed here; otherwise
        // nothing in the movie would lead to it again.
        __mvT_Destroy(id);
        return -1;
    }
    *out = id;
    return 0;
}

// Walks the set in order and stops at the first match, so a second track of the same medium is not
// reached through this call.
int __mvMV_FindTrackByMedium(MVmovie movie, int medium, MVid* out)
{
    for (int i = 0; i < __mvIS_Size(movie->tracks); i++) {
        MVid id = __mvIS_Elem(movie->tracks, i);
        if (dmParamsGetEnum(__mvT_GetParams(id), "DM_MEDIUM") == medium) {
            *out = id;
            return 0;
        }
    }
    return __mvFail(MV_ERR_NO_TRACK);
}

int __mvMV_RemoveTrack(MVmovie movie, MVid track)
{
    // Taking the id out of the set comes first: if that fails, the track's frames and record are
    // left untouched.
    if (__mvIS_Remove(movie->tracks, track) != 0)
        return -1;
    // The frames go while the track still exists, since both the length and the deletion need its
    // record.
    mvDeleteFrames(track, 0, dmParamsGetInt(__mvT_GetParams(track), "TRACK_LENGTH"));
    return __mvT_Destroy(track);
}

int __mvMV_DestroyTracks(MVmovie movie)
{
    while (__mvIS_Size(movie->tracks) > 0) {
        MVid id = __mvIS_Elem(movie->tracks, 0);
        // The set shrinks by one each round, which is why element 0 is read every time. The id
        // leaves the set before the destroy, so after a failure the set holds only the tracks not
        // yet tried.
        __mvIS_Remove(movie->tracks, id);
        if (__mvT_Destroy(id) != 0)
            return -1;
    }
    return 0;
}

int mvAddTrack(MVid movie, int medium, DMparams* params, DMparams* copy, MVid* track)
{
    MVmovie m;
    if (__mvMV_Find(movie, &m) != 0)
        return -1;
    return __mvMV_AddTrack(m, medium, params, copy, track);
}

int mvFindTrackByMedium(MVid movie, int medium, MVid* track)
{
    return findTrack(movie, medium, track);
}

int mvRemoveTrack(MVid movie, MVid track)
{
    MVmovie m;
    // Tracks of an MPEG-1 movie cannot be removed; the movie must be found first because the flag
    // is in its record.
    if (__mvMV_Find(movie, &m) != 0 || m->isMPEG1)
        return -1;
    return __mvMV_RemoveTrack(m, track);
}

// Rebuilds the source in the destination with audio and image frames alternating in playing order.
// The destination must have no image or audio track yet. A failure part way returns at once and
// does not take back the tracks and frames already added.
int mvOptimize(MVid source, MVid destination)
{
    MVmovie src, dst;
    if (__mvMV_Find(source, &src) != 0 || src->isMPEG1 || __mvMV_Find(destination, &dst) != 0)
        return -1;
    MVid image = -1, audio = -1, dImage = -1, dAudio = -1, other;
    bool hasImage = __mvMV_FindTrackByMedium(src, DM_IMAGE, &image) == 0;
    bool hasAudio = __mvMV_FindTrackByMedium(src, DM_AUDIO, &audio) == 0;
    if (__mvMV_FindTrackByMedium(dst, DM_IMAGE, &other) == 0 ||
        __mvMV_FindTrackByMedium(dst, DM_AUDIO, &other) == 0)
        return __mvFail(MV_ERR_NOT_EMPTY);
    // The order matters: parameters first, then the empty tracks modelled on the source's, then
    // the source is written before its dirSize is read. The directory space is asked for before
    // the first frame is pasted.
    if (mvSetParams(destination, src->params, nullptr) != 0 ||
        (hasImage &&
         __mvMV_AddTrack(dst, DM_IMAGE, __mvT_GetParams(image), nullptr, &dImage) != 0) ||
        (hasAudio &&
         __mvMV_AddTrack(dst, DM_AUDIO, __mvT_GetParams(audio), nullptr, &dAudio) != 0) ||
        __mvMV_Write(src) != 0 || __mvFM_EnsureDirSpace(dst->fileMgr, src->dirSize) != 0)
        return -1;
    // Without an image track the loop does not run, and the audio is pasted in one piece further
    // down.
    int frames = hasImage ? dmParamsGetInt(__mvT_GetParams(image), "TRACK_LENGTH") : 0;
    for (int i = 0; i < frames; i++) {
        int first = 0, count = 0;
        if (hasAudio) {
            // The audio that belongs to image frame i goes in before the frame itself. It keeps
            // its source position, so the runs have to arrive in ascending order.
            __mvAudioForImageFrame(image, audio, i, &first, &count);
            if (count > 0 && mvPasteFrames(audio, first, count, dAudio, first) != 0)
                return -1;
        }
        if (mvPasteFrames(image, i, 1, dImage, i) != 0)
            return -1;
    }
    if (hasAudio) {
        int rest = 0;
        // Audio may outlast the picture: the position matching the end of the last image frame is
        // where the remainder starts. With no image track rest stays 0 and the whole audio track
        // is pasted.
        if (hasImage)
            mvMapBetweenTracks(image, audio, frames, &rest);
        if (pasteRest(audio, rest, dAudio) != 0)
            return -1;
    }
    // Marked only once every paste has succeeded; it also replaces the value copied from the
    // source's parameters.
    if (dmParamsSetInt(dst->params, "OPTIMIZED", 1) != DM_SUCCESS)
        return __mvFail(MV_ERR_NO_MEM);
    return 0;
}
