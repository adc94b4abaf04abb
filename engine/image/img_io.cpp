/* Reading helpers shared by the image readers. */
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/image/img_private.h"

size_t _IMAGEfread(void* buffer, size_t length, FILE* file)
{
    return fread(buffer, 1, length, file);
}

/* Cleared, so rows a short file leaves unfilled show as background, not old heap contents. A
 * picture of a huge page or more is made of huge pages: the first write to each small page of a
 * fresh picture can cost more than decoding into it, and clearing a huge page costs little. */
unsigned char* _IMAGEfarmalloc(size_t size)
{
    if (size < OS_HUGE_PAGE)
        return (unsigned char*)OScalloc(size);
    size_t whole = (size + OS_HUGE_PAGE - 1) / OS_HUGE_PAGE * OS_HUGE_PAGE;
    void* buffer = OSmallocHugePages(whole);
    return (unsigned char*)(buffer ? memset(buffer, 0, size) : nullptr);
}

int _IMAGEfarfree(void* pointer)
{
    if (pointer)
        OSfree(pointer);
    return 0;
}

unsigned long _IMAGEmemToVal(const unsigned char* bytes, int n)
{
    unsigned long value = 0;
    for (int i = 0; i < n; i++)
        value = value << 8 | bytes[i];
    return value;
}

long _IMAGEfileSize(FILE* file)
{
    long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = ftell(file);
    fseek(file, here, SEEK_SET);
    return size;
}

int _IMAGEreadDataLine(FILE* file, char* line, int size)
{
    for (;;) {
        if (OSreadLine(file, line, size) < 0)
            return 0;
        if (line[0] != '#')
            return 1;
    }
}

void _IMAGEreportDimension(void)
{
    ERRraise(nullptr, IMAGE_ERR_DIMENSION, "bitmap");
}

void _IMAGEreportDamage(const char* kind)
{
    ERRraise(nullptr, IMAGE_ERR_DATA, kind);
}

void _IMAGEreportRefusal(const char* kind, const char* why)
{
    ERRraise(nullptr, IMAGE_ERR_REFUSED, kind, why);
}

bool _IMAGErefuseOversize(const char* kind, long width, long height)
{
    if (width <= IMAGE_MAX_SIDE && height <= IMAGE_MAX_SIDE)
        return false;
    char why[80];
    snprintf(why, sizeof why, "%ld by %ld pixels is more than %d a side", width, height,
             IMAGE_MAX_SIDE);
    _IMAGEreportRefusal(kind, why);
    return true;
}

void _IMAGEkeepRows(_Image* image, long rows)
{
    if (rows < image->rowsFilled)
        image->rowsFilled = (int32_t)(rows < 0 ? 0 : rows);
}

long _IMAGErowsTheFileCanHold(const _Image* image, FILE* file, long perByte)
{
    long fileSize = _IMAGEfileSize(file);
    long rowBytes = _IMAGErowBytes(image);
    if (fileSize < 0 || rowBytes <= 0)
        return image->height;
    int64_t rows = (int64_t)fileSize * perByte / rowBytes + 1;
    return rows < image->height ? (long)rows : image->height;
}
