#ifndef MOVIE_MV_COLOUR15_H
#define MOVIE_MV_COLOUR15_H

// 15-bit colours (red bits 14-10, green 9-5, blue 4-0) as RGBX words (red in bits 0-7, green
// 8-15, blue 16-23). A 5-bit channel widens by repeating its high bits below it, so that 31 is
// 255 and the range is spread evenly, as 24-bit pictures of the same colours have them.

#include <stdint.h>

inline uint32_t Colour15Widen(uint32_t channel)
{
    return channel << 3 | channel >> 2;
}

inline uint32_t Colour15ToRGBX(uint32_t c15)
{
    return Colour15Widen(c15 >> 10 & 31) | Colour15Widen(c15 >> 5 & 31) << 8 |
           Colour15Widen(c15 & 31) << 16;
}

#endif
