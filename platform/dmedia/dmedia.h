#ifndef PLATFORM_DMEDIA_DMEDIA_H
#define PLATFORM_DMEDIA_DMEDIA_H

// Digital-media parameter lists: ordered lists of named, typed elements that describe a
// movie, a track or one frame. Setting a name that is present replaces its value and type
// in place, so the element order is the order of first setting. Elements are addressed by
// name or by index 0 .. count - 1.
//
// Every operation that can fail answers DM_SUCCESS (0) or DM_FAILURE (-1). Getters of an
// absent name, or of a name of another type, answer 0, 0.0 or null: callers test with
// dmParamsIsPresent or dmParamsGetElemType first when the difference matters.

#include <stddef.h>
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _DMparams DMparams;

enum { DM_SUCCESS = 0, DM_FAILURE = -1 };

// Element types.
enum { DM_TYPE_ENUM = 100, DM_TYPE_INT = 101, DM_TYPE_STRING = 102, DM_TYPE_FLOAT = 103 };

// Image packings ("DM_IMAGE_PACKING") and orientations ("DM_IMAGE_ORIENTATION").
enum {
    DM_PACKING_RGBX = 1001,
    DM_PACKING_GRAYSCALE = 1005,
    DM_PACKING_APPLE_32 = 1090,
    DM_PACKING_APPLE_16 = 1091
};
enum { DM_TOP_TO_BOTTOM = 1100, DM_BOTTOM_TO_TOP = 1101 };

// Audio sample formats ("DM_AUDIO_FORMAT").
enum { DM_AUDIO_TWOS_COMPLEMENT = 401, DM_AUDIO_UNSIGNED = 402 };

// The largest width or height an image may have: a frame of 4-byte pixels then stays below
// 2^31 bytes, so every frame size fits an int.
enum { DM_IMAGE_MAX_SIDE = 16384 };

int dmParamsCreate(DMparams** out);
void dmParamsDestroy(DMparams* params);

int dmParamsIsPresent(const DMparams* params, const char* name);
int dmParamsGetInt(const DMparams* params, const char* name);
int dmParamsGetEnum(const DMparams* params, const char* name);
const char* dmParamsGetString(const DMparams* params, const char* name);
double dmParamsGetFloat(const DMparams* params, const char* name);

int dmParamsSetInt(DMparams* params, const char* name, int value);
int dmParamsSetEnum(DMparams* params, const char* name, int value);
int dmParamsSetString(DMparams* params, const char* name, const char* value);
int dmParamsSetFloat(DMparams* params, const char* name, double value);

// Copies the element of that name (value and type) from one list into another.
int dmParamsCopyElem(const DMparams* from, const char* name, DMparams* to);
int dmParamsCopyAllElems(const DMparams* from, DMparams* to);

int dmParamsGetNumElems(const DMparams* params);
// Name and type of element index; null and -1 outside the list.
const char* dmParamsGetElem(const DMparams* params, int index);
int dmParamsGetElemType(const DMparams* params, int index);

// An uncompressed image of that size and packing: rate 15 frames per second, scheme
// "Uncompressed Video", not interlaced, rows bottom to top (the order the movie files and
// the player use without reordering).
int dmSetImageDefaults(DMparams* params, int width, int height, int packing);
// Uncompressed two's-complement audio of that sample width (bits), rate and channel count.
int dmSetAudioDefaults(DMparams* params, int width, double rate, int channels);

// Bytes of one uncompressed image frame (width × height × bytes per pixel of the packing)
// and of one audio sample frame (channels × bytes per sample); -1 when the list lacks a
// needed element or holds a value that gives no size.
int dmImageFrameSize(const DMparams* params);
int dmAudioFrameSize(const DMparams* params);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
