// Reads an untrusted image file from memory and through a descriptor in each access mode,
// every row of every channel in both sample widths.

#include "image/vsk.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t maxInput = 1 << 20;
const unsigned maxRows = 4096;

void readAll(_vskImage* im)
{
    if (!im)
        return;
    unsigned x = vskXsize(im), rows = 0;
    std::vector<unsigned short> wide(x + 1);
    std::vector<unsigned char> narrow(x + 1);
    for (unsigned z = 0; z < vskZsize(im) + 1 && rows < maxRows; z++)
        for (unsigned y = 0; y < vskYsize(im) + 1 && rows < maxRows; y++, rows++) {
            vskReadRow(im, wide.data(), y, z);
            vskReadRowB(im, narrow.data(), y, z);
        }
    vskClose(im);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > maxInput)
        return 0;
    readAll(vskOpenBuf(data, "r", size));
    int fd = memfd_create("image", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) == ssize_t(size)) {
        for (int access : {VSK_ACCESS_STREAM, VSK_ACCESS_READ, VSK_ACCESS_MAP}) {
            int dup = ::dup(fd);
            lseek(dup, 0, SEEK_SET);
            readAll(vskOpenFdExt(dup, "r", 0, access));
            close(dup);
        }
    }
    close(fd);
    return 0;
}
