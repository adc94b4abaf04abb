// The QuickTime atom cursor: bounded big-endian reads inside an atom.

#include "movie/mv_qtread.h"

#include "movie/mv_bytes.h"
#include "movie/mv_core.h"

#include <cstdio>
#include <new>

namespace {

// Claims n more bytes of the atom; a read past its end is a malformed file.
bool claim(QTReader* r, ReadAtom* atom, int64_t n)
{
    // Once the reader has failed nothing more is counted, so a parser can run on to its end
    // without checking each read.
    if (r->failed)
        return false;
    // Example: with size 20 and consumed 16, a claim of 4 is granted and reaches 20 exactly, while
    // a claim of 8 is refused.
    if (n < 0 || atom->consumed + n > atom->size) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return false;
    }
    atom->consumed += n;
    return true;
}

// Reads at the stream's position without charging an atom, which ReadAtom_Init needs because the
// size is not known yet. The buffer limits bytes to 4.
uint32_t readBig(QTReader* r, int bytes)
{
    unsigned char b[4];
    if (r->failed)
        return 0;
    if (__mvS_Read(r->storage, b, bytes) != 0) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return 0;
    }
    return GetBE(b, bytes);
}

uint32_t readField(QTReader* r, ReadAtom* atom, int bytes)
{
    return claim(r, atom, bytes) ? readBig(r, bytes) : 0;
}

} // namespace

// Only the first error is recorded. Callers may report again while they unwind without hiding the
// original cause.
void QTERROR(QTReader* r, int code, const char* detail)
{
    if (r->failed)
        return;
    r->failed = 1;
    __mvFailWithReason(code, detail);
    __mvSetErrorDetail(detail);
}

// A failed seek also returns 1, so a loop that runs until the end of the file stops.
int AtEOF(QTReader* r)
{
    int pos = 0;
    if (__mvS_Seek(r->storage, 0, SEEK_CUR, &pos) != 0) {
        QTERROR(r, mvErrno, "");
        return 1;
    }
    return pos >= r->length;
}

// The 8 header bytes count as consumed from the start, because the stored size includes them. The
// parent is charged only in ReadAtom_Done, so one child must be closed before the next is opened.
uint32_t ReadAtom_Init(QTReader* r, ReadAtom* atom, ReadAtom* parent)
{
    *atom = ReadAtom {0, 8, parent, 0};
    if (r->failed)
        return 0;
    if (parent && parent->consumed + 8 > parent->size) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return 0;
    }
    atom->size = readBig(r, 4);
    atom->type = readBig(r, 4);
    if (r->failed)
        return 0;
    // A child must fit what is left of its parent; ReadAtom_Done adds it there.
    if (atom->size < 8 || (parent && parent->consumed + atom->size > parent->size)) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return 0;
    }
    return atom->type;
}

// The body must have been used up exactly: a parser that leaves bytes unread makes the file
// malformed, so optional trailing data needs ReadAtom_Flush first.
void ReadAtom_Done(QTReader* r, ReadAtom* atom)
{
    if (r->failed)
        return;
    if (atom->consumed != atom->size) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return;
    }
    if (atom->parent)
        atom->parent->consumed += atom->size;
}

int ReadAtom_IsMore(QTReader* r, const ReadAtom* atom)
{
    return !r->failed && atom->consumed < atom->size;
}

// The readers return 0 on failure, which is also a valid value; r->failed tells the two apart.
uint32_t ReadAtom_Read8(QTReader* r, ReadAtom* atom)
{
    return readField(r, atom, 1);
}
uint32_t ReadAtom_Read16(QTReader* r, ReadAtom* atom)
{
    return readField(r, atom, 2);
}
uint32_t ReadAtom_Read24(QTReader* r, ReadAtom* atom)
{
    return readField(r, atom, 3);
}
uint32_t ReadAtom_Read32(QTReader* r, ReadAtom* atom)
{
    return readField(r, atom, 4);
}

void ReadAtom_Skip(QTReader* r, ReadAtom* atom, int64_t n)
{
    if (claim(r, atom, n) && __mvS_Seek(r->storage, static_cast<int>(n), SEEK_CUR) != 0)
        QTERROR(r, mvErrno, "");
}

void ReadAtom_ReadPascalString(QTReader* r, ReadAtom* atom)
{
    ReadAtom_Skip(r, atom, ReadAtom_Read8(r, atom));
}

void ReadAtom_ReadMatrix(QTReader* r, ReadAtom* atom)
{
    static const uint32_t identity[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    // All nine words are read even after a mismatch. If the atom is too short, that error comes
    // first and the one below is dropped.
    bool same = true;
    for (uint32_t want : identity)
        same = ReadAtom_Read32(r, atom) == want && same;
    if (!same)
        QTERROR(r, MV_ERR_UNSUPPORTED, "Transformation matrix");
}

void ReadAtom_Flush(QTReader* r, ReadAtom* atom)
{
    ReadAtom_Skip(r, atom, atom->size - atom->consumed);
}

int ReadAtom_ReadTable(QTReader* r, ReadAtom* atom, uint32_t count, int words,
                       std::vector<uint32_t>* out)
{
    int64_t bytes = static_cast<int64_t>(count) * words * 4;
    // Checked before allocating, so a huge count in a small file cannot claim memory. The product
    // is 64-bit and does not wrap.
    if (bytes > r->length) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return -1;
    }
    if (!claim(r, atom, bytes))
        return -1;
    std::vector<unsigned char> raw;
    try {
        raw.resize(static_cast<size_t>(bytes));
        out->resize(static_cast<size_t>(count) * static_cast<size_t>(words));
    } catch (const std::bad_alloc&) {
        QTERROR(r, MV_ERR_NO_MEM, "");
        return -1;
    }
    // A count of 0 succeeds with an empty table.
    if (bytes > 0 && __mvS_Read(r->storage, raw.data(), static_cast<int>(bytes)) != 0) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return -1;
    }
    for (size_t i = 0; i < out->size(); i++)
        (*out)[i] = GetBE(&raw[i * 4], 4);
    return 0;
}
