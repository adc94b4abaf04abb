#ifndef HDSP_HDSP_H
#define HDSP_HDSP_H

// The audio device: a process-wide table of device parameters and a set of rings, each a
// shared block of 32-bit words (read index, write index, the words taken from the ring but
// not yet heard, fill point, then the samples) that a consumer thread drains into the
// configured output:
//   "null"            samples are taken at the device's output rate and dropped;
//   "alsa:<pcm>"      samples are played through ALSA (for instance "alsa:default");
//   "capture:<dir>"   samples are written, as fast as they come, to <dir>/<port>.wav.
// The output is the setting VORDIX_AUDIO_DEVICE or what hdspSetDevice chose (the system's
// sound device, "alsa:default", when neither). A ring's descriptor reports writable while the ring's fill is at or below its
// fill point. Functions answer 0 or a pointer on success, -1 or null with errno set.

#include <stddef.h>
#include <stdint.h>
#pragma GCC visibility push(default)

struct HdspRing;

enum { HDSP_RING_HEADER_WORDS = 4, HDSP_MAX_RINGS = 32 };

void hdspSetDevice(const char* device);
const char* hdspDevice();
// Whether the configured output exists and can take sound: 1 or 0 (errno set). A device in
// use by another port counts as there.
int hdspDeviceAvailable();

// Device parameters as (id, value) pairs: set stores them, get replaces each value with
// the device's current one (0 for an id the device does not know).
int hdspSetParams(const int32_t* pairs, int count);
int hdspGetParams(int32_t* pairs, int count);

HdspRing* hdspRingOpen();
// Two or four channels; anything else is refused (EINVAL).
int hdspRingSetChannels(HdspRing* ring, int channels);
// The ring's words: readable, writable and shared with the consumer.
int32_t* hdspRingMap(HdspRing* ring, size_t bytes);
void hdspRingSetName(HdspRing* ring, const char* name);
// The ring's own rate in Hz, taken in place of the device's output rate when it starts;
// 0 (the default) keeps the device's.
void hdspRingSetRate(HdspRing* ring, int rate);
// Starts the ring: output rings (direction 1) are drained from now on.
int hdspRingStart(HdspRing* ring, uint32_t totalWords, int direction);
int hdspRingFd(const HdspRing* ring);
// Brings the descriptor's state up to date after the producer moved the write index or the
// fill point (the consumer does so on its own as it takes samples).
void hdspRingPoke(HdspRing* ring);
// Stops the consumer, finishes the output and releases the ring and its words.
void hdspRingClose(HdspRing* ring);

#pragma GCC visibility pop
#endif
