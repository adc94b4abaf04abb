#ifndef MOVIE_MV_H
#define MOVIE_MV_H

// The movie library: movies and their image and audio tracks, named by integer identifiers.
//
// Every function answers 0 for success and -1 for failure, leaving the reason in mvErrno:
// codes below 1000 are the operating system's error numbers, the MV_ERR_ codes below are the
// library's own. Changes are not transactional: a failed edit keeps what was done before it.
// The library keeps no locks; its maps and mvErrno are process-wide.

#include "platform/dmedia/dmedia.h"
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

typedef int MVid;

// Media ("DM_MEDIUM").
enum { DM_IMAGE = 200, DM_AUDIO = 201 };

// File formats ("FILE_FORMAT").
enum {
    MV_FORMAT_KWB1 = 0,
    MV_FORMAT_KWB2 = 1,
    MV_FORMAT_KWB3 = 2,
    MV_FORMAT_QT = 3,
    MV_FORMAT_MPEG1 = 6
};

// Change notices a movie gets from its tracks and lists.
enum { MV_UPDATE_PARAMS = 10, MV_UPDATE_FRAMES = 11 };

enum {
    MV_ERR_BAD_ID = 1001,
    MV_ERR_NOT_MOVIE = 1003,
    MV_ERR_NO_MEM = 1004,
    MV_ERR_UNSUPPORTED = 1007,
    MV_ERR_BAD_VALUE = 1008,
    MV_ERR_NO_TRACK = 1009,
    MV_ERR_BAD_MEDIUM = 1010,
    MV_ERR_BAD_FRAME = 1011,
    MV_ERR_BAD_SCHEME = 1012,
    MV_ERR_FRAME_SIZES = 1014,
    MV_ERR_NOT_EMPTY = 1015,
    MV_ERR_QT_WRITE = 1016,
    MV_ERR_QT_CODEC = 1017,
    MV_ERR_AUDIO_FORMAT = 1018,
    MV_ERR_IMAGE_PARAM = 1019,
    MV_ERR_MOVIE_PARAM = 1020,
    MV_ERR_MEM_BOUNDS = 1021,
    MV_ERR_COMPRESSION = 1022,
    MV_ERR_NO_RGBX = 1023,
    MV_ERR_USER_PARAM = 1024,
    MV_ERR_PARAM_TYPE = 1025
};

extern int mvErrno;

int mvGetErrno(void);
// The text of a code, in one static buffer that the next call overwrites.
const char* mvGetErrorStr(int code);
// Why the current 1003 was raised, when the library can tell (a layout it knows but does not
// read); "" otherwise.
const char* mvGetNotMovieReason(void);

// Movies. The copy list, when given, receives a copy of every parameter the movie took.
int mvCreateFile(const char* path, DMparams* params, DMparams* copy, MVid* movie);
int mvCreateFD(int fd, DMparams* params, DMparams* copy, MVid* movie);
int mvCreateMem(void* addr, int size, DMparams* params, DMparams* copy, MVid* movie);
int mvOpenFile(const char* path, int flags, MVid* movie);
int mvOpenFD(int fd, MVid* movie);
int mvOpenMem(void* addr, int size, MVid* movie);
int mvClose(MVid movie);
// 1 when the file, the descriptor (from its position on; it is left there) or the memory
// block holds a movie of a known format, else 0.
int mvIsMovieFile(const char* path);
int mvIsMovieFD(int fd);
int mvIsMovieMem(void* addr, int size);
int mvWrite(MVid movie);

// Parameters of a movie, an audio track or an image track.
DMparams* mvGetParams(MVid id);
int mvSetParams(MVid id, DMparams* params, DMparams* copy);
int mvSetMovieDefaults(DMparams* params, int format);
int mvAddUserParam(const char* name);
int mvGetTrackTotalLength(MVid id);

int mvGetFileFormat(MVid id);
int mvGetLoopMode(MVid id);
int mvGetLoopLimit(MVid id);
const char* mvGetTitle(MVid id);
const char* mvGetComment(MVid id);
int mvGetOptimized(MVid id);
int mvGetTrackLength(MVid id);
int mvGetTrackMedium(MVid id);
const char* mvGetTrackSMPTEStart(MVid id);
int mvGetImageWidth(MVid id);
int mvGetImageHeight(MVid id);
double mvGetImageRate(MVid id);
const char* mvGetImageCompression(MVid id);
int mvGetImageInterlacing(MVid id);
int mvGetImagePacking(MVid id);
int mvGetImageOrientation(MVid id);
int mvGetAudioFormat(MVid id);
int mvGetAudioWidth(MVid id);
double mvGetAudioRate(MVid id);
int mvGetAudioChannels(MVid id);
const char* mvGetAudioCompression(MVid id);
double mvGetDefaultVol(MVid id);

int mvSetLoopMode(MVid movie, int mode);
int mvSetLoopLimit(MVid movie, int limit);
int mvSetTitle(MVid movie, const char* title);
int mvSetComment(MVid movie, const char* comment);
int mvSetTrackSMPTEStart(MVid track, const char* start);
int mvSetImageRate(MVid track, double rate);
int mvSetDefaultVol(MVid track, double volume);

// Tracks of a movie.
int mvAddTrack(MVid movie, int medium, DMparams* params, DMparams* copy, MVid* track);
int mvFindTrackByMedium(MVid movie, int medium, MVid* track);
int mvRemoveTrack(MVid movie, MVid track);
// Copies the source into the empty destination, each frame's audio right before its image.
int mvOptimize(MVid source, MVid destination);

// Frames of a track: image frames, or audio sample frames. Frames are handed in and out
// uncompressed, `frameSize` bytes each (the image or audio frame size of the track's
// parameters); readers give the size of their buffer.
int mvDeleteFrames(MVid track, int first, int count);
int mvInsertFrames(MVid track, int first, int count, int bufSize, const void* data);
int mvReadFrames(MVid track, int first, int count, int bufSize, void* buf);
// Inserts copies of count source frames in front of the destination frame.
int mvPasteFrames(MVid source, int first, int count, MVid destination, int at);
// The frame of the destination track at the time of a frame of the source track.
int mvMapBetweenTracks(MVid source, MVid destination, int frame, int* mapped);
// The stored bytes of one image frame.
int mvGetCompressedImageSize(MVid track, int frame);
int mvReadCompressedImage(MVid track, int frame, int bufSize, void* buf);
int mvInsertCompressedImage(MVid track, int frame, int size, const void* data);
// Parameters of one image frame ("MV_KEY_FRAME" and user parameters).
DMparams* mvGetFrameParams(MVid track, int frame);
int mvSetFrameParams(MVid track, int frame, DMparams* params, DMparams* copy);

// Makes the QuickTime Video and Animation schemes available to tracks.
void mvInitQuickTime(void);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
