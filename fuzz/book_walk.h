// Compiled books made of fuzzed bytes, and a walk through a book as a reader would make it.
#ifndef FUZZ_BOOK_WALK_H
#define FUZZ_BOOK_WALK_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "engine/base/os.h"
#include "engine/book/et.h"

namespace fuzz {

inline void putFile(const std::string& path, const uint8_t* bytes, size_t n)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (n)
        fwrite(bytes, 1, n, f);
    fclose(f);
}

inline uint32_t bigEndian32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Writes book `name`'s files into the existing folder (ending in '/') from three big-endian
// 32-bit lengths (element directory, tag file, toc directory "t"), those files' bytes and the
// data file in what remains; false when the lengths do not fit.
inline bool putBook(const std::string& folder, const std::string& name, const uint8_t* data,
                    size_t size)
{
    if (size < 12)
        return false;
    size_t edr = bigEndian32(data), tag = bigEndian32(data + 4), tdr = bigEndian32(data + 8);
    size_t rest = size - 12;
    if (edr > rest || tag > rest - edr || tdr > rest - edr - tag)
        return false;
    const uint8_t* p = data + 12;
    putFile(folder + name + ".edr", p, edr);
    putFile(folder + name + ".tag", p + edr, tag);
    putFile(folder + "t.tdr", p + edr + tag, tdr);
    putFile(folder + name + ".dat", p + edr + tag + tdr, rest - edr - tag - tdr);
    return true;
}

// Every element's type, text, attributes and neighbours, the whole book as SGML, and the
// table of contents "t".
inline void walkBook(_Et* et)
{
    EtElement last = ETgetLast(et, 1);
    _EtGen* gen = ETnewSequence(et, 1, 1, 1, 1, 1);
    EtElement el;
    int state;
    while (gen && ETnextSequence(gen, &el, &state)) {
        if (state < 0)
            continue;
        ETgetType(et, el);
        ETgetText(et, el);
        ETgetAttrs(et, el);
        ETgetParent(et, el);
        ETgetLSister(et, el);
        ETgetWordNum(et, el);
        char tag[64];
        ETgetStartTag(et, el, tag, sizeof tag);
    }
    ETdestroySequence(gen);
    OSfree(ETdupAllSgml(et, 1, 1 << 16));
    ETgetOffset(et, 1, last);
    if (ETopenTdir(et, "t")) {
        ETenableTocCache(et, 1);
        for (int i = -2; i < ETgetTocEntryCount(et) && i < 4096; i++) {
            ETgetTocFirstChild(et, i);
            ETgetTocRightSibling(et, i);
            ETgetTitleBearer(et, i);
        }
        ETgetTocRootIdx(et, 2);
        ETgetType(et, 2);
    }
}

} // namespace fuzz

#endif
