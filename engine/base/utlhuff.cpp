// Static Huffman text coding over a fixed byte-frequency table.
#include "engine/base/utlhuff.h"

#include "engine/base/err.h"
#include "engine/base/os.h"

#include <stdint.h>

namespace {

// Joining 256 leaves in pairs takes 255 joins, so the tree has 256 + 255 = 511 nodes. Joined nodes
// fill the indexes from 256 up, which puts the last one, the root, at 510.
enum { LEAVES = 256, NODES = 511, ROOT = 510, UNBUILT = -1 };

// The weights every compressed text depends on; changing one changes the stored format.
const int32_t printable_freq[96] = {
    186767, 3,     3702,  104,   7,     11,    119,   1338,  1285,  1324,   14,    15,
    13432,  2517,  12089, 7939,  781,   6147,  1558,  917,   641,   731,    769,   787,
    2159,   1554,  1040,  444,   15647, 593,   15647, 204,   1,     3087,   1948,  4115,
    2224,   5446,  2493,  1138,  1572,  5387,  437,   577,   1645,  2393,   2394,  1758,
    8259,   136,   2102,  6010,  5822,  724,   535,   1940,  119,   432,    39,    775,
    1,      775,   1,     3,     1,     78842, 12948, 37179, 36882, 127352, 20461, 16262,
    43332,  73115, 1517,  7836,  40221, 25893, 76585, 77584, 23274, 1056,   62455, 63878,
    96058,  25596, 9424,  13834, 4374,  15294, 1064,  1,     2,     1,      1,     1};

// A byte outside the table still weighs 1, so every byte value has a leaf and can be encoded. 'a',
// byte 97, takes entry 97 - 32 = 65, which is 78842.
int32_t huffman_freq(int c)
{
    if (c == 0)
        return 20000;
    if (c == '\n')
        return 21800;
    if (c >= 32 && c < 128)
        return printable_freq[c - 32];
    return 1;
}

struct HuffNode {
    HuffNode* parent;
    HuffNode* child[2];
    int32_t word; // the weight while building; a leaf's byte value afterwards
};

struct HuffTables {
    HuffNode* root;
    HuffNode nodes[NODES];
    uint32_t codes[LEAVES]; // left-aligned: the first bit is the most significant
    unsigned char lengths[LEAVES];
};

HuffTables* huffman = nullptr;

// Joins two of the nodes below n that have no parent yet as node n. Scan order and the strict
// comparisons decide the pairs, and so the codes: weights 4, 9, 3 in that order join 3 with 9,
// since 4 is gone once 3 replaces it.
void joinSmallestTwo(HuffTables* t, int n)
{
    HuffNode* first = nullptr;
    HuffNode* second = nullptr;
    for (int k = 0; k < n; k++) {
        HuffNode* node = &t->nodes[k];
        if (node->word == UNBUILT || node->parent)
            continue;
        if (!first || node->word < first->word)
            first = node; // the old first is dropped, not moved to second
        else if (!second || node->word < second->word)
            second = node;
    }
    if (second->word < first->word) {
        HuffNode* swap = first;
        first = second;
        second = swap;
    }
    HuffNode* made = &t->nodes[n];
    made->child[0] = first;
    made->child[1] = second;
    made->word = first->word + second->word;
    first->parent = second->parent = made;
}

void assignCode(HuffTables* t, int c)
{
    // A leaf that is child 1 of a node that is child 0 of the root sets bit 0 on the first step
    // and nothing on the second: code 1, length 2, stored as 0x40000000, which reads 0 then 1 from
    // the top.
    uint32_t code = 0;
    int length = 0;
    for (HuffNode* node = &t->nodes[c]; node->parent; node = node->parent) {
        if (node->parent->child[1] == node)
            code |= 1u << length; // collected from the leaf: later bits come first
        length++;
    }
    // Length 0 is kept apart because shifting a 32-bit value by 32 is undefined.
    t->codes[c] = length ? code << (32 - length) : 0;
    t->lengths[c] = (unsigned char)length;
}

} // namespace

