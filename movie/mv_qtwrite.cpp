// The QuickTime writer: an "mdat" header at the start of the file covering the frame data
// the tracks placed, and behind it a "moov" atom describing the image track and, when there
// is one, the audio track; every frame directory entry is one chunk.
//
// "moov" ─ "mvhd"
//        ─ "trak" ─ "tkhd"
//                 ─ "mdia" ─ "mdhd", "hdlr"
//                          ─ "minf" ─ "vmhd" or "smhd", "hdlr", "dinf" ─ "dref" ─ "alis"
//                                   ─ "stbl" ─ "stsd", "stts", "stss" (image), "stsc",
//                                              "stsz", "stco"
// The atom is built in memory and written in one piece.

#include "movie/mv_formats.h"

#include "movie/mv_bytes.h"
#include "movie/mv_dispatch.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

namespace {

// Saves a movie by writing an eight-byte "mdat" header over the front of the storage and one
// finished "moov" atom behind the frame data. __mvWriteQT drives it: WriteMoovAtom gathers a
// TrackInfo per track, and the Write...Atom functions append big-endian fields to the one buffer
// in QTWriter. StartAtom and EndAtom must pair up, since the size of an atom is filled in only
// when it closes. The movie's time scale has to be set before the header atoms are written. An
// error is latched in the writer while the building goes on, and the latch is checked before the
// buffer reaches the storage.
const uint32_t MAC_EPOCH_OFFSET = 2082844800u;
const int MAX_ATOM_DEPTH = 32;

// Open atoms are kept as offsets into out, not as pointers, because growing the vector moves its
// bytes.
struct QTWriter {
    std::vector<unsigned char> out;
    std::vector<size_t> atomStart; // open atoms
    int trackCounter = 0;
    uint32_t macTime = 0;
    uint32_t timeScale = 0; // the movie's, T
    int failed = 0;
};

// What the atom writers need to know of one track, fetched once by DescribeTrack. The parameters
// and the directory stay the track's own; nothing here frees them.
struct TrackInfo {
    MVid id;
    bool image;
    DMparams* params;
    MVdirList dir;
    int length; // frames or audio sample frames
    double rate;
};

// Only the first failure sets the error number, so later ones that follow from it cannot hide the
// cause. The -1 lets functions with a result return the call directly; the void writers just carry
// on or return.
int QTERROR(QTWriter* w, int code)
{
    if (!w->failed) {
        w->failed = 1;
        __mvSetErrno(code);
    }
    return -1;
}

// Appends v in `bytes` bytes, 1 to 4, high byte first: W16 of 1 adds 00 01. The address is taken
// after the resize, which may have moved the buffer.
void WN(QTWriter* w, int bytes, uint32_t v)
{
    size_t at = w->out.size();
    w->out.resize(at + static_cast<size_t>(bytes));
    PutBE(&w->out[at], bytes, v);
}
void W8(QTWriter* w, uint32_t v)
{
    WN(w, 1, v);
}
void W16(QTWriter* w, uint32_t v)
{
    WN(w, 2, v);
}
void W24(QTWriter* w, uint32_t v)
{
    WN(w, 3, v);
}
void W32(QTWriter* w, uint32_t v)
{
    WN(w, 4, v);
}

// Adds neither a length nor a terminator, so an atom type must be exactly four characters, padded
// where needed as in "raw ".
void WS(QTWriter* w, const char* text)
{
    w->out.insert(w->out.end(), text, text + strlen(text));
}

// A length byte and then the characters, without fill. One byte holds the length, so text must
// stay within 255 characters.
void WPS(QTWriter* w, const char* text)
{
    W8(w, static_cast<uint32_t>(strlen(text)));
    WS(w, text);
}

// A length byte, the characters and zero fill: 32 bytes in all.
void WPS31(QTWriter* w, const char* text)
{
    // Longer text is cut to 31 so that the field keeps its fixed size. "Video" gives the byte 5,
    // five characters and 26 zeros.
    size_t n = strlen(text) < 31 ? strlen(text) : 31;
    W8(w, static_cast<uint32_t>(n));
    w->out.insert(w->out.end(), text, text + n);
    w->out.insert(w->out.end(), 31 - n, 0);
}

// The identity matrix, row by row: the last element is 1.0 with 30 fraction bits, the other two on
// the diagonal are 1.0 with 16.
void WMatrix(QTWriter* w)
{
    for (uint32_t v : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u})
        W32(w, v);
}

