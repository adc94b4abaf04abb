#ifndef MOVIE_MV_TRACK_H
#define MOVIE_MV_TRACK_H

// The part every track record begins with; image and audio tracks extend it.

#include "movie/mv_codec.h"
#include "movie/mv_movie.h"

#include <vector>
#pragma GCC visibility push(default)

struct _MVtrack {
    MVid id;
    MVmovie movie; // told of every change
    MVstorage storage; // the movie's, not owned
    MVfileMgr fileMgr; // the movie's, not owned
    MVdirList dirList; // owned
    DMparams* params; // owned; holds "DM_MEDIUM" and "TRACK_LENGTH"
};
typedef struct _MVtrack* MVtrack;

// An image track: one frame per directory entry, stored raw or by its codec. Frames are
// handed out in `virtualFormat` (the track's image parameters, uncompressed).
struct _MVimageTrack : _MVtrack {
    DMparams* virtualFormat; // owned
    MVcodec codec; // none for "Uncompressed Video"; owned
    int frameSize; // bytes of one uncompressed frame
    int compBufSize;
    unsigned char* compBuf; // one compressed frame; grows, never shrinks
    int lastFrameRead; // the frame `reference` shows; -1 none
    int isQT;
    int packing;
    int convBufSize;
    unsigned char* convBuf; // one raw frame for the grey and Apple conversions
    int interlacing;
    int rgbxBufSize;
    unsigned char* rgbxBuf; // one raw RGBX frame to reorder
    int orientation;
    int referenceSize;
    unsigned char* reference; // delta codecs: the picture the next frame builds on
    int codecNext; // where an insertion continues the codec's own previous frame; -1 nowhere
};
typedef struct _MVimageTrack* MVimageTrack;

// An audio track: runs of sample frames, one run per directory entry.
struct _MVaudioTrack : _MVtrack {
    int frameSize; // bytes of one sample frame
    MVcodec codec; // none for "Uncompressed Audio"; its bytes are handed out as stored
    int format; // 401 two's complement, 402 unsigned
    int width; // bits per sample
    int channels;
};
typedef struct _MVaudioTrack* MVaudioTrack;

// The track of that identifier in the audio map or else the image map (1001 when neither).
int __mvT_Find(MVid id, MVtrack* out);
int __mvIT_Find(MVid id, MVimageTrack* out);
int __mvAT_Find(MVid id, MVaudioTrack* out);

int __mvIT_SetParams(MVtrack track, DMparams* params, DMparams* copy);
int __mvAT_SetParams(MVtrack track, DMparams* params, DMparams* copy);
// Applies "MV_KEY_FRAME" and the user parameters to the directory's current entry.
int __mvDL_SetParams(MVdirList list, DMparams* params, DMparams* copy);

int __mvIT_Create(MVmovie movie, MVstorage storage, MVfileMgr mgr, DMparams* params, DMparams* copy,
                  MVimageTrack* out);
int __mvIT_Destroy(MVimageTrack t);
int __mvIT_InitDirEntry(MVimageTrack t, int offset, int size, DMparams* params);
int __mvIT_InsertFrames(MVimageTrack t, int first, int count, const void* data);
int __mvIT_InsertCompressedFrame(MVimageTrack t, int frame, int size, const void* data);
int __mvIT_DeleteFrames(MVimageTrack t, int first, int count);
// Deletes the stored frames only: a delta frame after them is left to the caller.
int __mvIT_DeleteStoredFrames(MVimageTrack t, int first, int count);
int __mvIT_ReadFrames(MVimageTrack t, int first, int count, int bufSize, void* buf);
int __mvIT_ReadCompressedFrame(MVimageTrack t, int frame, int bufSize, void* buf);
int __mvIT_CompressedFrameSize(MVimageTrack t, int frame);
int __mvIT_ReadRGBXImage(MVimageTrack t, int frame, int bufSize, void* buf);
int __mvIT_ReadRGBXImagePlay(MVimageTrack t, int frame, int unused, int skip, int bufSize,
                             void* buf, int* end);
DMparams* __mvIT_GetFrameParams(MVimageTrack t, int frame);
int __mvIT_SetFrameParams(MVimageTrack t, int frame, DMparams* params, DMparams* copy);
int __mvIT_DirCount(MVimageTrack t, int* count);
// 1 when the frame decodes without its predecessors.
int __mvIT_IsKeyFrame(MVimageTrack t, int frame);
// The track's codec stores frames that build on the frame before (Apple Video, Animation).
bool __mvIT_HasDeltaFrames(MVimageTrack t);
// Sets the frame's parameters to `params` (may be null) with "MV_KEY_FRAME" 1.
int __mvIT_SetKeyFrame(MVimageTrack t, int frame, const DMparams* params);
// Inserts at `frame` a key frame that decodes to `picture` (one uncompressed frame), with the
// frame parameters of `params` (may be null).
int __mvIT_InsertKeyFrame(MVimageTrack t, int frame, const void* picture, const DMparams* params);
// An edit before a delta frame takes away the picture it builds on. Holding it keeps its
// picture (nothing for a key frame or past the end); restoring makes it a key frame of that
// picture after the edit, wherever the frame now is.
int __mvIT_HoldFrame(MVimageTrack t, int frame, std::vector<unsigned char>* held);
int __mvIT_RestoreFrame(MVimageTrack t, int frame, const std::vector<unsigned char>& held);

int __mvAT_Create(MVmovie movie, MVstorage storage, MVfileMgr mgr, DMparams* params, DMparams* copy,
                  MVaudioTrack* out);
int __mvAT_Destroy(MVaudioTrack t);
int __mvAT_InitDirEntry(MVaudioTrack t, int offset, int size, DMparams* params);
int __mvAT_InsertFrames(MVaudioTrack t, int first, int count, const void* data);
int __mvAT_DeleteFrames(MVaudioTrack t, int first, int count);
int __mvAT_ReadFrames(MVaudioTrack t, int first, int count, int bufSize, void* buf);
int __mvAT_Read2scompAudio(MVaudioTrack t, int first, int count, int bufSize, void* buf);
int __mvAT_Read2scompAudioPlay(MVaudioTrack t, int first, int count, int bufSize, void* buf,
                               int* end);

// Sets "TRACK_LENGTH" to the directory's frame total.
int __mvT_UpdateLength(MVtrack t);

#pragma GCC visibility pop
#endif
