#ifndef AUDIO_AL_H
#define AUDIO_AL_H

// Audio ports: a caller describes a port (queue size, sample width, channels), opens it
// and writes interleaved samples, which are converted into the device's 24-bit samples in
// a ring that the audio device drains. Device-wide settings (rates, gains) are read and set
// as (id, value) pairs. Failures answer -1 or null, set errno to the library's error
// number and are reported through the installed error handler.

#include <stdint.h>

#include "audio/ALtransfer.h"
#pragma GCC visibility push(default)

enum {
    AL_CONFIG_STAMP = 48002,
    AL_PORT_STAMP = 48001,
    AL_CLOSED_STAMP = 48018,
    AL_DEVICE = 1,
};

// Sample widths and formats.
enum { AL_WIDTH_8 = 1, AL_WIDTH_16 = 2, AL_WIDTH_24 = 4 };
enum { AL_FORMAT_INTEGER = 1, AL_FORMAT_FLOAT = 32, AL_FORMAT_DOUBLE = 64 };

// Device parameter ids.
enum {
    AL_PARAM_INPUT_RATE = 3,
    AL_PARAM_OUTPUT_RATE = 4,
    AL_PARAM_LEFT_GAIN = 5,
    AL_PARAM_RIGHT_GAIN = 6,
    AL_PARAM_INPUT_GROUP = 10,
    AL_PARAM_OUTPUT_GROUP = 11,
    AL_PARAM_LEFT_ATTENUATION = 13,
    AL_PARAM_RIGHT_ATTENUATION = 14,
};

typedef struct {
    uint32_t stamp;
    int32_t queueSize;
    int32_t width;
    int32_t sampleFormat;
    int32_t channels;
    double floatMax;
    int32_t rate; // the port's own sample rate in Hz; 0: the device's output rate
} ALportConfig;

struct HdspRing;

struct _ALport {
    uint32_t stamp;
    int32_t mapLength;
    int32_t ringWords;
    int32_t* mapBase;
    int32_t* readIndex;
    int32_t* writeIndex;
    int32_t* fillPoint;
    int32_t* ringData;
    int32_t* ringEnd;
    int fd;
    uint32_t direction;
    ALportConfig config;
    int32_t deviceChannels;
    char name[20];
    ALbulkTransfer bulkTransfer;
    ALwrapTransfer wrapTransfer;
    int32_t bytesPerSample;
    int32_t channelShift;
    int32_t deviceChannelShift;
    HdspRing* ring;
};
typedef struct _ALport* ALport;

typedef void (*ALerrorHandler)(long error, const char* format, ...);

extern ALportConfig _ALdefault_config;

ALportConfig* ALnewconfig();
int ALfreeconfig(ALportConfig* config);
int ALsetwidth(ALportConfig* config, int32_t width);
int ALsetchannels(ALportConfig* config, int32_t channels);
int ALsetqueuesize(ALportConfig* config, int32_t size);
// An output port with a rate of its own plays at that rate (the output resamples) and leaves
// the device's output rate alone; 0 goes back to the device's rate.
int ALsetrate(ALportConfig* config, int32_t rate);
int ALgetparams(int32_t device, int32_t* buffer, int32_t length);
int ALsetparams(int32_t device, int32_t* buffer, int32_t length);
ALport ALopenport(const char* name, const char* direction, ALportConfig* config);
int ALwritesamps(ALport port, void* samples, int32_t count);
int32_t ALgetfilled(ALport port);
int ALsetfillpoint(ALport port, int32_t count);
// The ring's descriptor: writable once the fill point is reached.
int ALringfd(ALport port);
int ALcloseport(ALport port);
ALerrorHandler ALseterrorhandler(ALerrorHandler handler);
void __ALerror(long error, const char* format, ...);

// Internal mappings between rates, device codes and gain steps.
int32_t _ALratetohdsp(int32_t rate);
int32_t _ALhdsptorate(int32_t code);
int32_t _ALhdsptoaessync(int32_t code);
int32_t _ALatten_to_multiplier(int32_t step);
int32_t _ALmultiplier_to_atten(int32_t multiplier);
void _ALassignfuncs(ALport port);

#pragma GCC visibility pop
#endif