// Writes a zero size as a placeholder for EndAtom to patch. The tree built here nests seven deep,
// from "moov" down to "alis", well within the limit.
void StartAtom(QTWriter* w, const char* type)
{
    if (w->atomStart.size() >= MAX_ATOM_DEPTH) {
        QTERROR(w, MV_ERR_BAD_VALUE);
        return;
    }
    w->atomStart.push_back(w->out.size());
    W32(w, 0);
    WS(w, type);
}

// Closes the innermost open atom. The size counts from the size field itself, header included:
// "smhd" has 8 bytes of header and 8 of fields, so 16 is stored.
void EndAtom(QTWriter* w)
{
    if (w->atomStart.empty())
        return;
    size_t start = w->atomStart.back();
    w->atomStart.pop_back();
    PutBE(&w->out[start], 4, static_cast<uint32_t>(w->out.size() - start));
}

// Rounded to the nearest integer, halves to the even neighbour; a rate that rounds to 0
// would make a time scale no reader can divide by.
int TimeScale(QTWriter* w, double rate, uint32_t* scale)
{
    double r = std::nearbyint(rate);
    // Written as a negation so that a NaN rate is refused too. 29.97 gives 30, while 0.4 rounds to
    // 0 and fails.
    if (!(r >= 1.0) || r > 4294967295.0)
        return QTERROR(w, MV_ERR_BAD_VALUE);
    *scale = static_cast<uint32_t>(r);
    return 0;
}

// The movie's time scale is the rounded image rate, so one time unit is one image frame and the
// frame count serves as the duration: 300 frames at scale 30 last 10 seconds.
void WriteMvhdAtom(QTWriter* w, int frames, int tracks)
{
    StartAtom(w, "mvhd");
    W32(w, 0);
    W32(w, w->macTime);
    W32(w, w->macTime);
    W32(w, w->timeScale);
    W32(w, static_cast<uint32_t>(frames));
    W32(w, 0x10000);
    W16(w, 255);
    W16(w, 0);
    W32(w, 0);
    W32(w, 0);
    WMatrix(w);
    for (int i = 0; i < 6; i++)
        W32(w, 0);
    W32(w, static_cast<uint32_t>(tracks));
    EndAtom(w);
}

void WriteTkhdAtom(QTWriter* w, const TrackInfo& t, int width, int height)
{
    // In 64 bits: frames × time scale passes 2^31 for long movies.
    double duration = std::floor(static_cast<double>(t.length) * w->timeScale / t.rate);
    // A rate of 0 yields infinity or NaN, and both are refused here, before the cast to 32 bits.
    // For audio, 441000 sample frames at 44100 with a movie scale of 30 give 300 units.
    if (!(duration >= 0) || duration > 4294967295.0) {
        QTERROR(w, MV_ERR_BAD_VALUE);
        return;
    }
    StartAtom(w, "tkhd");
    W32(w, 15);
    W32(w, w->macTime);
    W32(w, w->macTime);
    W32(w, static_cast<uint32_t>(w->trackCounter++));
    W32(w, 0);
    W32(w, static_cast<uint32_t>(duration));
    W32(w, 0);
    W32(w, 0);
    W16(w, 0);
    W16(w, 0);
    W16(w, 255);
    W16(w, 0);
    WMatrix(w);
    // Width and height are 16.16 fixed point, so 320 is stored as 0x01400000.
    W32(w, static_cast<uint32_t>(width) << 16);
    W32(w, static_cast<uint32_t>(height) << 16);
    EndAtom(w);
}

