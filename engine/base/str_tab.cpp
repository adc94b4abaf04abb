// Building and combining class and translation tables.
#include <stdlib.h>

#include "engine/base/str.h"

// Builds 256-entry byte tables, one entry per character code: class tables hold bits that are set,
// cleared or combined, and translation tables hold the byte that replaces each character. The
// class combinations run through setWhere, which changes the target bits and leaves the other bits
// of an entry alone. Translation tables start from identity and then have entries replaced or
// swapped. Entries are read through at, whose unsigned result keeps codes from 0x80 up comparable
// with the loop index.
static int at(const char* table, int c)
{
    return (unsigned char)table[c];
}

int itabMask(char* table, int bits)
{
    if (!table)
        return 0;
    for (int c = 0; c < 256; ++c)
        table[c] = (char)(table[c] & ~bits);
    return 1;
}

// Sets the target bit where the test holds for the character, clears it elsewhere.
template <class Test>
static void setWhere(char* target, int targetBit, Test test)
{
    // Entry c is tested before it is written and the callers' tests read entry c alone, so target
    // may be the same table as a source.
    for (int c = 0; c < 256; ++c)
        target[c] = (char)(test(c) ? (target[c] | targetBit) : (target[c] & ~targetBit));
}

int itabCopyIsness(char* target, int targetBit, const char* source, int sourceBits)
{
    if (!target || !source)
        return 0;
    setWhere(target, targetBit, [&](int c) { return (at(source, c) & sourceBits) != 0; });
    return 1;
}

int itabCopyAll(char* target, const char* source)
{
    if (!target || !source)
        return 0;
    for (int c = 0; c < 256; ++c)
        target[c] = source[c];
    return 1;
}

int itabAddS(char* table, int bits, const char* text)
{
    if (!table || !text)
        return 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p)
        table[*p] = (char)(table[*p] | bits);
    return 1;
}

int itabSubS(char* table, int bits, const char* text)
{
    if (!table || !text)
        return 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p)
        table[*p] = (char)(table[*p] & ~bits);
    return 1;
}

int itabAddC(char* table, int bits, int c)
{
    if (!table)
        return 0;
    // The cast brings c into 0-255, so a negative char such as -23 reaches entry 233.
    unsigned char u = (unsigned char)c;
    table[u] = (char)(table[u] | bits);
    return 1;
}

int itabSubC(char* table, int bits, int c)
{
    if (!table)
        return 0;
    unsigned char u = (unsigned char)c;
    table[u] = (char)(table[u] & ~bits);
    return 1;
}

void itabUnion(char* target, int targetBit, const char* a, int bitsA, const char* b, int bitsB)
{
    if (target && a && b)
        setWhere(target, targetBit,
                 [&](int c) { return (at(a, c) & bitsA) != 0 || (at(b, c) & bitsB) != 0; });
}

void itabIntersect(char* target, int targetBit, const char* a, int bitsA, const char* b, int bitsB)
{
    if (target && a && b)
        setWhere(target, targetBit,
                 [&](int c) { return (at(a, c) & bitsA) != 0 && (at(b, c) & bitsB) != 0; });
}

void itabComplement(char* target, int targetBit, const char* source, int sourceBits)
{
    if (target && source)
        setWhere(target, targetBit, [&](int c) { return (at(source, c) & sourceBits) == 0; });
}

char* itabMakeS(char* out, const char* table, int bits)
{
    if (!out)
        return nullptr;
    char* p = out;
    // Code 0 is skipped because it would end the string. out needs up to 256 bytes: 255 characters
    // and the terminator. A null table gives an empty string.
    for (int c = 1; table && c < 256; ++c)
        if (at(table, c) & bits)
            *p++ = (char)c;
    *p = '\0';
    return out;
}

static void identity(char* table)
{
    for (int c = 0; c < 256; ++c)
        table[c] = (char)c;
}

int xtabGen(char* table, const char* to, const char* from)
{
    if (!table)
        return 0;
    identity(table);
    // Pairs stop at the shorter string, and a character repeated in from takes its last partner:
    // to "ab" with from "xx" maps x to b.
    for (; to && from && *to && *from; ++to, ++from)
        table[(unsigned char)*from] = *to;
    return 1;
}

void xtabUnion(char* result, const char* a, const char* b)
{
    if (!result || !a || !b)
        return;
    // Entries that a translates keep what result already held, so passing a as result fills its
    // gaps from b.
    for (int c = 0; c < 256; ++c)
        if (at(a, c) == c)
            result[c] = b[c];
}

void xtabIntersect(char* result, const char* a, const char* b)
{
    if (!result || !a || !b)
        return;
    // Entries where both tables agree on a translation are left as they stand in result; passing a
    // as result preserves them.
    for (int c = 0; c < 256; ++c)
        if (at(a, c) == c || at(b, c) == c || at(a, c) != at(b, c))
            result[c] = (char)c;
}

void xtabRandomize(char* table)
{
    if (!table)
        return;
    identity(table);
    // Swapping keeps the table a permutation, so no two characters end up with the same
    // translation.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 256; ++i) {
            int j = rand() % 256;
            char kept = table[i];
            table[i] = table[j];
            table[j] = kept;
        }
}
