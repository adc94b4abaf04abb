#ifndef MOVIE_MV_RGBX_H
#define MOVIE_MV_RGBX_H

// Stored pixels to RGBX words (red in bits 0-7, green 8-15, blue 16-23).

#include "movie/mv_track.h"

void GrayscaleToRGBX(int width, int height, const unsigned char* source, uint32_t* target);
void Apple16ToRGBX(int width, int height, const unsigned char* source, uint32_t* target);
void Apple32ToRGBX(int width, int height, const unsigned char* source, uint32_t* target);
// Reverses the order of the rows: QuickTime stores uncompressed pictures top row first, and
// movie frames hold the bottom row first.
void FlipRGBXRows(int width, int height, uint32_t* pixels);
// Puts the rows of a packing-1001 frame in the order the player draws (fields woven,
// bottom row first).
void DMImageToRGBX(MVimageTrack t, const unsigned char* source, unsigned char* target);

#endif
