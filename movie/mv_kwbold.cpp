// Formats 1 and 2, read only: a fixed header and a table of frames, each frame's audio
// right before its image. A movie read from them is written back as format 3.
//
// Header, 592 bytes (other bytes not interpreted):  Frame table entry, 20 bytes:
//   offset width  meaning                             offset width  meaning
//   0      4      "MOVI" or 0x00010400                0      32     chunk offset
//   4      16     version 1 or 2                      4      32     audio bytes (format 1:
//   6      16s    width                                             times the channels)
//   8      16s    height                              8      32     image bytes
//   16     64     rate, IEEE double                   12     8      not interpreted
//   24     16     1: the movie has audio
//   28     32s    frame-table entries
//   32     32     image compression code
//   52     32     loop mode
//   56     32s    audio rate (Hz)
//   60     32s    audio sample width (bytes)
//   68     32s    audio channels

#include "movie/mv_formats.h"

#include "movie/mv_bytes.h"
#include "movie/mv_dispatch.h"
#include "movie/mv_ownedparams.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

enum { HEADER_SIZE = 592, ENTRY_SIZE = 20 };

using Params = OwnedParams;

int32_t GetSigned(const unsigned char* p, int bytes)
{
    uint32_t v = GetBE(p, bytes);
    return bytes == 2 ? static_cast<int16_t>(v) : static_cast<int32_t>(v);
}

double GetDouble(const unsigned char* p)
{
    uint64_t bits = static_cast<uint64_t>(GetBE(p, 4)) << 32 | GetBE(p + 4, 4);
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

const char* ConvertCompression(uint32_t code)
{
    switch (code) {
    case 1:
        return "MVC1";
    case 2:
        return "Uncompressed Video";
    case 3:
        return "RLE";
    case 4:
        return "MPEG1Video";
    case 5:
        return "8RGB";
    case 10:
        return "JPEG";
    default:
        return nullptr;
    }
}

// Hands every entry to the track; the first failure ends the directory, as these files
// were always read.
void setupDirectory(MVid track, const std::vector<unsigned char>& table, int count, bool audio,
                    int divisor)
{
    for (int i = 0; i < count; i++) {
        const unsigned char* e = &table[static_cast<size_t>(i) * ENTRY_SIZE];
        uint32_t offset = GetBE(e, 4), audioBytes = GetBE(e + 4, 4);
        uint32_t size = audio ? audioBytes / static_cast<uint32_t>(divisor) : GetBE(e + 8, 4);
        if (!audio)
            offset += audioBytes;
        Params p = NewOwnedParams();
        if (!p || offset > INT32_MAX || size > INT32_MAX ||
            __mvT_InitDirEntry(track, static_cast<int>(offset), static_cast<int>(size), p.get()) !=
                0)
            return;
        if (size > 0)
            p.release();
    }
}

int addImageTrack(MVmovie movie, const unsigned char* h, const std::vector<unsigned char>& table,
                  int count)
{
    const char* scheme = ConvertCompression(GetBE(h + 32, 4));
    if (!scheme) {
        __mvSetErrorDetail("Compression scheme");
        return __mvFail(MV_ERR_UNSUPPORTED);
    }
    Params p = NewOwnedParams();
    if (!p ||
        dmSetImageDefaults(p.get(), GetSigned(h + 6, 2), GetSigned(h + 8, 2), DM_PACKING_RGBX) !=
            DM_SUCCESS ||
        dmParamsSetFloat(p.get(), "DM_IMAGE_RATE", GetDouble(h + 16)) != DM_SUCCESS ||
        dmParamsSetString(p.get(), "DM_IMAGE_COMPRESSION", scheme) != DM_SUCCESS)
        return __mvFail(MV_ERR_NO_MEM);
    MVid track;
    if (__mvMV_AddTrack(movie, DM_IMAGE, p.get(), nullptr, &track) != 0)
        return -1;
    setupDirectory(track, table, count, false, 1);
    return 0;
}

int addAudioTrack(MVmovie movie, const unsigned char* h, const std::vector<unsigned char>& table,
                  int count, bool perChannel)
{
    Params p = NewOwnedParams();
    if (!p)
        return -1;
    int32_t width = GetSigned(h + 60, 4);
    if (width < 0 || width > INT32_MAX / 8)
        return __mvFail(MV_ERR_NOT_MOVIE);
    if (dmSetAudioDefaults(p.get(), width * 8, GetSigned(h + 56, 4), GetSigned(h + 68, 4)) !=
        DM_SUCCESS)
        return __mvFail(MV_ERR_NO_MEM);
    MVid track;
    if (__mvMV_AddTrack(movie, DM_AUDIO, p.get(), nullptr, &track) != 0)
        return -1;
    int channels = mvGetAudioChannels(track);
    if (channels <= 0)
        return __mvFail(MV_ERR_NOT_MOVIE);
    setupDirectory(track, table, count, true, perChannel ? channels : 1);
    return 0;
}

// The header and the frame table; counts are checked against the stream before the table
// is allocated.
int readHeaderAndTable(MVstorage s, unsigned char* h, std::vector<unsigned char>* table, int* count)
{
    int end = 0;
    if (__mvS_Seek(s, 0, SEEK_END, &end) != 0 || __mvS_Seek(s, 0, SEEK_SET) != 0 ||
        __mvS_Read(s, h, HEADER_SIZE) != 0)
        return -1;
    *count = GetSigned(h + 28, 4);
    int entries = *count > 1 ? *count : 1;
    if (*count < 0 || entries > (end - HEADER_SIZE) / ENTRY_SIZE)
        return __mvFail(MV_ERR_NOT_MOVIE);
    try {
        table->resize(static_cast<size_t>(entries) * ENTRY_SIZE);
    } catch (const std::bad_alloc&) {
        return __mvFail(MV_ERR_NO_MEM);
    }
    return __mvS_Read(s, table->data(), entries * ENTRY_SIZE);
}

int __mvReadKwbOld(MVstorage s, bool perChannel, MVmovie* out)
{
    unsigned char h[HEADER_SIZE];
    std::vector<unsigned char> table;
    int count;
    if (readHeaderAndTable(s, h, &table, &count) != 0)
        return -1;
    Params p = NewOwnedParams();
    if (!p || mvSetMovieDefaults(p.get(), MV_FORMAT_KWB2) != 0)
        return -1;
    if (dmParamsSetEnum(p.get(), "LOOP_MODE", static_cast<int>(GetBE(h + 52, 4))) != DM_SUCCESS)
        return __mvFail(MV_ERR_NO_MEM);
    MVmovie movie;
    if (__mvMV_Create(s, p.get(), nullptr, &movie) != 0)
        return -1;
    int end = 0;
    if (addImageTrack(movie, h, table, count) != 0 ||
        (GetBE(h + 24, 2) == 1 && addAudioTrack(movie, h, table, count, perChannel) != 0) ||
        __mvS_Seek(s, 0, SEEK_CUR, &end) != 0) {
        __mvMV_Discard(movie);
        return -1;
    }
    __mvMV_SetDirSize(movie, end);
    __mvMV_InitDone(movie);
    *out = movie;
    return 0;
}

} // namespace

int __mvReadKwb1(MVstorage storage, MVmovie* out)
{
    return __mvReadKwbOld(storage, true, out);
}

int __mvReadKwb2(MVstorage storage, MVmovie* out)
{
    return __mvReadKwbOld(storage, false, out);
}
