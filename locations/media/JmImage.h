// The picture of a media window: an engine graphic drawn inside the window's display area, or
// the pixels of a raster image file kept as RGBA words for one GL transfer per expose.
#ifndef LOCATIONS_MEDIA_JMIMAGE_H
#define LOCATIONS_MEDIA_JMIMAGE_H

#include <stddef.h>
#include <stdint.h>

#include "jmds/JmStr.h"
#include "jqr/qvm/qvm.h"
#pragma GCC visibility push(default)

class JmImage {
public:
    // Pictures larger than this many bytes of pixels are refused rather than allocated.
    static const size_t MAX_IMAGE_BYTES = size_t(256) << 20;

    JmImage();
    virtual ~JmImage();
    virtual const char* className();
    // Reads a raster image file into bits(): rows bottom first, each pixel the bytes red,
    // green, blue, alpha. 1 when at least one row could be read (rows of a damaged file that
    // could not be read are black, and badRows() counts them); 0 when none could.
    virtual int read(const char* path);
    // Releases the engine graphic, or else the pixels.
    virtual void close();

    // An engine graphic (vector 1 for a vector picture) in gui's window, loaded from path.
    int createGID(QvmContextId context, QvmGui* gui, const char* path, int vector);

    // Why the last picture read or loaded was refused, or what is wrong with one that was
    // shown (the engine's message, a sentence); empty when nothing was said.
    const JmStr& reason() const { return _reason; }
    // Whether the picture shown lacks rows that could not be read.
    bool damaged() const { return _damaged; }
    // What the engine said of a picture shown in fewer colours than it has (a sentence);
    // empty when it is shown in all of them.
    const JmStr& reduction() const { return _reduction; }

    QvmGraphicId gId() const { return _gId; }
    const uint32_t* bits() const { return _bits; }
    unsigned short width() const { return _width; }
    unsigned short height() const { return _height; }
    size_t imgsize() const { return _imgsize; }
    unsigned badRows() const { return _badRows; }

private:
    QvmGraphicId _gId;
    uint32_t* _bits;
    unsigned short _width;
    unsigned short _height;
    size_t _imgsize;
    unsigned _badRows;
    JmStr _reason;
    JmStr _reduction;
    bool _damaged;
};

#pragma GCC visibility pop
#endif
