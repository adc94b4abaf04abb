#ifndef HDSP_HDSPRATES_H
#define HDSP_HDSPRATES_H

// The device's sample-rate codes: 32 rows of the first clock group, then 16 of the second.

#include <stdint.h>

struct HdspRate {
    int32_t code;
    int32_t rate;
    int32_t group;
};

extern const HdspRate hdspRates[];
extern const int hdspRateCount;

// The rate in Hz of a device code; 0 for a code without a row.
int32_t hdspCodeRate(int32_t code);

#endif