// Unlike "tkhd", this uses the track's own rate as the scale. One sample then lasts one unit, so
// the length is also the duration, which "stts" relies on.
void WriteMdhdAtom(QTWriter* w, const TrackInfo& t)
{
    uint32_t scale;
    if (TimeScale(w, t.rate, &scale) != 0)
        return;
    StartAtom(w, "mdhd");
    W32(w, 0);
    W32(w, w->macTime);
    W32(w, w->macTime);
    W32(w, scale);
    W32(w, static_cast<uint32_t>(t.length));
    W16(w, 0);
    W16(w, 60);
    EndAtom(w);
}

// Written twice per track: in "mdia" it names the media handler, in "minf" the data handler.
void WriteHdlrAtom(QTWriter* w, const char* type, const char* subtype, uint32_t mask,
                   const char* name)
{
    StartAtom(w, "hdlr");
    W32(w, 0);
    WS(w, type);
    WS(w, subtype);
    WS(w, "appl");
    W32(w, 0x40000000);
    W32(w, mask);
    WPS(w, name);
    EndAtom(w);
}

void WriteVmhdAtom(QTWriter* w)
{
    StartAtom(w, "vmhd");
    W32(w, 1);
    W16(w, 64);
    for (int i = 0; i < 3; i++)
        W16(w, 0x8000);
    EndAtom(w);
}

void WriteSmhdAtom(QTWriter* w)
{
    StartAtom(w, "smhd");
    W32(w, 0);
    W16(w, 0);
    W16(w, 0);
    EndAtom(w);
}

// A table with a single data reference. The entry is itself an atom, hence the three closings for
// "alis", "dref" and "dinf".
void WriteDinfAtom(QTWriter* w)
{
    StartAtom(w, "dinf");
    StartAtom(w, "dref");
    W8(w, 0);
    W24(w, 0);
    W32(w, 1);
    StartAtom(w, "alis");
    W8(w, 0);
    W24(w, 1); // the data is in this file
    EndAtom(w);
    EndAtom(w);
    EndAtom(w);
}

// The compression scheme selects the format code, the name and the depth. An unknown scheme fails
// before any atom is opened.
void WriteVideoAtom(QTWriter* w, const TrackInfo& t)
{
    std::string_view scheme = dmParamsGetString(t.params, "DM_IMAGE_COMPRESSION");
    const char *format, *name;
    int depth;
    if (scheme == "Apple Video") {
        format = "rpza", name = "Video", depth = 16;
    } else if (scheme == "Apple Animation") {
        format = "rle ", name = "Animation";
        depth = dmParamsGetInt(t.params, "MV_IMAGE_CSIZE");
    } else if (scheme == "JPEG") {
        format = "jpeg", name = "Parvane JPEG", depth = 24;
    } else if (scheme == "Uncompressed Video") {
        format = "raw ", name = "None";
        depth = dmParamsGetEnum(t.params, "DM_IMAGE_PACKING") == DM_PACKING_APPLE_16 ? 16 : 32;
    } else {
        QTERROR(w, MV_ERR_BAD_VALUE);
        return;
    }
    StartAtom(w, format);
    W32(w, 0);
    W16(w, 0);
    W16(w, 1); // data reference index
    W16(w, 1); // version
    W16(w, 1); // revision level
    WS(w, "appl");
    W32(w, 512);
    W32(w, 512);
    W16(w, static_cast<uint32_t>(dmParamsGetInt(t.params, "DM_IMAGE_WIDTH")));
    W16(w, static_cast<uint32_t>(dmParamsGetInt(t.params, "DM_IMAGE_HEIGHT")));
    W32(w, 0x480000);
    W32(w, 0x480000);
    W32(w, 0);
    W16(w, 1);
    WPS31(w, name);
    // Only "Apple Animation" can arrive with depth 0, when its parameter gives 0; it is then
    // stored as 32.
    W16(w, static_cast<uint32_t>(depth == 0 ? 32 : depth));
    W16(w, 0xFFFF);
    EndAtom(w);
}

