#ifndef AUDIO_ALTRANSFER_H
#define AUDIO_ALTRANSFER_H

// Sample transfers between a caller's buffer and a port's ring of device samples (signed
// 24-bit values in 32-bit words). Bulk members ("t", and the stereo ones) convert count
// frames (samples for stereo) lying before the ring's end; wrap members ("w") convert one
// frame whose device samples straddle it: left words at ring, the rest from start on.

#include <stdint.h>
#pragma GCC visibility push(default)

typedef void (*ALbulkTransfer)(void* caller, int32_t* ring, int count, double floatMax);
typedef void (*ALwrapTransfer)(void* caller, int32_t* ring, int left, int32_t* start,
                               double floatMax);

#define AL_TRANSFER_PAIR(name)                                                                     \
    void name##t(void* caller, int32_t* ring, int count, double floatMax);                         \
    void name##w(void* caller, int32_t* ring, int left, int32_t* start, double floatMax);
#define AL_TRANSFER_BULK(name) void name(void* caller, int32_t* ring, int count, double floatMax);
#define AL_DECLARE_PAIRS(prefix)                                                                   \
    AL_TRANSFER_PAIR(prefix##_8)                                                                   \
    AL_TRANSFER_PAIR(prefix##_16)                                                                  \
    AL_TRANSFER_PAIR(prefix##_24) AL_TRANSFER_PAIR(prefix##_f) AL_TRANSFER_PAIR(prefix##_d)

AL_DECLARE_PAIRS(_ALWriteMonoToStereo)
AL_DECLARE_PAIRS(_ALWrite4ChanTo2Chan)
AL_DECLARE_PAIRS(_ALWrite4ChanTo4Chan)
AL_DECLARE_PAIRS(_ALReadMonoFromStereo)
AL_DECLARE_PAIRS(_ALRead4ChanFromStereo)
AL_DECLARE_PAIRS(_ALRead4ChanFrom4Chan)

AL_TRANSFER_BULK(_ALWriteStereoToStereo_8t)
AL_TRANSFER_BULK(_ALWriteStereoToStereo_16t)
AL_TRANSFER_BULK(_ALWriteStereoToStereo_24t)
AL_TRANSFER_BULK(_ALWriteStereoToStereo_f)
AL_TRANSFER_BULK(_ALWriteStereoToStereo_d)
AL_TRANSFER_BULK(_ALReadStereoFromStereo_8)
AL_TRANSFER_BULK(_ALReadStereoFromStereo_16)
AL_TRANSFER_BULK(_ALReadStereoFromStereo_24)
AL_TRANSFER_BULK(_ALReadStereoFromStereo_f)
AL_TRANSFER_BULK(_ALReadStereoFromStereo_d)

#undef AL_TRANSFER_PAIR
#undef AL_TRANSFER_BULK
#undef AL_DECLARE_PAIRS

#pragma GCC visibility pop
#endif
