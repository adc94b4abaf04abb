#ifndef MOVIE_MV_DISPATCH_H
#define MOVIE_MV_DISPATCH_H

// Tracks reached by identifier, for the playback engine, the readers and the writers. Each
// asks the audio map first and the image map second; 1001 when the identifier is not a
// track of the medium the operation needs.

#include "movie/mv_track.h"
#pragma GCC visibility push(default)

int __mvT_Destroy(MVid track);
MVdirList __mvT_DirList(MVid track);
DMparams* __mvT_GetParams(MVid track);
DMparams* __mvT_GetVirtualFormat(MVid track);
// A byte size of 0 adds nothing and succeeds.
int __mvT_InitDirEntry(MVid track, int offset, int size, DMparams* params);
int __mvT_IsKeyFrame(MVid track, int frame);
int __mvT_Read2scompAudio(MVid track, int first, int count, int bufSize, void* buf);
int __mvT_Read2scompAudioPlay(MVid track, int first, int count, int bufSize, void* buf, int* end);
int __mvT_ReadRGBXImage(MVid track, int frame, int bufSize, void* buf);
int __mvT_ReadRGBXImagePlay(MVid track, int frame, int unused, int skip, int bufSize, void* buf,
                            int* end);
DMparams* __mvGetFrameParams(MVid track, int frame);
int __mvSetFrameParams(MVid track, int frame, DMparams* params, DMparams* copy);
int __mvFrameOffsetInFile(MVid track, int frame);
int __mvAudioForImageFrame(MVid image, MVid audio, int frame, int* first, int* count);
// Bytes of one uncompressed frame of the track; 0 for another identifier.
int __mvGetFrameSize(MVid track);

#pragma GCC visibility pop
#endif
