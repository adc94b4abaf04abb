// Huffman text coding: the stored code of chosen bytes, exact encodings, output limits,
// round trips of real text, buffer growth, and refusal of truncated or corrupt input.
#include "engine/base/utlhuff.h"
#include "container_errors.h"
#include "engine_support.h"
#include "engine/base/os.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>
#include "vordix_build_paths.h"

namespace {

// Bits are numbered from the top of each byte: bit 9 is in the second byte, reached by a shift of
// 6. Nothing checks the bound, so count must not exceed eight times the number of bytes.
std::string bitsOf(const std::vector<char>& bytes, size_t count)
{
    std::string bits;
    for (size_t i = 0; i < count; i++)
        bits += (bytes[i / 8] >> (7 - i % 8) & 1) ? '1' : '0';
    return bits;
}

std::vector<char> encode(const std::string& text)
{
    // Three bytes per character hold even the 21-bit code of byte 200; the extra 8 leave room for
    // the end code and for the spare byte the encoder insists on.
    std::vector<char> out(text.size() * 3 + 8);
    int used = UTILhuffmanEncode(text.c_str(), out.data(), (int)out.size());
    // A refused encoding returns 0, so the caller sees an empty vector.
    out.resize(used);
    return out;
}

// Decodes into a buffer of the given first capacity; the text and the final capacity.
std::string decode(const std::vector<char>& coded, int length, int* capacity, int* result)
{
    // The decoder takes the pointer by address and may replace the buffer as it grows, so the
    // pointer freed below is the one it left behind.
    char* buffer = (char*)OSmalloc((size_t)*capacity);
    *result = UTILhuffmanDecode(coded.data(), length, &buffer, capacity);
    // The result counts the terminating zero: 1 means empty text, 0 means refusal. Both give ""
    // here, so callers must look at result to tell them apart.
    std::string text = buffer && *result > 0 ? std::string(buffer, *result - 1) : "";
    OSfree(buffer);
    return text;
}

TEST(HuffmanCode, CodesOfChosenBytes)
{
    // The code of the zero byte, which ends every encoding checked here.
    const std::string zero = "011110";
    struct {
        char byte;
        const char* code;
    } cases[] = {
        {' ', "110"},
        {'e', "000"},
        {'t', "1010"},
        {'\n', "100110"},
        {'<', "1110100"},
        {'Z', "101111111010100"},
        {(char)200, "101111111011110100000"},
    };
    for (auto& c : cases) {
        std::vector<char> coded = encode(std::string(1, c.byte));
        std::string code = c.code;
        // Bits are rounded up to whole bytes: 'e' takes 3 + 6 = 9 bits, hence 2 bytes.
        ASSERT_EQ(coded.size(), (code.size() + zero.size() + 7) / 8);
        EXPECT_EQ(bitsOf(coded, code.size() + zero.size()), code + zero) << (int)c.byte;
    }
}

TEST(HuffmanCode, ExactEncodings)
{
    // 0x78 is 011110 and two padding zeros; for "e" below, 000 and 011110 run together as 00001111
    // 0, then seven padding zeros.
    EXPECT_EQ(encode(""), std::vector<char> {0x78});
    EXPECT_EQ(encode("e"), (std::vector<char> {0x0F, 0x00}));
    EXPECT_EQ(UTILhuffmanEncode(nullptr, std::vector<char>(4).data(), 4), 0);

    int capacity = 4, result = 0;
    EXPECT_EQ(decode({0x78}, 1, &capacity, &result), "");
    EXPECT_EQ(result, 1);
}

TEST(HuffmanCode, OutputMustExceedTheBytesNeeded)
{
    ReportedErrors errors;
    char out[3];
    // "e" fills two bytes, yet a limit of exactly two is refused; three is accepted.
    EXPECT_EQ(UTILhuffmanEncode("e", out, 2), 0);
    EXPECT_EQ(errors.numbers(), std::vector<int> {2138});
    EXPECT_EQ(UTILhuffmanEncode("e", out, 3), 2);
}

TEST(HuffmanCode, RoundTripOfRealText)
{
    std::string bytes;
    // Starts at 1 because a zero byte would end the text.
    for (int c = 1; c < 256; c++)
        bytes += (char)c;
    std::vector<std::string> texts = {
        readFile(std::string(VORDIX_SOURCE_DIR) + "/README.md"),
        readFile(std::string(VORDIX_SOURCE_DIR) + "/engine/base/utlhuff.cpp"),
        bytes,
        "x",
    };
    for (const std::string& text : texts) {
        ASSERT_FALSE(text.empty());
        std::vector<char> coded = encode(text);
        ASSERT_FALSE(coded.empty());
        int capacity = 1, result = 0;
        EXPECT_TRUE(decode(coded, (int)coded.size(), &capacity, &result) == text);
        EXPECT_EQ(result, (int)text.size() + 1);
        // Grown by doubling from 1: the first power of two above the bytes written.
        EXPECT_GT(capacity, result);
        EXPECT_EQ(capacity & (capacity - 1), 0);
    }
    EXPECT_LT(encode(texts[0]).size(), texts[0].size() * 3 / 4); // English text shrinks
}

TEST(HuffmanCode, TruncatedInputIsRefused)
{
    std::vector<char> coded = encode("The quick brown fox jumps over the lazy dog.\n");
    // The last byte holds at least one bit of the end code, so every shorter length cuts that code
    // off.
    for (int length = 0; length < (int)coded.size(); length++) {
        ReportedErrors errors;
        int capacity = 8, result = -1;
        decode(coded, length, &capacity, &result);
        EXPECT_EQ(result, 0) << length;
        EXPECT_EQ(errors.numbers(), std::vector<int> {2137});
    }
}

TEST(HuffmanCode, CorruptInputStopsAtItsEnd)
{
    // All ones never spell the zero byte's code.
    std::vector<char> ones(64, (char)0xFF);
    ReportedErrors errors;
    int capacity = 1, result = -1;
    decode(ones, (int)ones.size(), &capacity, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(errors.numbers(), std::vector<int> {2137});

    char* buffer = nullptr;
    EXPECT_EQ(UTILhuffmanDecode(nullptr, 4, &buffer, &capacity), 0);
}

} // namespace
