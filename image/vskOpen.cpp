/*
 * Opens images from a name, a descriptor or a memory buffer, for reading or, except from a buffer,
 * for creation. Each public variant checks its arguments and describes the origin in a Source;
 * openImage then allocates a zeroed handle and passes it to openForReading or create. Reading
 * decodes the header, loads the row tables of compressed images, and prepares the data area when
 * access is not by stream. Creation writes a first header and marks the rows unwritten. Errors
 * after the Source is filled go through fail, which releases what the open has acquired and sets
 * VSKerrno.
 */
#include "image/vskI.h"
#include "platform/ostrel/readdoor.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Meaningful only after a failure: a successful open does not reset it.
int VSKerrno = 0;

namespace {

// Where an image comes from: a descriptor (opened here when ownsFd, a save's when save) or a
// memory buffer.
struct Source {
    // Stays -1 for a memory buffer.
    int fd = -1;
    // Set only by openName. A descriptor passed in by the caller stays open when the open fails.
    bool ownsFd = false;
    _SaveDoor* save = nullptr;
    const uint8_t* buf = nullptr;
    size_t bufLength = 0;
    uint64_t base = 0;
    int access = VSK_ACCESS_STREAM;
};

// The seven extra arguments of create mode, as the caller gave them; create checks and normalises
// the sizes.
struct Creation {
    unsigned type, dim, xsize, ysize, zsize;
    int colormap;
    const char* name;
};

// The save is tested first because a created file has ownsFd set as well, and its descriptor
// belongs to the save, which must be abandoned rather than closed underneath.
_vskImage* fail(_vskImage* image, const Source& src, int err)
{
    if (image)
        vskFreeImage(image);
    if (src.save)
        SAVEDOORabandon(src.save);
    else if (src.ownsFd)
        close(src.fd);
    VSKerrno = err;
    return nullptr;
}

// Relies on readData having cleared errno: zero here means that the source simply ended early.
int shortReadError()
{
    return errno ? errno : VSK_E_SHORTREAD;
}

// Copies length bytes at offset from the source; false when fewer are there.
bool readData(const Source& src, uint64_t offset, void* mem, size_t length)
{
    errno = 0;
    if (src.buf) {
        // Testing the offset first keeps the subtraction from wrapping. An unbounded buffer has
        // the largest size_t as its length, so the caller's promise replaces a real check.
        if (offset > src.bufLength || src.bufLength - offset < length)
            return false;
        memcpy(mem, src.buf + offset, length);
        return true;
    }
    // pread leaves the descriptor's own position alone; finishOpen sets it for stream access.
    return pread(src.fd, mem, length, off_t(offset)) == ssize_t(length);
}

bool writeData(int fd, uint64_t offset, const void* mem, size_t length)
{
    errno = 0;
    return lseek(fd, off_t(offset), SEEK_SET) >= 0 && write(fd, mem, length) == ssize_t(length);
}

// The number of bytes the source holds, UINT64_MAX when unknown.
uint64_t sourceSize(const Source& src)
{
    if (src.buf)
        return src.bufLength == VSK_BUF_UNBOUNDED ? UINT64_MAX : src.bufLength;
    struct stat st;
    if (fstat(src.fd, &st) == 0 && S_ISREG(st.st_mode))
        return uint64_t(st.st_size);
    // Devices and other non-regular files have no dependable size, so the callers skip their size
    // checks.
    return UINT64_MAX;
}

// Reads the row start and length tables, in that order, each Y*Z big-endian words.
int initRLE(_vskImage* image, const Source& src, uint64_t size)
{
    // With Y 10 and Z 3 there are 30 rows, so each table takes 120 bytes and a file with base 0
    // must hold at least 512 + 240 = 752 bytes. Both this and the allocation limit are tested
    // before any memory is requested.
    uint64_t n = vskRows(image);
    uint64_t bytes = 4 * n;
    if (2 * bytes > VSK_MAX_ALLOC)
        return VSK_E_NOMEM;
    uint64_t at = src.base + VSK_BLOCK_SIZE;
    if (size != UINT64_MAX && (size < at || size - at < 2 * bytes))
        return VSK_E_SHORTREAD;
    image->rowStart = static_cast<uint32_t*>(malloc(bytes ? bytes : 1));
    image->rowLength = static_cast<uint32_t*>(malloc(bytes ? bytes : 1));
    if (!image->rowStart || !image->rowLength)
        return VSK_E_NOMEM;
    for (uint32_t* table : {image->rowStart, image->rowLength}) {
        if (!readData(src, at, table, bytes))
            return shortReadError();
        at += bytes;
        // Little-endian tables are exchanged to big-endian first, so the loop below decodes both
        // kinds of file alike.
        if (image->swapped)
            _vskSwapLongs(table, bytes);
        uint8_t* raw = reinterpret_cast<uint8_t*>(table);
        for (uint64_t i = 0; i < n; i++) {
            // The decoding is done in place: all four bytes of an entry are read before its value
            // is stored over them.
            const uint8_t* p = raw + 4 * i;
            table[i] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        }
    }
    return 0;
}

// The file span that holds the rows: for run-length images up to the end of the farthest
// row, as superseded encodings may lie between them.
void dataSpan(const _vskImage* image, uint64_t* offset, uint64_t* length)
{
    // Verbatim rows have a fixed span: X 100, Y 50, Z 3 with 2-byte samples gives 30000 bytes from
    // offset 512 past the base.
    uint64_t first = image->base + VSK_BLOCK_SIZE;
    if (vskStorage(image) == 0) {
        *offset = first;
        *length = uint64_t(image->xsize) * image->ysize * image->zsize * vskBpp(image);
        return;
    }
    *offset = first + 8 * uint64_t(vskRows(image));
    // Starting at the end of the tables keeps the length from going negative when no row lies
    // beyond them. Unwritten rows are skipped, as their length mark of 0xFFFFFFFF would stretch
    // the span by 4 GB.
    uint64_t end = *offset;
    for (uint32_t i = 0; i < vskRows(image); i++) {
        if (image->rowLength[i] != VSK_ROW_UNWRITTEN)
            end = std::max(end, image->base + image->rowStart[i] + image->rowLength[i]);
    }
    *length = end - *offset;
}

// Sets up the data area of the non-stream access modes.
int setCacheSize(_vskImage* image, const Source& src, uint64_t size)
{
    uint64_t offset, length;
    dataSpan(image, &offset, &length);
    // The span comes from header and tables, which may claim more than the source holds. With 600
    // bytes and rows from 512, a claim of 30000 is cut to 88; a start at or past the end gives 0.
    if (size != UINT64_MAX)
        length = offset >= size ? 0 : std::min(length, size - offset);
    image->areaOffset = offset;
    image->areaLength = length;
    // The rows are used where they lie, so the caller's buffer must outlive the image.
    if (src.access == VSK_ACCESS_BUFFER) {
        image->area = src.buf + offset;
        return 0;
    }
    // An empty area is not an error, but mmap refuses a length of zero.
    if (length == 0)
        return 0;
    if (length > VSK_MAX_ALLOC)
        return VSK_E_NOMEM;
    if (src.access == VSK_ACCESS_READ) {
        image->ownedArea = static_cast<uint8_t*>(malloc(length));
        if (!image->ownedArea)
            return VSK_E_NOMEM;
        if (!readData(src, offset, image->ownedArea, length))
            return shortReadError();
        image->area = image->ownedArea;
        return 0;
    }
    // A mapping must start on a page boundary. With 4096-byte pages and an offset of 512, it
    // starts at 0, is 512 bytes longer, and area points 512 bytes in; the unmapping needs the
    // original start and length.
    uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    uint64_t lead = offset % page;
    void* map = mmap(nullptr, length + lead, PROT_READ, MAP_SHARED, src.fd, off_t(offset - lead));
    if (map == MAP_FAILED)
        return errno;
    image->mapping = map;
    image->mappingLength = length + lead;
    image->area = static_cast<const uint8_t*>(map) + lead;
    return 0;
}

int finishOpen(_vskImage* image, const Source& src, int flags)
{
    image->rowbufSize = vskRowBufSize(image->xsize);
    image->rowbuf = static_cast<uint8_t*>(calloc(1, image->rowbufSize));
    if (!image->rowbuf)
        return VSK_E_NOMEM;
    image->fd = src.fd;
    image->flags = uint16_t(flags);
    image->base = src.base;
    image->access = src.access;
    // Reading has not moved the descriptor and creation has left it just after the header, so the
    // seek is what makes this position true for streams.
    image->position = src.base + VSK_BLOCK_SIZE;
    if (src.access == VSK_ACCESS_STREAM && lseek(src.fd, off_t(image->position), SEEK_SET) < 0)
        return errno;
    return 0;
}

_vskImage* openForReading(_vskImage* image, const Source& src)
{
    uint8_t record[VSK_HEADER_SIZE];
    if (!readData(src, src.base, record, sizeof record))
        return fail(image, src, shortReadError());
    // 474 is 0x01DA, so a big-endian file begins 01 DA and a little-endian one DA 01. Anything
    // else is decoded as it stands and fails the magic test below.
    if (record[0] != (VSK_MAGIC >> 8) && record[1] == (VSK_MAGIC >> 8) &&
        record[0] == (VSK_MAGIC & 0xFF)) {
        image->swapped = 1;
        _vskSwapHeader(record);
    }
    vskDecodeHeader(image, record);
    if (image->magic != VSK_MAGIC)
        return fail(image, src, VSK_E_MAGIC);
    if (vskStorage(image) > 1)
        return fail(image, src, VSK_E_ENCODING);
    if (image->colormap > 3)
        return fail(image, src, VSK_E_TYPE);
    uint64_t size = sourceSize(src);
    // The order is fixed: setCacheSize needs the row tables to find the farthest row, and the base
    // that finishOpen stores.
    int err = vskStorage(image) == 1 ? initRLE(image, src, size) : 0;
    if (!err)
        err = finishOpen(image, src, VSK_OPEN_READ);
    if (!err && src.access != VSK_ACCESS_STREAM)
        err = setCacheSize(image, src, size);
    return err ? fail(image, src, err) : image;
}

_vskImage* create(_vskImage* image, const Source& src, const Creation& c)
{
    // The header keeps each size in 16 bits, so a larger value would be silently cut.
    if (c.xsize > 0xFFFF || c.ysize > 0xFFFF || c.zsize > 0xFFFF)
        return fail(image, src, VSK_E_DIMENSION);
    image->magic = VSK_MAGIC;
    image->type = uint16_t(c.type);
    // The range starts inverted, smallest above largest, the usual start for a running minimum and
    // maximum.
    image->min = 32767;
    image->max = -32768;
    image->colormap = c.colormap;
    // One byte short of the field, as the readers of other systems expect.
    strncpy(image->name, c.name ? c.name : "no name", VSK_NAME_SIZE - 2);
    image->xsize = uint16_t(c.xsize);
    // Sizes beyond the requested dimension become 1, and the dimension is then derived anew: a
    // request for 3 with 64 by 64 by 1 is stored as 2, while Y 1 with Z 4 remains 3.
    image->ysize = uint16_t(c.dim >= 2 ? c.ysize : 1);
    image->zsize = uint16_t(c.dim >= 3 ? c.zsize : 1);
    image->dim = image->zsize != 1 ? 3 : image->ysize != 1 ? 2 : 1;
    uint8_t record[VSK_HEADER_SIZE];
    vskEncodeHeader(image, record);
    if (!writeData(src.fd, src.base, record, sizeof record))
        return fail(image, src, shortReadError());
    if (vskStorage(image) == 1) {
        uint64_t n = vskRows(image);
        if (8 * n > VSK_MAX_ALLOC)
            return fail(image, src, VSK_E_NOMEM);
        image->rowStart = static_cast<uint32_t*>(calloc(n ? n : 1, 4));
        image->rowLength = static_cast<uint32_t*>(malloc(n ? 4 * n : 4));
        if (!image->rowStart || !image->rowLength)
            return fail(image, src, VSK_E_NOMEM);
        // Start 0 with this length marks a row as unwritten; a row never written keeps the mark in
        // the file.
        for (uint64_t i = 0; i < n; i++)
            image->rowLength[i] = VSK_ROW_UNWRITTEN;
        // Compressed rows begin after both tables, counted from the base: 752 for 30 rows.
        image->nextFree = VSK_BLOCK_SIZE + 8 * n;
    }
    int err = finishOpen(image, src, VSK_OPEN_WRITE);
    return err ? fail(image, src, err) : image;
}

// The order and types must match what callers pass. Call it only in create mode, since reading
// arguments that were not passed is undefined.
Creation creationArgs(va_list args)
{
    Creation c;
    c.type = va_arg(args, unsigned);
    c.dim = va_arg(args, unsigned);
    c.xsize = va_arg(args, unsigned);
    c.ysize = va_arg(args, unsigned);
    c.zsize = va_arg(args, unsigned);
    c.colormap = va_arg(args, int);
    c.name = va_arg(args, const char*);
    return c;
}

// Any other first character, even the end of an empty mode, means reading.
bool creating(const char* mode)
{
    return mode[0] == 'w';
}

// Shared by every open variant once the source is known.
_vskImage* openImage(Source src, const char* mode, const Creation* c)
{
    // Zeroed memory lets fail release the image at any stage, as pointers not yet set are null.
    _vskImage* image = static_cast<_vskImage*>(calloc(1, sizeof(_vskImage)));
    if (!image)
        return fail(nullptr, src, VSK_E_NOMEM);
    image->fd = src.fd;
    image->save = src.save;
    return creating(mode) ? create(image, src, *c) : openForReading(image, src);
}

// Checks arguments that every variant shares; 0 when they are usable.
int checkMode(const char* mode, int access)
{
    if (!mode)
        return EINVAL;
    // Looking at the first character keeps an empty mode from being read past its end.
    if (mode[0] && mode[1] == '+')
        return VSK_E_MODE;
    if (access < VSK_ACCESS_STREAM || access > VSK_ACCESS_MAP)
        return EINVAL;
    return 0;
}

// A picture written by name goes to a temporary file beside it through the save door, and
// takes the name only when the close has finished it: a failed write leaves the old file.
_SaveDoor* createByName(const char* fname)
{
    char why[SAVEDOOR_WHY_MAX];
    // The caller reports errno, so a refusal by the save door that sets none is given EACCES.
    errno = 0;
    _SaveDoor* save = SAVEDOORopen(fname, 0666, why, sizeof why);
    if (!save && !errno)
        errno = EACCES;
    return save;
}

_vskImage* openName(const char* fname, const char* mode, long base, int access, va_list args)
{
    int err = fname ? checkMode(mode, access) : EINVAL;
    if (err || base < 0) {
        VSKerrno = err ? err : EINVAL;
        return nullptr;
    }
    Source src;
    src.base = uint64_t(base);
    // Creation always streams, whatever access was asked for.
    src.access = creating(mode) ? VSK_ACCESS_STREAM : access;
    if (creating(mode)) {
        src.save = createByName(fname);
        src.fd = src.save ? SAVEDOORdescriptor(src.save) : -1;
    } else {
        src.fd = RDopen(fname);
    }
    if (src.fd < 0) {
        VSKerrno = errno;
        return nullptr;
    }
    src.ownsFd = true;
    Creation c {};
    if (creating(mode))
        c = creationArgs(args);
    return openImage(src, mode, &c);
}

_vskImage* openFd(int fd, const char* mode, long base, int access, va_list args)
{
    int err = checkMode(mode, access);
    struct stat st;
    if (!err && fstat(fd, &st) != 0)
        err = VSK_E_BADFD;
    // Rows are reached by seeking, so pipes are refused; terminals are tested separately because a
    // seek on one may appear to succeed.
    if (!err && (lseek(fd, 0, SEEK_CUR) < 0 || isatty(fd)))
        err = VSK_E_NOSEEK;
    if (err || base < 0) {
        VSKerrno = err ? err : EINVAL;
        return nullptr;
    }
    Source src;
    src.fd = fd;
    src.base = uint64_t(base);
    src.access = creating(mode) ? VSK_ACCESS_STREAM : access;
    Creation c {};
    if (creating(mode))
        c = creationArgs(args);
    return openImage(src, mode, &c);
}

} // namespace

