// Per-track dispatch by identifier.

#include "movie/mv_dispatch.h"

// Turns track identifiers into track records and passes each call to the audio or image code that
// does the work. Operations for one medium look only in that medium's map, while the others try
// sound first and then images. Nothing is kept between calls, and an identifier that is not found
// gives -1, null or 0, depending on the return type.
int __mvT_Destroy(MVid id)
{
    MVaudioTrack a;
    MVimageTrack i;
    if (__mvAT_Find(id, &a) == 0)
        return __mvAT_Destroy(a);
    if (__mvIT_Find(id, &i) == 0)
        return __mvIT_Destroy(i);
    return -1;
}

// This is the track's own list, not a copy, so a seek through it moves the cursor that editing
// uses.
MVdirList __mvT_DirList(MVid id)
{
    MVtrack t;
    return __mvT_Find(id, &t) == 0 ? t->dirList : nullptr;
}

DMparams* __mvT_GetParams(MVid id)
{
    MVtrack t;
    return __mvT_Find(id, &t) == 0 ? t->params : nullptr;
}

DMparams* __mvT_GetVirtualFormat(MVid id)
{
    MVaudioTrack a;
    MVimageTrack i;
    if (__mvAT_Find(id, &a) == 0)
        return a->params;
    if (__mvIT_Find(id, &i) == 0)
        return i->virtualFormat;
    return nullptr;
}

// The lookup comes before the size test, so an unknown identifier fails even for size 0. With size
// 0, params is not passed on and remains the caller's.
int __mvT_InitDirEntry(MVid id, int offset, int size, DMparams* params)
{
    MVaudioTrack a;
    MVimageTrack i;
    if (__mvAT_Find(id, &a) == 0) {
        if (size == 0)
            return 0;
        return __mvAT_InitDirEntry(a, offset, size, params);
    }
    if (__mvIT_Find(id, &i) == 0) {
        if (size == 0)
            return 0;
        return __mvIT_InitDirEntry(i, offset, size, params);
    }
    return -1;
}

// A sound track or unknown identifier answers 0, the same as an image frame that is not a key
// frame.
int __mvT_IsKeyFrame(MVid id, int frame)
{
    MVimageTrack i;
    return __mvIT_Find(id, &i) == 0 ? __mvIT_IsKeyFrame(i, frame) : 0;
}

int __mvT_Read2scompAudio(MVid id, int first, int count, int bufSize, void* buf)
{
    MVaudioTrack a;
    if (__mvAT_Find(id, &a) != 0)
        return -1;
    return __mvAT_Read2scompAudio(a, first, count, bufSize, buf);
}

int __mvT_Read2scompAudioPlay(MVid id, int first, int count, int bufSize, void* buf, int* end)
{
    MVaudioTrack a;
    if (__mvAT_Find(id, &a) != 0)
        return -1;
    return __mvAT_Read2scompAudioPlay(a, first, count, bufSize, buf, end);
}

int __mvT_ReadRGBXImage(MVid id, int frame, int bufSize, void* buf)
{
    MVimageTrack i;
    if (__mvIT_Find(id, &i) != 0)
        return -1;
    return __mvIT_ReadRGBXImage(i, frame, bufSize, buf);
}

int __mvT_ReadRGBXImagePlay(MVid id, int frame, int unused, int skip, int bufSize, void* buf,
                            int* end)
{
    MVimageTrack i;
    if (__mvIT_Find(id, &i) != 0)
        return -1;
    return __mvIT_ReadRGBXImagePlay(i, frame, unused, skip, bufSize, buf, end);
}

DMparams* __mvGetFrameParams(MVid id, int frame)
{
    MVimageTrack i;
    return __mvIT_Find(id, &i) == 0 ? __mvIT_GetFrameParams(i, frame) : nullptr;
}

int __mvSetFrameParams(MVid id, int frame, DMparams* params, DMparams* copy)
{
    MVimageTrack i;
    if (__mvIT_Find(id, &i) != 0)
        return -1;
    return __mvIT_SetFrameParams(i, frame, params, copy);
}

// Gives the start of the block holding the frame, so frames sharing an entry share an offset. A
// failed seek leaves the -1 set above, and a successful one moves the track's cursor.
int __mvFrameOffsetInFile(MVid id, int frame)
{
    MVtrack t;
    int offset = -1;
    if (__mvT_Find(id, &t) != 0)
        return -1;
    __mvDL_Seek(t->dirList, frame, nullptr, nullptr, &offset, nullptr);
    return offset;
}

// The count is the distance between two mapped starts, so neighbouring images share no sound and
// leave no gap. At 24 images and 11025 sound frames a second, image frame 1 gets 459 from 459 and
// frame 2 gets 460 from 918. Past the end of the sound, both starts are clamped to its length and
// the count is 0.
int __mvAudioForImageFrame(MVid image, MVid audio, int frame, int* first, int* count)
{
    int next = 0;
    mvMapBetweenTracks(image, audio, frame, first);
    mvMapBetweenTracks(image, audio, frame + 1, &next);
    *count = next - *first;
    return 0;
}

int __mvGetFrameSize(MVid id)
{
    MVaudioTrack a;
    MVimageTrack i;
    if (__mvAT_Find(id, &a) == 0)
        return a->frameSize;
    if (__mvIT_Find(id, &i) == 0)
        return i->frameSize;
    return 0;
}
