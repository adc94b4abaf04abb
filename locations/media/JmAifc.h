// A book's sound clip: identified by the audio-file library, played through an audio port at
// the clip's own rate by a thread of its own, so the window stays responsive. One clip plays
// in the process at a time: the player that plays holds the process-wide guard until its
// clip has ended or it is stopped.
#ifndef LOCATIONS_MEDIA_JMAIFC_H
#define LOCATIONS_MEDIA_JMAIFC_H

#include <audiofile.h>

#include <atomic>
#include <thread>

#include "audio/al.h"
#pragma GCC visibility push(default)

class JmAifc {
public:
    enum { PATH_SIZE = 256 };

    JmAifc();
    virtual ~JmAifc();

    // 1 when there is an audio output and the audio-file library identifies the file (its
    // path then kept), else 0; a path that does not fit is refused.
    int init(const char* path);
    // Whether the audio-file library identifies the file as a clip that fits, output or not.
    static bool isClip(const char* path);
    // Opens the clip and its port and starts playing: a positive id of this run, or 0 when
    // a clip plays already or this one cannot be played.
    int play();
    // Ends the playing at once and closes everything.
    void stop();
    // Closes the clip and the port and frees the buffer (ending a run first).
    void close();
    // Derives the buffer sizes and opens the port: 0, or -1 for a clip that cannot play.
    int initAudio();

    // The player whose clip plays now, or null.
    static JmAifc* playing();

    AFfilehandle audioFd() const { return _audioFd; }
    const char* fname() const { return _fname; }
    const void* audioBuf() const { return _audioBuf; }
    ALport audioPort() const { return _audioPort; }
    int audioPid() const { return _audioPid; }
    int bytesPerSamp() const { return _bytes_per_samp; }
    int sampsPerFrame() const { return _samps_per_frame; }
    int bytesPerBuf() const { return _bytes_per_buf; }
    int sampsPerBuf() const { return _samps_per_buf; }
    int framesPerBuf() const { return _frames_per_buf; }
    double secsPerFrame() const { return _secs_per_frame; }
    double secsPerBuf() const { return _secs_per_buf; }
    int rate() const { return _rate; }

    static void quietAFerror(long error, const char* text);
    static void quietALerror(long error, const char* format, ...);

private:
    JmAifc(const JmAifc&) = delete;
    JmAifc& operator=(const JmAifc&) = delete;

    static void playAudio(JmAifc* self);
    // Writes count samples once the port has room for them; false when stopped.
    bool writeWhenRoom(int32_t count);
    // Waits up to the given milliseconds, or less when woken; false when stopped.
    bool nap(int milliseconds);
    void playFrames();
    void drain(bool complete);
    void joinRun();
    void release();

    AFfilehandle _audioFd;
    char _fname[PATH_SIZE];
    int64_t _fileBytes; // of the clip as opened to play
    char* _audioBuf;
    ALport _audioPort;
    int _audioPid;
    int _bytes_per_samp;
    int _samps_per_frame;
    int _bytes_per_buf;
    int _samps_per_buf;
    int _frames_per_buf;
    double _secs_per_frame;
    double _secs_per_buf;
    int _rate;

    // The run: a thread that stops when it sees the flag, woken through the descriptor.
    std::thread _run;
    std::atomic<bool> _stop;
    int _wakeFd;
    static std::atomic<JmAifc*> theAifc;
    static std::atomic<int> runs;
};

#pragma GCC visibility pop
#endif
