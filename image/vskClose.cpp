/*
 * Finishes and releases open images, and answers their header fields. A close runs from vskClose
 * through vskCloseFd to closeImage: a created image gets its final header and any row tables, then
 * a save made by name is committed or abandoned, then the memory goes. The order matters, since
 * the file must be complete before it takes its name. Once closeImage has run the handle is gone,
 * even when the close reports an error.
 */
#include "image/vskI.h"

#include <cerrno>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool writeAt(int fd, uint64_t offset, const void* mem, size_t length)
{
    // Cleared so that an errno left by an earlier call can't be taken for this one's; a write that
    // merely stops short then reports VSK_E_SHORTWRITE.
    errno = 0;
    if (lseek(fd, off_t(offset), SEEK_SET) < 0)
        return false;
    ssize_t n = write(fd, mem, length);
    if (n != ssize_t(length) && errno == 0)
        errno = VSK_E_SHORTWRITE;
    return n == ssize_t(length);
}

// A created image gets its final header, and its row tables when compressed.
bool finishWrite(const _vskImage* image)
{
    uint8_t record[VSK_HEADER_SIZE];
    vskEncodeHeader(image, record);
    if (!writeAt(image->fd, image->base, record, sizeof record))
        return false;
    if (vskStorage(image) != 1)
        return true;
    size_t n = vskRows(image);
    // The extra byte keeps the request above zero for an image without rows, where malloc(0) may
    // answer null.
    uint8_t* tables = static_cast<uint8_t*>(malloc(8 * n + 1));
    if (!tables) {
        errno = VSK_E_NOMEM;
        return false;
    }
    // Starts fill the first 4 * n bytes and lengths the rest, high byte first: a start of 752 is
    // stored as 00 00 02 F0.
    for (size_t i = 0; i < n; i++) {
        for (int b = 0; b < 4; b++) {
            tables[4 * i + b] = uint8_t(image->rowStart[i] >> (24 - 8 * b));
            tables[4 * (n + i) + b] = uint8_t(image->rowLength[i] >> (24 - 8 * b));
        }
    }
    bool ok = writeAt(image->fd, image->base + VSK_BLOCK_SIZE, tables, 8 * n);
    free(tables);
    return ok;
}

// A picture created by name takes its name once whole; else the old file stays. 0, or the
// error met.
int commitSave(_SaveDoor* save, bool finished, int err)
{
    if (!finished) {
        SAVEDOORabandon(save);
        return err;
    }
    char why[SAVEDOOR_WHY_MAX];
    errno = 0;
    if (SAVEDOORcommit(save, why, sizeof why) == 0)
        return 0;
    return errno ? errno : EIO;
}

// Finishes and releases the image; answers 0, or the error that finishing met.
int closeImage(_vskImage* image)
{
    int err = 0;
    if ((image->flags & VSK_OPEN_WRITE) && !finishWrite(image))
        err = errno ? errno : EIO;
    if (image->save)
        err = commitSave(image->save, err == 0, err);
    vskFreeImage(image);
    return err;
}

} // namespace

// Failed opens come here too, with a partly built image, so members not yet set must be null. The
// descriptor and the save are left to the caller.
void vskFreeImage(_vskImage* image)
{
    free(image->rowbuf);
    free(image->rowStart);
    free(image->rowLength);
    free(image->ownedArea);
    if (image->mapping)
        munmap(image->mapping, image->mappingLength);
    free(image);
}

int vskCloseFd(_vskImage* image, int* fdp)
{
    if (!image || !fdp) {
        VSKerrno = EINVAL;
        return -1;
    }
    // A created picture's descriptor is its save's, closed by it.
    *fdp = image->save ? -1 : image->fd;
    int err = closeImage(image);
    if (err) {
        VSKerrno = err;
        return -1;
    }
    return 0;
}

int vskClose(_vskImage* image)
{
    int fd = -1;
    int failed = vskCloseFd(image, &fd);
    // The descriptor is closed even when finishing failed, but the earlier error then stays in
    // VSKerrno.
    if (fd != -1 && close(fd) != 0 && !failed) {
        VSKerrno = errno;
        return -1;
    }
    return failed;
}

unsigned vskXsize(const _vskImage* image)
{
    return image->xsize;
}
unsigned vskYsize(const _vskImage* image)
{
    return image->ysize;
}
unsigned vskZsize(const _vskImage* image)
{
    return image->zsize;
}
unsigned vskDimension(const _vskImage* image)
{
    return image->dim;
}
unsigned vskType(const _vskImage* image)
{
    return image->type;
}
int32_t vskMinValue(const _vskImage* image)
{
    return image->min;
}
int32_t vskMaxValue(const _vskImage* image)
{
    return image->max;
}
int32_t vskColormap(const _vskImage* image)
{
    return image->colormap;
}
const char* vskName(const _vskImage* image)
{
    return image->name;
}