void WriteRawSoundDescription(QTWriter* w, const TrackInfo& t)
{
    int format = dmParamsGetEnum(t.params, "DM_AUDIO_FORMAT");
    // The description keeps the rate's integer part in 16 bits.
    if ((format != DM_AUDIO_TWOS_COMPLEMENT && format != DM_AUDIO_UNSIGNED) || t.rate >= 65536.0) {
        QTERROR(w, MV_ERR_BAD_VALUE);
        return;
    }
    // Signed samples are "twos" and unsigned ones "raw "; the test above has ruled out everything
    // else.
    StartAtom(w, format == DM_AUDIO_TWOS_COMPLEMENT ? "twos" : "raw ");
    W32(w, 0);
    W16(w, 0);
    W16(w, 0); // data reference index
    W16(w, 0);
    W16(w, 0);
    WS(w, "appl");
    W16(w, static_cast<uint32_t>(dmParamsGetInt(t.params, "DM_AUDIO_CHANNELS")));
    W16(w, static_cast<uint32_t>(dmParamsGetInt(t.params, "DM_AUDIO_WIDTH")));
    W16(w, 0);
    W16(w, 0);
    // The fraction of the rate is dropped. The shift is done unsigned because rates from 32768 up
    // reach the top bit: 44100 becomes 0xAC440000.
    W32(w, static_cast<uint32_t>(t.rate) << 16);
    EndAtom(w);
}

// One description per track, which is why each "stsc" row names description 1.
void WriteStsdAtom(QTWriter* w, const TrackInfo& t)
{
    StartAtom(w, "stsd");
    W32(w, 0);
    W32(w, 1);
    if (t.image)
        WriteVideoAtom(w, t);
    else
        WriteRawSoundDescription(w, t);
    EndAtom(w);
}

// A single run covers the whole track: t.length samples, each lasting one unit of the "mdhd"
// scale.
void WriteSttsAtom(QTWriter* w, const TrackInfo& t)
{
    StartAtom(w, "stts");
    W32(w, 0);
    W32(w, 1);
    W32(w, static_cast<uint32_t>(t.length));
    W32(w, 1);
    EndAtom(w);
}

// Sample numbers start at 1, so frame 0 is stored as 1, matching the s + 1 that IsKeyFrame looks
// up. Walking the frames upwards keeps the list sorted, as its binary search needs.
void WriteStssAtom(QTWriter* w, const TrackInfo& t)
{
    StartAtom(w, "stss");
    W32(w, 0);
    // The number of key frames is known only after the loop, so its place is remembered and
    // patched.
    size_t countAt = w->out.size();
    W32(w, 0);
    uint32_t keys = 0;
    for (int i = 0; i < t.length; i++) {
        if (__mvT_IsKeyFrame(t.id, i)) {
            W32(w, static_cast<uint32_t>(i + 1));
            keys++;
        }
    }
    PutBE(&w->out[countAt], 4, keys);
    EndAtom(w);
}

// Calls each(offset, size, frames) for every directory entry; answers their number.
template <typename Each>
uint32_t ForEachEntry(const TrackInfo& t, Each each)
{
    int offset, size, frames;
    DMparams* params;
    uint32_t n = 0;
    // Passing nullptr asks for the first entry and a null answer ends the walk. An empty directory
    // gives 0 without a call to each.
    for (MVdirEntry e = __mvDL_NextDirEntry(t.dir, nullptr, &offset, &size, &frames, &params); e;
         e = __mvDL_NextDirEntry(t.dir, e, &offset, &size, &frames, &params), n++)
        each(offset, size, frames);
    return n;
}

