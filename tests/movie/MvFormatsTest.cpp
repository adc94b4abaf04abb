// Format detection and the library's own formats: byte fixtures laid out as the files are,
// and format 3 round trips.

#include "movie/mv.h"
#include "movie/mv_formats.h"

#include "support/ReadFile.h"
#include "support/TempDir.h"

#include "movie/mv_ownedparams.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low bytes of v with the most significant first: put(&b, 2, 3) adds 00 03 and put(&b,
// 4, 3) adds 00 00 00 03. The shift works on a 32-bit value, so bytes may be at most 4.
void put(Bytes* b, int bytes, uint32_t v)
{
    for (int i = bytes - 1; i >= 0; i--)
        b->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void putText(Bytes* b, const std::string& s)
{
    b->insert(b->end(), s.begin(), s.end());
}

// A format 3 parameter record: blank-filled key field, length, value with its zero.
void record(Bytes* b, const std::string& key, const std::string& value, bool binary = false)
{
    // The key is copied over the blanks with its terminating zero, so "WIDTH" fills six bytes and
    // ten blanks follow. A key may have at most 15 characters, or the copy runs past the field.
    Bytes field(16, ' ');
    memcpy(field.data(), key.c_str(), key.size() + 1);
    b->insert(b->end(), field.begin(), field.end());
    // The length counts the value's terminating zero: "3" is stored as length 2 and the bytes '3',
    // 0. A binary value has length 4 and is stored as a big-endian integer.
    put(b, 4, static_cast<uint32_t>(binary ? 4 : value.size() + 1));
    if (binary)
        put(b, 4, static_cast<uint32_t>(std::stoi(value)));
    else
        b->insert(b->end(), value.c_str(), value.c_str() + value.size() + 1);
}

// Runs detection on a memory stream and keeps the outcomes apart: -2 when the stream cannot be
// made, -1 when the bytes are not recognized, otherwise the format code. The bytes are taken by
// value because the storage call wants a writable pointer, and they outlive the stream, which is
// destroyed before returning.
int sniff(Bytes b)
{
    MVstorage s;
    if (__mvS_CreateWithMem(b.data(), static_cast<int>(b.size()), &s) != 0)
        return -2;
    int format = -1;
    int rc = __mvIsMovieFile(s, &format);
    // The position is asked for before the stream is destroyed but compared only after a
    // successful detection; a refusal makes no promise here about where the stream stands.
    int pos = -1;
    __mvS_Seek(s, 0, SEEK_CUR, &pos);
    __mvS_Destroy(s);
    if (rc != 0)
        return -1;
    EXPECT_EQ(pos, 0) << "the stream is left at its start";
    return format;
}

// Builds a QuickTime atom: a 4-byte size, the type and the body. The size includes the 8-byte
// header, so atom("mdat", {1, 2, 3}) begins with 11. The type must be four characters long, since
// it is appended without padding.
Bytes atom(const char* type, Bytes body = {})
{
    Bytes b;
    put(&b, 4, static_cast<uint32_t>(body.size() + 8));
    putText(&b, type);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Versions 1 and 2 sit in the two bytes after the magic, while version 3 fills a 4-byte word,
// hence the different zero positions in the fixtures. In "mdat then moov" the second atom starts
// at offset 11, so it is found only by following the first atom's size. A leading free atom is
// refused even though moov follows it.
TEST(MovieSniff, FormatsByTheirFirstBytes)
{
    Bytes movi = {'M', 'O', 'V', 'I'}, old = {0x00, 0x01, 0x04, 0x00};
    struct Case {
        const char* what;
        Bytes bytes;
        int format;
    } cases[] = {
        {"format 1", cat(movi, {0, 1, 0, 0}), MV_FORMAT_KWB1},
        {"format 2", cat(movi, {0, 2, 0, 0}), MV_FORMAT_KWB2},
        {"format 3", cat(movi, {0, 0, 0, 3}), MV_FORMAT_KWB3},
        {"version 4", cat(movi, {0, 0, 0, 4}), -1},
        {"old magic", cat(old, {0, 1, 0, 0}), MV_FORMAT_KWB1},
        {"moov first", cat(atom("moov"), atom("mdat")), MV_FORMAT_QT},
        {"mdat then moov", cat(atom("mdat", {1, 2, 3}), atom("moov")), MV_FORMAT_QT},
        {"free first", cat(atom("free"), atom("moov")), -1},
        {"mdat without moov", atom("mdat", {1, 2, 3}), -1},
        {"too short", {'M', 'O'}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sniff(c.bytes), c.format) << c.what;
        Bytes copy = c.bytes;
        // The public call answers exactly 1 or 0, so a refusal reported as -1 would fail the
        // comparison with false. The copy is needed because the table entry is const and the call
        // takes a writable pointer.
        EXPECT_EQ(mvIsMovieMem(copy.data(), static_cast<int>(copy.size())), c.format >= 0)
            << c.what;
    }
    // Eight bytes are enough to hold a magic word and a version, so this refusal is about the
    // content and not about a short read.
    sniff({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(mvGetErrno(), MV_ERR_NOT_MOVIE);
}

// A file that begins with a file-type atom is refused by name; the next refusal without a
// reason has the plain text again.
TEST(MovieSniff, ALeadingFileTypeAtomIsNamed)
{
    // The ftyp atom is followed by a complete moov and mdat pair, so it is the leading atom alone
    // that causes the refusal.
    Bytes typed = cat(atom("ftyp", {'q', 't', ' ', ' '}), cat(atom("moov"), atom("mdat")));
    MVid movie = 0;
    EXPECT_EQ(mvOpenMem(typed.data(), static_cast<int>(typed.size()), &movie), -1);
    EXPECT_EQ(mvGetErrno(), MV_ERR_NOT_MOVIE);
    EXPECT_NE(std::string(mvGetErrorStr(mvGetErrno())).find("\"ftyp\""), std::string::npos)
        << mvGetErrorStr(mvGetErrno());
    Bytes other = cat(atom("free"), atom("moov"));
    EXPECT_EQ(mvOpenMem(other.data(), static_cast<int>(other.size()), &movie), -1);
    EXPECT_EQ(mvGetErrno(), MV_ERR_NOT_MOVIE);
    // The whole text is compared, which shows that the detail from the ftyp refusal no longer
    // clings to the same error code.
    EXPECT_STREQ(mvGetErrorStr(mvGetErrno()), "Not a movie this library reads");
}

// Two stray bytes precede the magic, so the answer depends on where detection starts. Through the
// descriptor, placed at offset 2, the file is a movie; through its path, read from byte 0, it is
// not. An absent file also gives 0 and not an error value.
TEST(MovieSniff, DescriptorStaysWhereItWas)
{
    TempDir dir;
    std::string path = dir.file("m");
    Bytes b = cat(Bytes {'x', 'x', 'M', 'O', 'V', 'I'}, {0, 0, 0, 3});
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // to the file before it is opened below.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    lseek(fd, 2, SEEK_SET);
    EXPECT_EQ(mvIsMovieFD(fd), 1);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 2);
    close(fd);
    EXPECT_EQ(mvIsMovieFile(path.c_str()), 0);
    EXPECT_EQ(mvIsMovieFile(dir.file("absent").c_str()), 0);
}

// A format 1 or 2 file of 2 × 2 uncompressed frames with 8-bit stereo sound, each frame's
// sound right before its image.
Bytes oldFormatMovie(int version, int frames, uint32_t audioBytes)
{
    // The resize calls pad with zeros up to the next field's fixed offset: rate at 16, audio flag
    // at 24, frame count at 28, compression at 32, loop mode at 52, channels at 68 and the frame
    // table at 592. A field added between them must fit in the gap, or resize would cut off what
    // was written.
    Bytes b;
    putText(&b, "MOVI");
    put(&b, 2, static_cast<uint32_t>(version));
    put(&b, 2, 2);
    put(&b, 2, 2);
    b.resize(16, 0);
    double rate = 12.5;
    uint64_t bits;
    memcpy(&bits, &rate, sizeof bits);
    // The double is stored as its bit pattern, high word first: 12.5 becomes 40290000 followed by
    // 00000000.
    put(&b, 4, static_cast<uint32_t>(bits >> 32));
    put(&b, 4, static_cast<uint32_t>(bits));
    put(&b, 2, 1); // audio
    b.resize(28, 0);
    put(&b, 4, static_cast<uint32_t>(frames));
    put(&b, 4, 2); // uncompressed
    b.resize(52, 0);
    put(&b, 4, 1); // loop mode
    put(&b, 4, 8000); // audio rate
    put(&b, 4, 1); // sample width in bytes
    b.resize(68, 0);
    put(&b, 4, 2); // channels
    b.resize(592, 0);
    // Each table entry takes 20 bytes, and room for one entry is kept even without frames. Two
    // frames put the data at 592 + 40 = 632, no frames at 612.
    uint32_t data = 592 + 20 * static_cast<uint32_t>(frames > 1 ? frames : 1);
    for (int f = 0; f < frames; f++) {
        // The offset points at a frame's sound, and the 16 image bytes follow it directly. With
        // 4000 sound bytes the two entries hold 632 and 632 + 4016 = 4648.
        put(&b, 4, data + static_cast<uint32_t>(f) * (audioBytes + 16));
        put(&b, 4, audioBytes);
        put(&b, 4, 16);
        put(&b, 4, 0);
        put(&b, 4, 0);
    }
    // This adds bytes only when there are no frames, filling the one reserved entry with zeros;
    // otherwise the table already ends at data.
    b.resize(data, 0);
    for (int f = 0; f < frames; f++) {
        // Image bytes count on from frame to frame, 0 to 15 in frame 0 and 16 to 31 in frame 1, so
        // a reader that picks the wrong frame or offset shows in the values.
        b.resize(b.size() + audioBytes, static_cast<unsigned char>(f));
        for (int i = 0; i < 16; i++)
            b.push_back(static_cast<unsigned char>(f * 16 + i));
    }
    return b;
}

// Keeps the open movie and its bytes together: file stays alive as long as the movie that was
// opened on it. TearDown closes whatever is still open, so a test that closes the movie itself
// must set movie back to 0.
struct OldFormats : ::testing::Test {
    MVid movie = 0;
    Bytes file;
    void TearDown() override
    {
        if (movie) {
            EXPECT_EQ(mvClose(movie), 0);
        }
    }
    // Within tests of this fixture the name hides the system's open. The returned identifier is 0
    // if opening failed, which is what the callers' ASSERT_TRUE relies on. An earlier movie must
    // be closed first, because its bytes are replaced here.
    MVid open(Bytes b)
    {
        file = std::move(b);
        EXPECT_EQ(mvOpenMem(file.data(), static_cast<int>(file.size()), &movie), 0) << mvGetErrno();
        return movie;
    }
    MVid track(int medium)
    {
        MVid t = 0;
        EXPECT_EQ(mvFindTrackByMedium(movie, medium, &t), 0);
        return t;
    }
};

TEST_F(OldFormats, Format1CountsSoundPerChannelFormat2InBytes)
{
    struct Case {
        // The same 4000 bytes per image mean different lengths. At 8-bit stereo a sound frame is 2
        // bytes, so version 2 gives 2000 sound frames per image and 4000 in all; version 1 gives
        // half of that.
        int version, soundFrames;
    } cases[] = {{1, 2 * 1000}, {2, 2 * 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_TRUE(open(oldFormatMovie(c.version, 2, 4000)));
        // Both versions report format 2's code.
        EXPECT_EQ(mvGetFileFormat(movie), MV_FORMAT_KWB2);
        EXPECT_EQ(mvGetLoopMode(movie), 1);
        MVid image = track(DM_IMAGE), audio = track(DM_AUDIO);
        EXPECT_EQ(mvGetTrackLength(image), 2);
        EXPECT_DOUBLE_EQ(mvGetImageRate(image), 12.5);
        EXPECT_EQ(mvGetTrackLength(audio), c.soundFrames);
        // The header stores the width as 1 byte, and the getter reports it in bits.
        EXPECT_EQ(mvGetAudioWidth(audio), 8);
        unsigned char px[16];
        ASSERT_EQ(mvReadFrames(image, 1, 1, sizeof px, px), 0);
        // Frame 1 holds the bytes 16 to 31, so these values show that the reader passed over the
        // sound in front of the image.
        EXPECT_EQ(px[0], 16);
        EXPECT_EQ(px[15], 31);
        EXPECT_EQ(mvClose(movie), 0);
        movie = 0;
    }
}

// The image track must still be found when the frame count is 0; only its length is 0.
TEST_F(OldFormats, NoFramesGiveAnEmptyImageTrack)
{
    ASSERT_TRUE(open(oldFormatMovie(2, 0, 0)));
    EXPECT_EQ(mvGetTrackLength(track(DM_IMAGE)), 0);
}

TEST_F(OldFormats, BrokenHeadersAreRefused)
{
    Bytes many = oldFormatMovie(2, 1, 10);
    // Offset 28 is the high byte of the frame count, so a count of 1 becomes 0x7F000001, over two
    // thousand million entries.
    many[28] = 0x7F; // far more table entries than the file holds
    Bytes unknown = oldFormatMovie(2, 1, 10);
    unknown[35] = 7; // no scheme has this code
    for (Bytes* b : {&many, &unknown}) {
        MVid m;
        EXPECT_EQ(mvOpenMem(b->data(), static_cast<int>(b->size()), &m), -1);
    }
}

// A format 3 directory for a movie with 2 × 2 raw frames and 16-bit mono sound.
Bytes format3Movie(bool olderKeys)
{
    // Three parameter groups follow the magic and version: movie, audio track and image track.
    // Each is a zero word, a record count and another zero word, then the records. The counts 4, 4
    // and 6 must match the records written below them, so adding a record means raising its
    // group's count.
    Bytes b;
    putText(&b, "MOVI");
    put(&b, 4, 3);
    put(&b, 4, 0);
    put(&b, 4, 0);
    put(&b, 4, 4);
    put(&b, 4, 0);
    // Both forms carry a loop limit of 3: today's key as text, the older key as a 4-byte integer.
    record(&b, olderKeys ? "MV_MVNUMLOOPS" : "NUM_LOOPS", "3", olderKeys);
    record(&b, "__NUM_A_TRACKS", "1");
    record(&b, "__NUM_I_TRACKS", "1");
    record(&b, "FILE_FORMAT", "0");
    put(&b, 4, 0);
    put(&b, 4, 4);
    put(&b, 4, 0);
    record(&b, "SAMPLE_WIDTH", "2");
    record(&b, "SAMPLE_RATE", "8000.000000");
    record(&b, "NUM_CHANNELS", "1");
    record(&b, "__DIR_COUNT", "1");
    put(&b, 4, 0);
    put(&b, 4, 6);
    put(&b, 4, 0);
    record(&b, "FPS", "15.000000");
    record(&b, "WIDTH", "2");
    record(&b, "HEIGHT", "2");
    record(&b, "COMPRESSION", "2");
    record(&b, "__DIR_COUNT", "1");
    record(&b, "SHOT_BY", "someone"); // no table names it: a user parameter
    // Data begins after the two 16-byte directory entries, one for each track, in the order of the
    // groups. The sound takes 8 bytes at data and the image 16 bytes right after it.
    uint32_t data = static_cast<uint32_t>(b.size()) + 2 * 16;
    for (uint32_t size : {8u, 16u}) {
        put(&b, 4, data);
        put(&b, 4, size);
        put(&b, 4, 0);
        put(&b, 4, 0);
        data += size;
    }
    for (int i = 0; i < 24; i++)
        b.push_back(static_cast<unsigned char>(i));
    return b;
}

TEST_F(OldFormats, Format3DirectoryWithTodaysAndOlderKeys)
{
    for (bool older : {false, true}) {
        SCOPED_TRACE(older);
        ASSERT_TRUE(open(format3Movie(older)));
        EXPECT_EQ(mvGetFileFormat(movie), MV_FORMAT_KWB3);
        EXPECT_EQ(mvGetLoopLimit(movie), 3);
        // Neither loop mode nor the optimized flag has a record in the fixture, so these are the
        // values a movie gets when the file is silent.
        EXPECT_EQ(mvGetLoopMode(movie), 0);
        EXPECT_EQ(mvGetOptimized(movie), 0);
        MVid image = track(DM_IMAGE), audio = track(DM_AUDIO);
        EXPECT_EQ(mvGetAudioWidth(audio), 16);
        // Eight bytes of 16-bit mono sound make 4 frames. The image follows them, which is why its
        // first byte below is 8.
        EXPECT_EQ(mvGetTrackLength(audio), 4);
        EXPECT_STREQ(mvGetImageCompression(image), "Uncompressed Video");
        EXPECT_STREQ(dmParamsGetString(mvGetParams(image), "SHOT_BY"), "someone");
        unsigned char px[16];
        ASSERT_EQ(mvReadFrames(image, 0, 1, sizeof px, px), 0);
        EXPECT_EQ(px[0], 8);
        EXPECT_EQ(mvClose(movie), 0);
        movie = 0;
    }
}

TEST_F(OldFormats, Format3LengthsBeyondTheFileAreRefused)
{
    Bytes b = format3Movie(false);
    // The first record starts at 24 and its key field takes 16 bytes, so this is the high byte of
    // the length at offset 40: 2 becomes 0x7F000002.
    b[24 + 16] = 0x7F; // the first record's value length
    MVid m;
    EXPECT_EQ(mvOpenMem(b.data(), static_cast<int>(b.size()), &m), -1);
    EXPECT_EQ(mvGetErrno(), MV_ERR_NOT_MOVIE);
}

TEST(Format3, RoundTripKeepsParametersFramesAndUserParameters)
{
    TempDir dir;
    std::string path = dir.file("m.kwb");
    mvInitQuickTime();
    // The name has to be registered before the movie is created, since a user parameter that is
    // not registered is left out of the movie's list.
    ASSERT_EQ(mvAddUserParam("DIRECTOR"), 0);
    OwnedParams p = NewOwnedParams();
    mvSetMovieDefaults(p.get(), MV_FORMAT_KWB3);
    dmParamsSetString(p.get(), "TITLE", "A title");
    dmParamsSetString(p.get(), "DIRECTOR", "me");
    MVid movie, image, audio;
    ASSERT_EQ(mvCreateFile(path.c_str(), p.get(), nullptr, &movie), 0);
    OwnedParams ip = NewOwnedParams();
    dmSetImageDefaults(ip.get(), 4, 4, DM_PACKING_RGBX);
    dmParamsSetString(ip.get(), "DM_IMAGE_COMPRESSION", "Apple Animation");
    dmParamsSetFloat(ip.get(), "DM_IMAGE_RATE", 12.5);
    ASSERT_EQ(mvAddTrack(movie, DM_IMAGE, ip.get(), nullptr, &image), 0);
    OwnedParams ap = NewOwnedParams();
    dmSetAudioDefaults(ap.get(), 16, 11025, 2);
    ASSERT_EQ(mvAddTrack(movie, DM_AUDIO, ap.get(), nullptr, &audio), 0);
    // Three frames of 4 × 4 pixels. Multiples of 0x010203 give the three color bytes different
    // values, so swapped channels would show. The top byte stays zero and is masked off after
    // reading, so it is not part of the comparison.
    std::vector<uint32_t> frames(16 * 3);
    for (size_t i = 0; i < frames.size(); i++)
        frames[i] = static_cast<uint32_t>(i * 0x010203) & 0xFFFFFF;
    // 400 sound frames of two 16-bit channels take 4 bytes each, 1600 in all.
    std::vector<unsigned char> sound(400 * 4);
    for (size_t i = 0; i < sound.size(); i++)
        sound[i] = static_cast<unsigned char>(i);
    ASSERT_EQ(mvInsertFrames(image, 0, 3, 16 * 4 * 3, frames.data()), 0);
    ASSERT_EQ(mvInsertFrames(audio, 0, 400, static_cast<int>(sound.size()), sound.data()), 0);
    ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();

    Bytes file = slurpFile(path);
    ASSERT_GT(file.size(), 24u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "MOVI");

    // Opened for writing because the comment set further down has to be stored in this same file
    // on close.
    ASSERT_EQ(mvOpenFile(path.c_str(), O_RDWR, &movie), 0) << mvGetErrno();
    EXPECT_EQ(mvGetFileFormat(movie), MV_FORMAT_KWB3);
    EXPECT_STREQ(mvGetTitle(movie), "A title");
    EXPECT_STREQ(dmParamsGetString(mvGetParams(movie), "DIRECTOR"), "me");
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_IMAGE, &image), 0);
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_AUDIO, &audio), 0);
    EXPECT_STREQ(mvGetImageCompression(image), "Apple Animation");
    EXPECT_DOUBLE_EQ(mvGetImageRate(image), 12.5);
    EXPECT_EQ(mvGetAudioChannels(audio), 2);
    EXPECT_EQ(mvGetAudioWidth(audio), 16);
    EXPECT_DOUBLE_EQ(mvGetAudioRate(audio), 11025);
    std::vector<uint32_t> back(frames.size());
    ASSERT_EQ(mvReadFrames(image, 0, 3, static_cast<int>(back.size() * 4), back.data()), 0);
    for (size_t i = 0; i < back.size(); i++)
        ASSERT_EQ(back[i] & 0xFFFFFF, frames[i]) << i;
    std::vector<unsigned char> sback(sound.size());
    ASSERT_EQ(mvReadFrames(audio, 0, 400, static_cast<int>(sback.size()), sback.data()), 0);
    EXPECT_EQ(sback, sound);

    // A change that grows the directory moves frame data out of its way.
    ASSERT_EQ(mvSetComment(movie, std::string(3000, 'c').c_str()), 0);
    ASSERT_EQ(mvClose(movie), 0) << mvGetErrno();
    ASSERT_EQ(mvOpenFile(path.c_str(), O_RDONLY, &movie), 0) << mvGetErrno();
    EXPECT_EQ(std::string(mvGetComment(movie)).size(), 3000u);
    ASSERT_EQ(mvFindTrackByMedium(movie, DM_IMAGE, &image), 0);
    // The buffer still holds the pixels of the first read, so the check of the return value
    // matters: without it a failed read could pass the comparison below.
    ASSERT_EQ(mvReadFrames(image, 0, 3, static_cast<int>(back.size() * 4), back.data()), 0);
    for (size_t i = 0; i < back.size(); i++)
        ASSERT_EQ(back[i] & 0xFFFFFF, frames[i]) << i;
    EXPECT_EQ(mvClose(movie), 0);
}

} // namespace
