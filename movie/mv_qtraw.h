#ifndef MOVIE_MV_QTRAW_H
#define MOVIE_MV_QTRAW_H

// QuickTime's uncompressed 32-bit pictures hold each pixel as alpha, red, green and blue bytes,
// top row first. Frames of packing 1001 (RGBX words) and 1005 (grey bytes), bottom row first,
// have no such layout in the file format: a QuickTime track stores them converted, and hands
// them out converted back.

#include "movie/mv_track.h"

// Whether the track's frames are stored converted.
bool __mvQR_Converts(MVimageTrack t);
// Bytes of one stored frame.
int __mvQR_StoredSize(MVimageTrack t);
void __mvQR_ToFile(MVimageTrack t, const unsigned char* frame, unsigned char* stored);
void __mvQR_FromFile(MVimageTrack t, const unsigned char* stored, unsigned char* frame);

#endif