// The row count precedes the rows, so the directory is walked once to count and once to write.
// Entries of 1, 1 and 2 frames give the rows (1,1,1), (2,1,1), (3,2,1); equal neighbours are not
// merged.
void WriteStscAtom(QTWriter* w, const TrackInfo& t)
{
    StartAtom(w, "stsc");
    W32(w, 0);
    W32(w, ForEachEntry(t, [](int, int, int) {}));
    uint32_t chunk = 1;
    ForEachEntry(t, [&](int, int, int frames) {
        W32(w, chunk++);
        W32(w, static_cast<uint32_t>(frames));
        W32(w, 1);
    });
    EndAtom(w);
}

// For images the common size is 0 and a table follows. It declares t.length sizes but gets one per
// directory entry, so each image entry must hold exactly one frame. Audio stores one common size
// and no table.
void WriteStszAtom(QTWriter* w, const TrackInfo& t)
{
    StartAtom(w, "stsz");
    W32(w, 0);
    if (t.image) {
        W32(w, 0);
        W32(w, static_cast<uint32_t>(t.length));
        ForEachEntry(t, [&](int, int size, int) { W32(w, static_cast<uint32_t>(size)); });
    } else {
        int frameSize = dmAudioFrameSize(t.params);
        // A common size of 0 would tell a reader that a table follows.
        if (frameSize <= 0)
            QTERROR(w, MV_ERR_BAD_VALUE);
        W32(w, static_cast<uint32_t>(frameSize));
        W32(w, static_cast<uint32_t>(t.length));
    }
    EndAtom(w);
}

// Offsets go out in directory order, the same order "stsc" numbers its chunks in, so row k of both
// tables means the same chunk.
void WriteStcoAtom(QTWriter* w, const TrackInfo& t)
{
    StartAtom(w, "stco");
    W32(w, 0);
    W32(w, ForEachEntry(t, [](int, int, int) {}));
    ForEachEntry(t, [&](int offset, int, int) { W32(w, static_cast<uint32_t>(offset)); });
    EndAtom(w);
}

// Audio gets no "stss": without that table every sample counts as a key frame.
void WriteStblAtom(QTWriter* w, const TrackInfo& t)
{
    StartAtom(w, "stbl");
    WriteStsdAtom(w, t);
    WriteSttsAtom(w, t);
    if (t.image)
        WriteStssAtom(w, t);
    WriteStscAtom(w, t);
    WriteStszAtom(w, t);
    WriteStcoAtom(w, t);
    EndAtom(w);
}

void WriteMinfAtom(QTWriter* w, const TrackInfo& t)
{
    StartAtom(w, "minf");
    if (t.image)
        WriteVmhdAtom(w);
    else
        WriteSmhdAtom(w);
    WriteHdlrAtom(w, "dhlr", "alis", 65558, "Apple Alias Data Handler");
    WriteDinfAtom(w);
    WriteStblAtom(w, t);
    EndAtom(w);
}

void WriteMdiaAtom(QTWriter* w, const TrackInfo& t)
{
    StartAtom(w, "mdia");
    WriteMdhdAtom(w, t);
    if (t.image)
        WriteHdlrAtom(w, "mhlr", "vide", 65553, "Apple Video Media Handler");
    else
        WriteHdlrAtom(w, "mhlr", "soun", 65568, "Apple Sound Media Handler");
    WriteMinfAtom(w, t);
    EndAtom(w);
}

void WriteTrakAtom(QTWriter* w, const TrackInfo& t)
{
    StartAtom(w, "trak");
    if (t.image)
        WriteTkhdAtom(w, t, dmParamsGetInt(t.params, "DM_IMAGE_WIDTH"),
                      dmParamsGetInt(t.params, "DM_IMAGE_HEIGHT"));
    else
        WriteTkhdAtom(w, t, 0, 0);
    WriteMdiaAtom(w, t);
    EndAtom(w);
}

