/*
 * Turns a row and channel into a file offset and moves the image there. Verbatim rows have a
 * computed place and compressed ones a place looked up in rowStart; both go through
 * _vskSeekOffset, which keeps image->position in step with the descriptor.
 */
#include "image/vskI.h"

#include <cerrno>
#include <unistd.h>

void vskClampRow(const _vskImage* image, unsigned* row, unsigned* channel)
{
    if (image->dim == 1)
        *row = 0;
    if (image->dim <= 2)
        *channel = 0;
}

int64_t vskRowIndex(_vskImage* image, unsigned row, unsigned channel)
{
    if (row >= image->ysize || channel >= image->zsize) {
        VSKerrno = VSK_E_RANGE;
        return -1;
    }
    if (image->dim < 1 || image->dim > 3) {
        VSKerrno = VSK_E_DIMENSION;
        return -1;
    }
    // The rows of one channel lie together: with ysize 100, row 5 of channel 2 has index 205.
    return int64_t(row) + int64_t(channel) * image->ysize;
}

int _vskSeekRow(_vskImage* image, unsigned row, unsigned channel)
{
    int64_t index = vskRowIndex(image, row, channel);
    if (index < 0)
        return -1;
    uint64_t data = image->base + VSK_BLOCK_SIZE;
    switch (vskStorage(image)) {
    case 0: {
        uint64_t rowBytes = uint64_t(image->xsize) * vskBpp(image);
        return _vskSeekOffset(image, image->dim == 1 ? data : data + uint64_t(index) * rowBytes);
    }
    case 1:
        return _vskSeekOffset(image, image->base + image->rowStart[index]);
    default:
        VSKerrno = VSK_E_TYPE;
        return -1;
    }
}

int _vskSeekOffset(_vskImage* image, uint64_t offset)
{
    // Reading or writing on from where the last transfer ended costs no system call.
    if (offset == image->position)
        return 0;
    if (image->access != VSK_ACCESS_STREAM) {
        // The area's end stands for every place past it: a read there comes up short.
        uint64_t end = image->areaOffset + image->areaLength;
        image->position = offset > end ? end : offset;
        return 0;
    }
    if (offset > uint64_t(INT64_MAX) || lseek(image->fd, off_t(offset), SEEK_SET) < 0) {
        // When the range test fails lseek isn't called, so errno would say nothing about this
        // seek.
        VSKerrno = offset > uint64_t(INT64_MAX) ? EINVAL : errno;
        image->position = VSK_NOPOS;
        return -1;
    }
    image->position = offset;
    return 0;
}