_vskImage* vskOpen(const char* fname, const char* mode, ...)
{
    va_list args;
    va_start(args, mode);
    _vskImage* image = openName(fname, mode, 0, VSK_ACCESS_STREAM, args);
    va_end(args);
    return image;
}

_vskImage* vskOpenExt(const char* fname, const char* mode, long base, int access, ...)
{
    va_list args;
    va_start(args, access);
    _vskImage* image = openName(fname, mode, base, access, args);
    va_end(args);
    return image;
}

_vskImage* vskOpenFd(int fd, const char* mode, ...)
{
    va_list args;
    va_start(args, mode);
    _vskImage* image = openFd(fd, mode, 0, VSK_ACCESS_STREAM, args);
    va_end(args);
    return image;
}

_vskImage* vskOpenFdExt(int fd, const char* mode, long base, int access, ...)
{
    va_list args;
    va_start(args, access);
    _vskImage* image = openFd(fd, mode, base, access, args);
    va_end(args);
    return image;
}

_vskImage* vskOpenBufExt(const void* buf, const char* mode, long base, size_t length)
{
    // Stream access is passed only to satisfy the range check; the real value, VSK_ACCESS_BUFFER,
    // is -1 and would be refused.
    int err = buf ? checkMode(mode, VSK_ACCESS_STREAM) : EINVAL;
    if (!err && creating(mode))
        err = VSK_E_BUFWRITE;
    if (err || base < 0) {
        VSKerrno = err ? err : EINVAL;
        return nullptr;
    }
    Source src;
    src.buf = static_cast<const uint8_t*>(buf);
    src.bufLength = length;
    src.base = uint64_t(base);
    src.access = VSK_ACCESS_BUFFER;
    // The null creation arguments are never followed, as create modes were refused above.
    return openImage(src, mode, nullptr);
}

_vskImage* vskOpenBuf(const void* buf, const char* mode, size_t length)
{
    return vskOpenBufExt(buf, mode, 0, length);
}