TrackInfo DescribeTrack(MVid id, bool image)
{
    DMparams* p = __mvT_GetParams(id);
    return TrackInfo {id,
                      image,
                      p,
                      __mvT_DirList(id),
                      dmParamsGetInt(p, "TRACK_LENGTH"),
                      dmParamsGetFloat(p, image ? "DM_IMAGE_RATE" : "DM_AUDIO_RATE")};
}

// An image track is required, an audio track is optional. The return value comes from the latch,
// since the void writers below cannot report a failure themselves.
int WriteMoovAtom(QTWriter* w, MVmovie movie)
{
    MVid imageId = 0, audioId = 0;
    if (__mvMV_FindTrackByMedium(movie, DM_IMAGE, &imageId) != 0)
        return QTERROR(w, MV_ERR_QT_WRITE);
    bool hasAudio = __mvMV_FindTrackByMedium(movie, DM_AUDIO, &audioId) == 0;
    TrackInfo image = DescribeTrack(imageId, true);
    TrackInfo audio = hasAudio ? DescribeTrack(audioId, false) : TrackInfo {};
    // Must come before the atoms: "mvhd" stores this scale and each "tkhd" computes its duration
    // with it.
    if (TimeScale(w, image.rate, &w->timeScale) != 0)
        return -1;
    StartAtom(w, "moov");
    WriteMvhdAtom(w, image.length, hasAudio ? 2 : 1);
    WriteTrakAtom(w, image);
    if (hasAudio)
        WriteTrakAtom(w, audio);
    EndAtom(w);
    return w->failed ? -1 : 0;
}

// The length includes these 8 bytes, so the next atom starts at exactly that offset. With a length
// of 1000, isQuickTimeFile finds the type "moov" at 1004.
int WriteMdatHeader(MVstorage s, uint32_t length)
{
    unsigned char h[8];
    PutBE(h, 4, length);
    memcpy(h + 4, "mdat", 4);
    return __mvS_Seek(s, 0, SEEK_SET) == 0 && __mvS_Write(s, h, 8) == 0 ? 0 : -1;
}

} // namespace

int __mvWriteQT(MVid id, MVstorage storage, MVfileMgr mgr)
{
    MVmovie movie;
    // The header overwrites the first 8 bytes of the file, so the file manager must have kept them
    // free of frame data.
    if (__mvMV_Find(id, &movie) != 0 || __mvFM_EnsureDirSpace(mgr, 8) != 0)
        return -1;
    // Rounds up to a multiple of 4: 1001 becomes 1004 and 1004 stays. In 64 bits the addition
    // cannot overflow near the 2 GB limit tested next.
    int64_t length = (static_cast<int64_t>(__mvFM_FileLength(mgr)) + 3) & ~int64_t {3};
    if (length > INT32_MAX) {
        __mvSetErrno(MV_ERR_BAD_VALUE);
        return -1;
    }
    QTWriter w;
    w.macTime = static_cast<uint32_t>(time(nullptr)) + MAC_EPOCH_OFFSET;
    if (WriteMdatHeader(storage, static_cast<uint32_t>(length)) != 0 ||
        WriteMoovAtom(&w, movie) != 0)
        return -1;
    // Compared by subtraction, because adding the two sizes first could overflow the int that end
    // is kept in.
    if (w.out.size() > static_cast<size_t>(INT32_MAX - length)) {
        __mvSetErrno(MV_ERR_BAD_VALUE);
        return -1;
    }
    // What an earlier, longer movie left behind the atom would read as more atoms.
    int end = static_cast<int>(length) + static_cast<int>(w.out.size());
    if (__mvS_Seek(storage, static_cast<int>(length), SEEK_SET) != 0 ||
        __mvS_Write(storage, w.out.data(), static_cast<int>(w.out.size())) != 0 ||
        __mvS_Truncate(storage, end) != 0)
        return -1;
    // Reached only once everything is on the storage; 8 is the room asked of the file manager
    // above.
    __mvMV_SetDirSize(movie, 8);
    return 0;
}
