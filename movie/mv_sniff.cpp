// Recognising a movie file and its format from its first bytes.
//
// Formats 1 to 3 begin:                QuickTime begins with an atom header:
//   offset size  meaning                 0  32-bit size, 4  type "moov"; or
//   0      4     "MOVI" or 0x00010400    0  32-bit size L, 4 type "mdat", then at L
//   4      2     1 or 2: formats 1, 2       an atom of type "moov"
//   4      4     3: format 3

#include "movie/mv_formats.h"

#include "movie/mv_bytes.h"
#include "movie/mv_qtread.h"

#include <cstdio>

#include <fcntl.h>

namespace {

const uint32_t MAGIC_MOVI = 0x4D4F5649, MAGIC_OLD = 0x00010400;

// Reads a big-endian number of `bytes` bytes at offset; false when that fails.
bool readAt(MVstorage s, int offset, int bytes, uint32_t* value)
{
    unsigned char b[4];
    if (__mvS_Seek(s, offset, SEEK_SET) != 0 || __mvS_Read(s, b, bytes) != 0)
        return false;
    *value = GetBE(b, bytes);
    return true;
}

bool isMagic(uint32_t word)
{
    return word == MAGIC_MOVI || word == MAGIC_OLD;
}

int isOldFormat(uint32_t word, MVstorage s, uint32_t version)
{
    uint32_t v;
    return isMagic(word) && readAt(s, 4, 2, &v) && v == version;
}

int isFormat1File(uint32_t word, MVstorage s)
{
    return isOldFormat(word, s, 1);
}
int isFormat2File(uint32_t word, MVstorage s)
{
    return isOldFormat(word, s, 2);
}

int isFormat3File(uint32_t word, MVstorage s)
{
    uint32_t v;
    return isMagic(word) && readAt(s, 4, 4, &v) && v == 3;
}

int AtomMatches(uint32_t type, const char (&name)[5])
{
    return type == QTType(name);
}

int isQuickTimeFile(uint32_t, MVstorage s)
{
    uint32_t size, type;
    if (!readAt(s, 0, 4, &size) || !readAt(s, 4, 4, &type))
        return 0;
    if (AtomMatches(type, "moov"))
        return 1;
    if (!AtomMatches(type, "mdat") || size > 0x7FFFFFFF - 8)
        return 0;
    return readAt(s, static_cast<int>(size) + 4, 4, &type) && AtomMatches(type, "moov");
}

// Recognised so that a caller can tell it apart one day; no reader exists for it.
int isMPEG1File(uint32_t)
{
    return 0;
}

// Fails with 1003, naming why when the file is of a layout that is known but not read: one
// that begins with a file-type atom ("ftyp") keeps its movie where only its own index says.
int refuse(MVstorage s)
{
    uint32_t type;
    if (readAt(s, 4, 4, &type) && AtomMatches(type, "ftyp"))
        return __mvFailNotMovie("it begins with an \"ftyp\" atom, a later QuickTime layout");
    __mvSetErrno(MV_ERR_NOT_MOVIE);
    return -1;
}

// Runs the detection on a temporary stream.
template <typename Open>
int isMovieOn(Open open)
{
    MVstorage s = nullptr;
    if (open(&s) != 0)
        return 0;
    int format;
    int rc = __mvIsMovieFile(s, &format) == 0;
    __mvS_Destroy(s);
    return rc;
}

} // namespace

int __mvIsMovieFile(MVstorage s, int* format)
{
    uint32_t word;
    if (!readAt(s, 0, 4, &word))
        return -1;
    int code;
    if (isFormat1File(word, s))
        code = MV_FORMAT_KWB1;
    else if (isFormat2File(word, s))
        code = MV_FORMAT_KWB2;
    else if (isFormat3File(word, s))
        code = MV_FORMAT_KWB3;
    else if (isQuickTimeFile(word, s))
        code = MV_FORMAT_QT;
    else if (isMPEG1File(word))
        code = MV_FORMAT_MPEG1;
    else
        return refuse(s);
    if (__mvS_Seek(s, 0, SEEK_SET) != 0)
        return -1;
    *format = code;
    return 0;
}

int mvIsMovieFile(const char* path)
{
    return isMovieOn([&](MVstorage* s) { return __mvS_CreateWithFile(path, O_RDONLY, s); });
}

int mvIsMovieFD(int fd)
{
    return isMovieOn([&](MVstorage* s) { return __mvS_CreateWithFD(fd, 0, s); });
}

int mvIsMovieMem(void* addr, int size)
{
    return isMovieOn([&](MVstorage* s) { return __mvS_CreateWithMem(addr, size, s); });
}
