// The codec layer and the QuickTime coders: chunk layouts, round trips, key frames, and
// buffers that encoders and decoders must keep within.

#include "movie/mv_qt.h"

#include "movie/mv_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Frame = std::vector<uint32_t>;

// Red goes in the low byte, green in bits 8 to 15 and blue in bits 16 to 23, so rgb(1, 2, 3) is
// 0x030201. Nothing is masked: an argument above 255 would spill into the next channel.
uint32_t rgb(unsigned r, unsigned g, unsigned b)
{
    return r | g << 8 | b << 16;
}

// A picture with flat areas, edges and a moving square, different per index.
Frame picture(int w, int h, int index)
{
    Frame f(static_cast<size_t>(w * h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The square is 8 by 8 and moves 3 columns per index: index 2 covers columns 6 to 13
            // of rows 4 to 11. Successive indexes therefore differ along its left and right edges
            // while the rest of the picture stays the same.
            bool square = x >= index * 3 && x < index * 3 + 8 && y >= 4 && y < 12;
            f[static_cast<size_t>(y * w + x)] = square      ? rgb(250, 20, 20)
                                                : y < h / 2 ? rgb(8 * (x % 32), 100, 40)
                                                            : rgb(30, 30 + y, 200);
        }
    return f;
}

// Peak signal to noise ratio in decibels over the three colour bytes; the top byte is ignored.
// Identical frames would divide by zero, so they return 99.0. At 32 by 24 a single channel off by
// one gives about 82, so a limit of 99.0 there demands an exact match. Frame b must be at least as
// long as a.
double psnr(const Frame& a, const Frame& b)
{
    double se = 0;
    for (size_t i = 0; i < a.size(); i++)
        for (int s = 0; s < 24; s += 8) {
            // Both bytes become doubles before the subtraction, since 3 - 5 in unsigned arithmetic
            // would wrap to a huge value.
            double d =
                static_cast<double>((a[i] >> s) & 255) - static_cast<double>((b[i] >> s) & 255);
            se += d * d;
        }
    double mse = se / (3.0 * static_cast<double>(a.size()));
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Lets a unique_ptr own the codec, so it is destroyed even when a failing ASSERT leaves the test
// early.
struct CodecDeleter {
    void operator()(_MVcodec* c) const { __mvCD_Destroy(c); }
};
using Codec = std::unique_ptr<_MVcodec, CodecDeleter>;

// Calls mvInitQuickTime before each creation, which puts the QuickTime hooks in place even after a
// test has cleared them. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value.
Codec makeCodec(const char* scheme, int w, int h, int depth = 24)
{
    mvInitQuickTime();
    MVcodec c = nullptr;
    EXPECT_EQ(__mvCD_Create(scheme, w, h, depth, 1001, 0, 1101, &c), 0) << scheme;
    return Codec(c);
}

TEST(MvCodec, EightBitColourPacksAndWidens)
{
    // Full red and blue with no green pack to 0xF8, binary 11111000: the three low bits stay
    // clear. These extreme channel values also widen back exactly.
    uint32_t px = rgb(0xFF, 0x00, 0xFF);
    unsigned char packed;
    __mv8RGBCompress(&px, &packed, 1, 1);
    EXPECT_EQ(packed, 0xF8);
    uint32_t back;
    __mv8RGBDecompress(&packed, &back, 1, 1);
    EXPECT_EQ(back, px);
    unsigned char all[256];
    uint32_t wide[256];
    for (int i = 0; i < 256; i++)
        all[i] = static_cast<unsigned char>(i);
    // The 256 codes are treated as a 16 by 16 picture. For each to come back, the widened colours
    // must all be distinct and must pack to the code they came from.
    __mv8RGBDecompress(all, wide, 16, 16);
    __mv8RGBCompress(wide, all, 16, 16);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(all[i], i); // every code survives a round trip
}

TEST(MvCodec, QuickTimeSchemesNeedTheirHooks)
{
    // One scheme loses its compressor and the other its decompressor, so creation has to fail when
    // either half is missing. The pointers are global and stay null until mvInitQuickTime runs
    // again.
    __mvQTRPZACompress = nullptr;
    __mvQTRLEDecompress = nullptr;
    MVcodec c = nullptr;
    EXPECT_EQ(__mvCD_Create("Apple Video", 8, 8, 24, 1001, 0, 1101, &c), -1);
    EXPECT_EQ(mvErrno, MV_ERR_QT_CODEC);
    EXPECT_EQ(__mvCD_Create("Apple Animation", 8, 8, 24, 1001, 0, 1101, &c), -1);
    EXPECT_EQ(mvErrno, MV_ERR_QT_CODEC);
    // These names fail with MV_ERR_BAD_SCHEME, not MV_ERR_QT_CODEC, so a caller can tell an
    // unknown scheme from a known one whose coder is absent.
    for (const char* unknown : {"MVC1", "MVC2", "RLE", "RTR", "HDCC", "MPEG1Video", "MPEG1Audio"}) {
        EXPECT_EQ(__mvCD_Create(unknown, 8, 8, 24, 1001, 0, 1101, &c), -1) << unknown;
        EXPECT_EQ(mvErrno, MV_ERR_BAD_SCHEME) << unknown;
    }
    // makeCodec installs the hooks again, which proves that the refusals above came from the null
    // pointers and leaves the hooks usable for later tests.
    Codec video = makeCodec("Apple Video", 8, 8);
    EXPECT_EQ(video->kind, MV_CODEC_QT_VIDEO);
}

TEST(MvCodec, BufferSizesBySchemeAndKeyFramesEveryFifth)
{
    struct Case {
        const char* scheme;
        // For 320 by 240, 308224 equals 76800 pixels times 4 bytes plus 1024, and 76800 is one
        // byte a pixel.
        int size;
    } sizes[] = {{"Apple Video", 308224}, {"Apple Animation", 308224}, {"8RGB", 76800}};
    for (const Case& c : sizes) {
        Codec codec = makeCodec(c.scheme, 320, 240);
        int size = 0;
        ASSERT_EQ(__mvCD_BufferSize(codec.get(), &size), 0);
        EXPECT_EQ(size, c.size) << c.scheme;
    }
    for (const char* scheme : {"Apple Video", "Apple Animation"}) {
        Codec codec = makeCodec(scheme, 16, 16);
        int room = 0;
        __mvCD_BufferSize(codec.get(), &room);
        std::vector<unsigned char> out(static_cast<size_t>(room));
        // Twelve frames reach the key frames 0, 5 and 10, with deltas between them.
        for (int i = 0; i < 12; i++) {
            Frame f = picture(16, 16, i % 3);
            Frame before = f;
            // The key flag starts at -1, which matches neither 0 nor 1, so a compressor that
            // leaves it unset fails the comparison.
            int size = 0, key = -1;
            ASSERT_EQ(__mvCD_Compress(codec.get(), &size, &key, f.data(), room, out.data()), 0);
            EXPECT_EQ(key, i % 5 == 0) << scheme << " frame " << i;
            EXPECT_EQ(f, before) << "the caller's frame is left as it was";
        }
    }
}

TEST(MvCodec, AnimationChunkLayouts)
{
    std::vector<unsigned char> out(256);
    Frame prev(2, 0);
    Frame two = {rgb(1, 2, 3), rgb(1, 2, 3)};
    int size = 0;
    ASSERT_EQ(QTRLECompress(2, 1, two.data(), prev.data(), out.data(), 256, 1, 24, &size), 13);
    // Four bytes of chunk size, two of flags, then the line: skip byte 1 means no pixels skipped,
    // since it holds the skip plus 1. 0xFE is a run of 256 - 254 = 2 pixels of the colour 1, 2, 3.
    // 255 ends the line and 0 ends the chunk.
    const unsigned char expect[13] = {0, 0, 0, 13, 0, 0, 1, 0xFE, 1, 2, 3, 255, 0};
    EXPECT_EQ(0, memcmp(out.data(), expect, 13));
    EXPECT_EQ(prev, two); // the previous frame follows what was written

    // Unchanged: no lines, from the height.
    ASSERT_GT(QTRLECompress(2, 1, two.data(), prev.data(), out.data(), 256, 0, 24, &size), 0);
    // Flag value 8 announces a range of lines. Bytes 6 and 7 hold the first line, here 1, the
    // height, and bytes 10 and 11 the line count, here 0.
    const unsigned char same[15] = {0, 0, 0, 15, 0, 8, 0, 1, 0, 0, 0, 0, 0, 2, 0};
    EXPECT_EQ(size, 15);
    EXPECT_EQ(0, memcmp(out.data(), same, 15));
    // Decoding starts from the picture already shown, because a chunk without lines must leave
    // each pixel as it was.
    Frame shown = two;
    QTRLEDecompress(shown.data(), out.data(), size, 2, 1, 24);
    EXPECT_EQ(shown, two);

    // Lines 10 to 19 changed: first line 10, 10 lines.
    Frame a = picture(8, 32, 0), b = a;
    for (int y = 10; y < 20; y++)
        b[static_cast<size_t>(y * 8 + 3)] ^= 0x00FFFF;
    std::vector<unsigned char> big(4096);
    ASSERT_GT(QTRLECompress(8, 32, b.data(), a.data(), big.data(), 4096, 0, 24, &size), 0);
    // The encoder gets the top row first, so the range counts from the top: rows 10 to 19 give a
    // first line of 10 and a count of 10.
    EXPECT_EQ(big[5], 8);
    EXPECT_EQ(big[6] << 8 | big[7], 10);
    EXPECT_EQ(big[10] << 8 | big[11], 10);
}

TEST(MvCodec, AnimationCountsStayWithinTheirLimits)
{
    const int w = 600;
    Frame line(w), prev(w, 0);
    // The first 300 pixels all differ from their neighbours and call for literals; the last 300
    // are equal and call for runs. Either half needs at least three codes, as 2 times 127 is only
    // 254.
    for (int x = 0; x < w; x++)
        line[static_cast<size_t>(x)] = x < 300 ? rgb(x & 255, x >> 8, 7) : rgb(9, 9, 9);
    std::vector<unsigned char> out(8192);
    int size = 0;
    ASSERT_GT(QTRLECompress(w, 1, line.data(), prev.data(), out.data(), 8192, 1, 24, &size), 0);
    // Walk the line codes: literals and runs never exceed 127 pixels.
    size_t p = 7; // after size, flags and the skip byte
    int pixels = 0;
    while (out[p] != 255) {
        unsigned c = out[p++];
        // The walk has no case for a zero code, which would count no pixels, so it stops there
        // rather than misread what follows.
        ASSERT_NE(c, 0u);
        // A code below 128 is a literal count, any other a run of 256 minus the code. Code 128
        // would mean 128 pixels and break the limit.
        int n = c < 128 ? static_cast<int>(c) : 256 - static_cast<int>(c);
        EXPECT_LE(n, 127);
        pixels += n;
        // A literal carries 3 bytes for each pixel, a run 3 bytes for its one colour: code 5 moves
        // on 15 bytes, code 0xFB only 3.
        p += c < 128 ? 3 * c : 3;
    }
    EXPECT_EQ(pixels, w);
    // Skips stop at 254 pixels.
    Frame changed = prev;
    // The first call left prev holding the line just coded, so pixel 599 alone differs. The 599
    // pixels before it are too many for one skip: 254 + 254 + 91.
    changed[599] = rgb(1, 1, 1);
    ASSERT_GT(QTRLECompress(w, 1, changed.data(), prev.data(), out.data(), 8192, 0, 24, &size), 0);
    EXPECT_EQ(out[6], 255); // skip byte: 254 pixels, plus 1
    Frame shown = prev;
    QTRLEDecompress(shown.data(), out.data(), size, w, 1, 24);
    EXPECT_EQ(shown, changed);
}

TEST(MvCodec, AnimationDecodesEveryDepth)
{
    uint32_t px[4] = {};
    // depth 16: a 5-bit channel widens as uncompressed 16-bit pictures do, white to 255.
    const struct {
        unsigned char high, low;
        uint32_t want;
    } colours16[] = {{0x7F, 0xFF, rgb(255, 255, 255)},
                     {0x00, 0x00, rgb(0, 0, 0)},
                     {0x42, 0x10, rgb(132, 132, 132)},
                     {0x7C, 0x01, rgb(255, 0, 8)}};
    for (const auto& c : colours16) {
        // A hand-written chunk with one literal pixel, so the decoder is checked without relying
        // on the encoder.
        const unsigned char d16[] = {0, 0, 0, 13, 0, 0, 1, 1, c.high, c.low, 255, 0, 0};
        QTRLEDecompress(px, d16, sizeof d16, 1, 1, 16);
        EXPECT_EQ(px[0], c.want) << std::hex << (c.high << 8 | c.low);
    }
    // depth 8: one unit of four palette entries.
    const unsigned char d8[] = {0, 0, 0, 14, 0, 0, 1, 1, 0, 215, 255, 245, 255, 0};
    QTRLEDecompress(px, d8, sizeof d8, 4, 1, 8);
    EXPECT_EQ(px[0], rgb(255, 255, 255));
    EXPECT_EQ(px[1], rgb(238, 0, 0));
    EXPECT_EQ(px[2], rgb(0, 0, 0));
    EXPECT_EQ(px[3], rgb(238, 238, 238));
    // depth 32: an ignored byte, then red, green, blue.
    const unsigned char d32[] = {0, 0, 0, 15, 0, 0, 1, 1, 0xAA, 10, 20, 30, 255, 0};
    QTRLEDecompress(px, d32, sizeof d32, 1, 1, 32);
    EXPECT_EQ(px[0], rgb(10, 20, 30));
    // A run longer than the line ends the frame without writing.
    px[0] = 7;
    // 0xF0 asks for 256 - 240 = 16 pixels on a line of one. The 7 put in px[0] beforehand would
    // turn into rgb(1, 2, 3) if any of the run were written.
    const unsigned char over[] = {0, 0, 0, 12, 0, 0, 1, 0xF0, 1, 2, 3, 255, 0};
    QTRLEDecompress(px, over, sizeof over, 1, 1, 24);
    EXPECT_EQ(px[0], 7u);
}

// At every depth the encoder codes what the decoder reads: a frame after another decodes on
// top of it, and a key frame made from a decoded picture gives it back, also when a line's
// last unit of several pixels reaches past the picture's edge.
TEST(MvCodec, AnimationCodesEveryDepthTheDecoderReads)
{
    // A width of 30 is no multiple of 4: at depth 8, seven units of four pixels cover 28 and the
    // eighth reaches to 32, two pixels past the edge.
    const int w = 30, h = 16;
    for (int depth : {8, 16, 24, 32, 34, 36, 40}) {
        SCOPED_TRACE(depth);
        std::vector<unsigned char> out(16384);
        Frame prev(static_cast<size_t>(w * h), 0), shown(prev.size(), 0), topFirst(prev.size());
        Frame first(prev.size()), changed = picture(w, h, 0);
        for (int y = 3; y < 9; y++)
            for (int x = 9; x < 21; x++)
                changed[static_cast<size_t>(y * w + x)] = rgb(255, 255, 255);
        int size = 0;
        for (int index : {0, 1}) {
            // The temporary picture lives until the end of the full expression, long enough for
            // the encoder to read it. Index 0 is coded as a key frame, index 1 as a delta against
            // prev.
            ASSERT_GT(QTRLECompress(w, h, index ? changed.data() : picture(w, h, 0).data(),
                                    prev.data(), out.data(), 16384, index == 0, depth, &size),
                      0);
            QTRLEDecompress(shown.data(), out.data(), size, w, h, depth);
            // The decoder writes the bottom row first while the encoder takes the top row first,
            // so the picture is flipped before the two are compared or coded again.
            InvertImage(shown.data(), topFirst.data(), w, h);
            // At the coarser depths the decoded colours differ from the source. prev has to hold
            // the decoded ones; otherwise the next delta would be worked out against a picture
            // that was not shown.
            EXPECT_EQ(prev, topFirst) << "the encoder's previous frame is the one shown";
            if (index == 0)
                first = shown;
        }
        // Guards against a second chunk that changes nothing, which would make the comparisons
        // above prove little.
        EXPECT_NE(first, shown);
        Frame again(prev.size(), 0), unused(prev.size());
        ASSERT_GT(
            QTRLECompress(w, h, topFirst.data(), unused.data(), out.data(), 16384, 1, depth, &size),
            0);
        // This decodes onto a black frame, so the key frame must supply the whole picture.
        // Equality also shows that reducing an already reduced colour gives the same code again.
        QTRLEDecompress(again.data(), out.data(), size, w, h, depth);
        EXPECT_EQ(again, shown);
    }
}

TEST(MvCodec, VideoBlocks)
{
    std::vector<unsigned char> out(256);
    int size = 0;
    Frame flat(16, rgb(80, 160, 240));
    // Seven bytes are the 4-byte header, one opcode and one 15-bit colour. A key frame needs no
    // previous frame, hence the null pointer.
    ASSERT_EQ(QTRPZACompress(4, 4, flat.data(), nullptr, out.data(), 256, 1, &size), 7);
    EXPECT_EQ(out[0], 0xE1);
    EXPECT_EQ(out[3], 7);
    EXPECT_EQ(out[4], 0xA0);
    // The channels lose their low three bits: 80, 160 and 240 become 10, 20 and 30, which pack to
    // 0x2A9E.
    EXPECT_EQ(out[5] << 8 | out[6], (80 >> 3) << 10 | (160 >> 3) << 5 | (240 >> 3));

    Frame near = flat;
    near[5] = rgb(90, 160, 240); // a difference of 10: unchanged enough
    // Only the header and opcode 0x80 remain, which skips a single block. The small difference is
    // dropped instead of being coded.
    ASSERT_EQ(QTRPZACompress(4, 4, near.data(), flat.data(), out.data(), 256, 0, &size), 5);
    EXPECT_EQ(out[4], 0x80);

    Frame checker(16);
    for (int i = 0; i < 16; i++)
        checker[static_cast<size_t>(i)] = ((i / 4 + i % 4) % 2) ? rgb(255, 255, 255) : 0;
    // Twelve bytes are the 4-byte header, two colours of 2 bytes and four index bytes, one for
    // each row. There is no opcode: a clear top bit in the first colour and a set one in the
    // second mark the block.
    ASSERT_EQ(QTRPZACompress(4, 4, checker.data(), nullptr, out.data(), 256, 1, &size), 12);
    EXPECT_EQ(out[4] << 8 | out[5], 0x0000); // colour A black
    EXPECT_EQ(out[6] << 8 | out[7], 0x8000 | 0x7FFF); // colour B white, marked
    // The buffer starts at 1, a value that is neither black nor white, so a pixel left unwritten
    // would show.
    Frame decoded(16, 1);
    QTRPZADecompress(decoded.data(), out.data(), size, 1, 1, 4);
    EXPECT_EQ(decoded, [&] {
        Frame f(16);
        InvertImage(checker.data(), f.data(), 4, 4);
        return f;
    }());

    // Index byte 0x41: pixels 1, 0, 0, 1 (0 is colour B, 3 colour A).
    const unsigned char four[] = {0xE1, 0, 0, 13, 0xC0, 0x7F, 0xFF, 0x00, 0x00, 0x41, 0, 0, 0};
    QTRPZADecompress(decoded.data(), four, sizeof four, 1, 1, 4);
    // The block's top row lands at elements 12 to 15, because decoded frames hold the bottom row
    // first.
    uint32_t one = decoded[12];
    EXPECT_EQ(decoded[13], 0u);
    EXPECT_EQ(decoded[14], 0u);
    EXPECT_EQ(decoded[15], one);
    EXPECT_EQ(one, rgb(63, 63, 63)); // a quarter of the way from black to white
}

// A key frame made from a decoded picture decodes to it again, whichever of its four colours
// a four-colour block shows (the end colours given or only their mixtures) and at any colours.
TEST(MvCodec, VideoKeyFramesGiveTheDecodedPictureBack)
{
    struct Case {
        const char* what;
        unsigned a, b; // 15-bit end colours
        // 0x1B is 00 01 10 11 and shows all four colours in a row, 0x66 is 01 10 01 10 and shows
        // just the two mixtures, and 0x55 and 0xAA repeat a single one.
        unsigned char rows[4]; // two index bits a pixel
    } cases[] = {
        {"both ends", 0x7FFF, 0x0000, {0x1B, 0xE4, 0x1B, 0xE4}},
        {"one end", 0x7C00, 0x001F, {0x15, 0x15, 0x55, 0x54}},
        {"mixtures only", 0x7FFF, 0x0000, {0x66, 0x99, 0x66, 0x99}},
        {"one mixture only", 0x4210, 0x1CE7, {0x55, 0x55, 0x55, 0x55}},
        {"other mixture only", 0x03E0, 0x7C1F, {0xAA, 0xAA, 0xAA, 0xAA}},
        {"mixtures of near colours", 0x2108, 0x2529, {0x56, 0x9A, 0x65, 0xA9}},
    };
    for (const Case& c : cases) {
        const unsigned char chunk[] = {0xE1,
                                       0,
                                       0,
                                       13,
                                       0xC0,
                                       static_cast<unsigned char>(c.a >> 8),
                                       static_cast<unsigned char>(c.a),
                                       static_cast<unsigned char>(c.b >> 8),
                                       static_cast<unsigned char>(c.b),
                                       c.rows[0],
                                       c.rows[1],
                                       c.rows[2],
                                       c.rows[3]};
        Frame shown(16, 0), topFirst(16), again(16, 0);
        QTRPZADecompress(shown.data(), chunk, sizeof chunk, 1, 1, 4);
        InvertImage(shown.data(), topFirst.data(), 4, 4);
        std::vector<unsigned char> out(256);
        int size = 0;
        // The encoder sees pixels, not the end colours of the chunk they came from. Where just
        // mixtures appear it has to find colours that reproduce them exactly, since the comparison
        // below allows no error.
        ASSERT_GT(QTRPZACompressKey(4, 4, topFirst.data(), out.data(), 256, &size), 0) << c.what;
        QTRPZADecompress(again.data(), out.data(), size, 1, 1, 4);
        EXPECT_EQ(again, shown) << c.what;
    }
}

TEST(MvCodec, RoundTripsThroughTheCodecLayer)
{
    struct Case {
        const char* scheme;
        double minPsnr;
    } cases[] = {{"Apple Animation", 99.0}, {"Apple Video", 28.0}, {"8RGB", 17.0}, {"JPEG", 22.0}};
    const int w = 32, h = 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        // Encoder and decoder are separate codecs, so nothing can pass between them except the
        // compressed bytes.
        Codec enc = makeCodec(c.scheme, w, h), dec = makeCodec(c.scheme, w, h);
        int room = 0;
        ASSERT_EQ(__mvCD_BufferSize(enc.get(), &room), 0);
        std::vector<unsigned char> out(static_cast<size_t>(room));
        // This frame is kept through the whole loop: delta frames change only parts of it and rely
        // on the previous picture still being there.
        Frame shown(static_cast<size_t>(w * h), 0);
        for (int i = 0; i < 7; i++) {
            Frame f = picture(w, h, i);
            int size = 0, key = 0;
            ASSERT_EQ(__mvCD_Compress(enc.get(), &size, &key, f.data(), room, out.data()), 0);
            ASSERT_EQ(__mvCD_Decompress(dec.get(), size, out.data(), shown.data()), 0);
            // The codec layer returns rows in the caller's order, so shown and f are compared
            // without a flip.
            EXPECT_GE(psnr(shown, f), c.minPsnr) << "frame " << i;
        }
    }
}

// A JPEG track's decoder is kept from frame to frame: a frame that is no JPEG, or one of another
// size, fails alone, and the frames after it decode as before.
TEST(MvCodec, JpegDecoderGoesOnAfterAFrameItRefuses)
{
    const int w = 32, h = 24;
    Codec enc = makeCodec("JPEG", w, h), small = makeCodec("JPEG", 16, 16),
          dec = makeCodec("JPEG", w, h);
    int room = 0;
    ASSERT_EQ(__mvCD_BufferSize(enc.get(), &room), 0);
    std::vector<unsigned char> good(static_cast<size_t>(room)), other(good.size());
    int goodSize = 0, otherSize = 0, key = 0;
    Frame f = picture(w, h, 3), shown(static_cast<size_t>(w * h));
    ASSERT_EQ(__mvCD_Compress(enc.get(), &goodSize, &key, f.data(), room, good.data()), 0);
    Frame g = picture(16, 16, 1);
    ASSERT_EQ(__mvCD_Compress(small.get(), &otherSize, &key, g.data(), room, other.data()), 0);
    // A JPEG starts with the bytes FF D8, so a buffer filled with 0x5a cannot pass for one.
    std::vector<unsigned char> garbage(64, 0x5a);
    struct Refused {
        const char* what;
        const unsigned char* data;
        int size;
    } refused[] = {{"no JPEG", garbage.data(), 64},
                   {"16 x 16", other.data(), otherSize},
                   {"cut in its header", good.data(), 20}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(__mvCD_Decompress(dec.get(), r.size, r.data, shown.data()), -1);
        // Clearing the frame makes sure that the quality measured next comes from this decode and
        // not from an earlier good picture still in the buffer.
        shown.assign(shown.size(), 0);
        ASSERT_EQ(__mvCD_Decompress(dec.get(), goodSize, good.data(), shown.data()), 0);
        EXPECT_GE(psnr(shown, f), 22.0);
    }
}

TEST(MvCodec, EncodersRefuseBuffersTooSmall)
{
    Frame f = picture(16, 16, 1), prev(256, 0);
    // Forty bytes cannot hold these 16 by 16 pictures, so each coder has to notice the end of the
    // buffer and return -1 instead of writing on.
    std::vector<unsigned char> out(40);
    int size = 0;
    EXPECT_EQ(QTRLECompress(16, 16, f.data(), prev.data(), out.data(), 40, 1, 24, &size), -1);
    EXPECT_EQ(QTRPZACompress(16, 16, f.data(), nullptr, out.data(), 40, 1, &size), -1);
    Codec jpeg = makeCodec("JPEG", 16, 16);
    int key;
    EXPECT_EQ(__mvCD_Compress(jpeg.get(), &size, &key, f.data(), 40, out.data()), -1);
    EXPECT_EQ(mvErrno, MV_ERR_COMPRESSION);
    // Narrow frames get room enough for their worst line.
    Codec narrow = makeCodec("Apple Animation", 1, 200);
    int room = 0;
    __mvCD_BufferSize(narrow.get(), &room);
    Frame column(200);
    for (int y = 0; y < 200; y++)
        column[static_cast<size_t>(y)] = rgb(y, 255 - y, 3);
    std::vector<unsigned char> buf(static_cast<size_t>(room));
    EXPECT_EQ(__mvCD_Compress(narrow.get(), &size, &key, column.data(), room, buf.data()), 0);
}

} // namespace
