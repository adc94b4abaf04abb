/*
 * Creates, edits and frees the settings that describe a port before it is opened. A new config
 * starts as a copy of the shared default, and the setters then change one field at a time. They
 * check the stamp first and the value second, so a refused call returns -1 and leaves the config
 * as it was.
 */
#include "audio/alI.h"

#include <cstdlib>

ALportConfig _ALdefault_config = {
    AL_CONFIG_STAMP, 100000, AL_WIDTH_16, AL_FORMAT_INTEGER, 2, 1.0, 0};

namespace {

// Exclusive bound: 262139 is the largest queue size taken. usableConfig in ALport.cpp repeats the
// number, so the two must change together.
const int32_t queueLimit = 262140;
const int32_t rateLimit = 384000;

bool valid(const ALportConfig* c)
{
    return c && c->stamp == AL_CONFIG_STAMP;
}

} // namespace

ALportConfig* ALnewconfig()
{
    ALportConfig* c = static_cast<ALportConfig*>(malloc(sizeof(ALportConfig)));
    if (!c) {
        _ALfail(AL_E_NOMEM, "ALnewconfig");
        return nullptr;
    }
    *c = _ALdefault_config;
    return c;
}

int ALfreeconfig(ALportConfig* c)
{
    if (!valid(c))
        return _ALfail(AL_E_BAD_CONFIG, "ALfreeconfig");
    c->stamp = 0;
    free(c);
    return 0;
}

int ALsetwidth(ALportConfig* c, int32_t width)
{
    if (!valid(c))
        return _ALfail(AL_E_BAD_CONFIG, "ALsetwidth");
    // With integer samples only 1, 2 and 4 can lead to an open port, since formatColumn has no
    // column for 32 or 64.
    if (width != 1 && width != 2 && width != 4 && width != 32 && width != 64)
        return _ALfail(AL_E_WIDTH, "ALsetwidth", width);
    c->width = width;
    return 0;
}

int ALsetchannels(ALportConfig* c, int32_t channels)
{
    if (!valid(c))
        return _ALfail(AL_E_BAD_CONFIG, "ALsetchannels");
    if (channels != 1 && channels != 2 && channels != 4)
        return _ALfail(AL_E_CHANNELS, "ALsetchannels", channels);
    c->channels = channels;
    return 0;
}

int ALsetqueuesize(ALportConfig* c, int32_t size)
{
    if (!valid(c))
        return _ALfail(AL_E_BAD_CONFIG, "ALsetqueuesize");
    if (size < 1 || size >= queueLimit)
        return _ALfail(AL_E_QUEUE_SIZE, "ALsetqueuesize", size);
    c->queueSize = size;
    return 0;
}

int ALsetrate(ALportConfig* c, int32_t rate)
{
    if (!valid(c))
        return _ALfail(AL_E_BAD_CONFIG, "ALsetrate");
    if (rate < 0 || rate > rateLimit)
        return _ALfail(AL_E_BAD_DEVICE_PARAM, "ALsetrate", rate);
    c->rate = rate;
    return 0;
}
