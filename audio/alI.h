#ifndef AUDIO_ALI_H
#define AUDIO_ALI_H

// Private to the audio-port library: error reporting.

#include "audio/al.h"

enum {
    AL_E_NOT_IMPLEMENTED = 0,
    AL_E_BAD_PORT = 1,
    AL_E_BAD_CONFIG = 2,
    AL_E_BAD_DEVICE_PARAM = 3,
    AL_E_DEVICE = 4,
    AL_E_DIRECTION = 5,
    AL_E_NOMEM = 6,
    AL_E_NO_PORTS = 7,
    AL_E_WIDTH = 8,
    AL_E_STATE = 9,
    AL_E_QUEUE_SIZE = 10,
    AL_E_FILLPOINT = 11,
    AL_E_BUFFER = 14,
    AL_E_NEGATIVE_LENGTH = 15,
    AL_E_ODD_LENGTH = 16,
    AL_E_CHANNELS = 17,
    AL_E_TRANSFER_SIZE = 21,
};

// Sets errno to the error and reports it through the handler with the operation's name and
// the argument the message names; answers -1.
int _ALfail(int error, const char* operation, long argument = 0);
int _ALfailText(int error, const char* operation, const char* argument);

#endif