void _UTILbuildHuffman(void)
{
    if (huffman)
        return;
    HuffTables* t = (HuffTables*)OScalloc(sizeof(HuffTables));
    if (!t) {
        ERRraise(nullptr, ENGINE_ERR_CANNOT_ALLOCATE, "huffman tree");
        return;
    }
    for (int c = 0; c < LEAVES; c++)
        t->nodes[c].word = huffman_freq(c);
    for (int n = LEAVES; n < NODES; n++)
        t->nodes[n].word = UNBUILT;
    for (int n = LEAVES; n < NODES; n++)
        joinSmallestTwo(t, n);
    // The joins need the weights, so word may take the byte value that the decoder reads from a
    // leaf only after the last join.
    for (int c = 0; c < LEAVES; c++)
        t->nodes[c].word = c;
    t->root = &t->nodes[ROOT];
    for (int c = 0; c < LEAVES; c++)
        assignCode(t, c);
    // Set only once the tables are complete: after a failed allocation callers still see null, and
    // a later call tries again.
    huffman = t;
    OSregisterCleanupProc(_UTILdestroyHuffman);
}

void _UTILdestroyHuffman(void)
{
    OSfree(huffman);
    huffman = nullptr;
}

int UTILhuffmanEncode(const char* text, char* output, int outputSize)
{
    if (!text)
        return 0;
    _UTILbuildHuffman();
    if (!huffman)
        return 0;
    if (outputSize < 1) {
        ERRraise(nullptr, UTIL_ERR_HUFFMAN_BUFFER_SMALL);
        return 0;
    }
    int used = 1;
    unsigned mask = 0x80;
    output[0] = 0;
    const unsigned char* p = (const unsigned char*)text;
    // The test follows the coding, so the terminating zero gets its code too; the decoder stops on
    // it.
    do {
        uint32_t code = huffman->codes[*p];
        for (int i = 0; i < huffman->lengths[*p]; i++) {
            // A new byte is opened only when a bit needs it: 8 bits of code use one byte, the 9th
            // starts a second.
            if (!mask) {
                if (++used >= outputSize) {
                    ERRraise(nullptr, UTIL_ERR_HUFFMAN_BUFFER_SMALL);
                    return 0;
                }
                output[used - 1] = 0;
                mask = 0x80;
            }
            if (code & (0x80000000u >> i))
                output[used - 1] = (char)(output[used - 1] | mask);
            mask >>= 1;
        }
    } while (*p++);
    return used;
}

int UTILhuffmanDecode(const char* coded, int codedLength, char** buffer, int* capacity)
{
    if (!coded || !buffer || !*buffer || !capacity || *capacity < 1)
        return 0;
    _UTILbuildHuffman();
    if (!huffman)
        return 0;
    const unsigned char* in = (const unsigned char*)coded;
    int at = 0;
    unsigned mask = 0x80;
    int count = 0;
    for (;;) {
        const HuffNode* node = huffman->root;
        while (node->child[0]) {
            // Checked before each bit, since a code may run on into the next input byte.
            if (at >= codedLength) {
                // the text ends inside a code or lacks its zero
                ERRraise(nullptr, UTIL_ERR_HUFFMAN_UNDECODABLE);
                // The buffer stays with the caller here, holding the bytes decoded so far without
                // a terminating zero.
                return 0;
            }
            node = node->child[(in[at] & mask) ? 1 : 0];
            mask >>= 1;
            if (!mask) {
                mask = 0x80;
                at++;
            }
        }
        char byte = (char)node->word;
        (*buffer)[count++] = byte;
        // Growing right after the store keeps room for the next byte: at capacity 4 the fourth
        // byte brings a block of 9 bytes, recorded as 8.
        if (count == *capacity) {
            char* grown = (char*)OSrealloc(*buffer, (size_t)*capacity * 2 + 1);
            if (!grown) {
                ERRraise(nullptr, UTIL_ERR_HUFFMAN_UNDECODABLE);
                ERRraise(nullptr, UTIL_ERR_HUFFMAN_MEMORY);
                OSfree(*buffer);
                *buffer = nullptr;
                return 0;
            }
            *buffer = grown;
            *capacity *= 2;
        }
        if (!byte)
            return count;
    }
}
