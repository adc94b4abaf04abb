#ifndef MOVIE_MV_QTREAD_H
#define MOVIE_MV_QTREAD_H

// The QuickTime reader: an atom parser over a storage stream that fills per-track sample
// tables, and the arithmetic that turns them into frame directories.
//
// Every atom:                       Tables in "stbl" (after version 8, flags 24):
//   offset size  meaning              "stts"  count 32, per entry: samples 32, duration 32
//   0      4     size, header incl.   "stss"  count 32, per entry: 1-based sample 32
//   4      4     type, 4 characters   "stsc"  count 32, per entry: first chunk 32 (1-based),
//   8      ...   fields or children           samples per chunk 32, description id 32
//                                     "stsz"  common size 32, count 32, sizes 32 when the
// Sound description (36 bytes):               common size is 0
//   0 size 32, 4 format 4 chars,      "stco"  count 32, per entry: file offset 32
//   8 reserved 48, 14 data ref 16,
//   16 version 16, 18 revision 16,  Video description: size 32, format 4, reserved 48,
//   20 vendor 32, 24 channels 16,     data ref 16, version 16, revision 16, vendor 32,
//   26 bits 16, 28 compression 16,    temporal 32, spatial 32, width 16, height 16,
//   30 packet size 16, 32 rate 16.16  resolutions 2 × 32, data size 32, frame count 16,
//                                     compressor name 32 bytes, depth 16, colour table 16
//
// Nothing here jumps: the first failure is kept in the reader, every later read answers 0,
// and the parsers leave their loops when the reader has failed.

#include "movie/mv_storage.h"

#include <stddef.h>
#include <stdint.h>

#include <vector>

enum { QT_VIDEO = 1, QT_SOUND = 2 };

struct QTReader {
    MVstorage storage;
    int64_t length; // of the stream, for AtEOF and the table checks
    int failed; // the first failure's code is in mvErrno
};

struct ReadAtom {
    int64_t size;
    int64_t consumed;
    ReadAtom* parent;
    uint32_t type;
};

struct QTTimeToSample {
    uint32_t count;
    uint32_t duration;
};

struct QTSampleToChunk {
    uint32_t firstChunk;
    uint32_t samplesPerChunk;
    uint32_t descriptionId;
};

struct QTTrack {
    int mediaKind = 0;
    uint32_t timeScale = 0;
    const char* scheme = nullptr;
    int width = 0, height = 0, depth = 0;
    int audioFormat = 0;
    int channels = 0, bitsPerSample = 0, sampleRate = 0;
    std::vector<QTTimeToSample> timeToSample;
    int64_t totalSamples = 0;
    bool hasSyncTable = false;
    std::vector<uint32_t> syncSamples;
    std::vector<QTSampleToChunk> sampleToChunk;
    uint32_t commonSampleSize = 0;
    uint32_t sampleSizeCount = 0;
    std::vector<uint32_t> sampleSizes;
    std::vector<uint32_t> chunkOffsets;
};

struct QTMovie {
    uint32_t timeScale = 0;
    uint32_t duration = 0;
    std::vector<QTTrack> tracks; // in file order
};

constexpr uint32_t QTType(const char (&t)[5])
{
    return static_cast<uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(t[2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(t[3]));
}

// Records the first failure: the code and the short text naming the feature.
void QTERROR(QTReader* r, int code, const char* detail);
int AtEOF(QTReader* r);

// Reads the header; 0 when it fails. Children must fit their parent.
uint32_t ReadAtom_Init(QTReader* r, ReadAtom* atom, ReadAtom* parent);
void ReadAtom_Done(QTReader* r, ReadAtom* atom);
int ReadAtom_IsMore(QTReader* r, const ReadAtom* atom);
uint32_t ReadAtom_Read8(QTReader* r, ReadAtom* atom);
uint32_t ReadAtom_Read16(QTReader* r, ReadAtom* atom);
uint32_t ReadAtom_Read24(QTReader* r, ReadAtom* atom);
uint32_t ReadAtom_Read32(QTReader* r, ReadAtom* atom);
// Skips n bytes of the atom.
void ReadAtom_Skip(QTReader* r, ReadAtom* atom, int64_t n);
void ReadAtom_ReadPascalString(QTReader* r, ReadAtom* atom);
// An identity matrix, else 1007 "Transformation matrix".
void ReadAtom_ReadMatrix(QTReader* r, ReadAtom* atom);
// Seeks past the rest of the atom.
void ReadAtom_Flush(QTReader* r, ReadAtom* atom);
// count entries of `words` 32-bit words each, refused (1003) before allocating when the atom
// cannot hold them.
int ReadAtom_ReadTable(QTReader* r, ReadAtom* atom, uint32_t count, int words,
                       std::vector<uint32_t>* out);

void ParseTopLevel(QTReader* r, QTMovie* movie);
void Parse_moov(QTReader* r, ReadAtom* atom, QTMovie* movie);
void Parse_trak(QTReader* r, ReadAtom* atom, QTTrack* track);
void Parse_stbl(QTReader* r, ReadAtom* atom, QTTrack* track);

// One chunk of a track: its number (1-based), the samples it holds and the first of them;
// `entry` is the sample-to-chunk entry that covers it.
struct QTChunk {
    uint32_t number;
    int64_t firstSample;
    int64_t sampleCount;
    size_t entry;
};
// Walks the chunks in order: first call with chunk->number 0; answers 1 with the next chunk,
// 0 after the last, -1 (1003) when the sample-to-chunk table's chunk numbers do not grow.
int NextChunk(QTReader* r, const QTTrack* track, QTChunk* chunk);
int64_t SampleSize(const QTTrack* track, int64_t s);
// Wants the sync table sorted.
int IsKeyFrame(const QTTrack* track, int64_t s);

#endif
