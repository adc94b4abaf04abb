/*
 * Turns an X image into a binary PPM, one pixel at a time, rows from the top.
 */
#include "support/Screenshot.h"

#include "vordix_build_paths.h"

#include <stdio.h>
#include <sys/stat.h>

bool saveScreenshot(XImage* img, const std::string& folder, const std::string& name)
{
    std::string dir = VORDIX_BINARY_DIR "/test-artifacts";
    // Not checked: mkdir also fails when the folder exists, and one truly missing makes fopen
    // fail.
    mkdir(dir.c_str(), 0755);
    dir += "/" + folder;
    mkdir(dir.c_str(), 0755);
    FILE* f = fopen((dir + "/" + name + ".ppm").c_str(), "wb");
    if (!f)
        return false;
    fprintf(f, "P6\n%d %d\n255\n", img->width, img->height);
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++) {
            unsigned long p = XGetPixel(img, x, y);
            // The shifts fit masks 0xff0000, 0xff00 and 0xff: pixel 0x102030 gives 16, 32, 48.
            unsigned char rgb[3] = {(unsigned char)((p & img->red_mask) >> 16),
                                    (unsigned char)((p & img->green_mask) >> 8),
                                    (unsigned char)(p & img->blue_mask)};
            fwrite(rgb, 1, 3, f);
        }
    return fclose(f) == 0;
}
