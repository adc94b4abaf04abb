// Shared between the printer's sources only.
#ifndef VORDIX_JQR_PRINTER_PRIVATE_H
#define VORDIX_JQR_PRINTER_PRIVATE_H

#include <vector>

class Render;

enum {
    PRINTER_PATH_HEADER = 94, // "#header"
    PRINTER_PATH_FOOTER = 95, // "#footer"
    PRINTER_PAGE_NUMBER_MARK = 17, // in a header or footer text: the page number
    PRINTER_ATTR_MAX = 256 // longest inline attribute value read
};

// Installs the paper callbacks (PrinterPaper.cpp, PrinterInline.cpp) into the renderer.
void printerInstallCallbacks(Render* renderer);
void printerInstallInline(Render* renderer);

// A raster image file of the image-file library's kind as paper shows it: each pixel's
// luminance, 8-bit, top row first.
struct PrinterGreys {
    int width = 0, height = 0;
    std::vector<unsigned char> bits;
};
enum { PRINTER_NOT_IMAGE_FILE = 0, PRINTER_GREYS_READ = 1, PRINTER_IMAGE_FILE_BAD = -1 };
// Reads path (PrinterImageFile.cpp): PRINTER_NOT_IMAGE_FILE when it is of another kind,
// PRINTER_IMAGE_FILE_BAD when it is of this kind but damaged or too large to print.
int printerReadImageFileGreys(const char* path, PrinterGreys* greys);

#endif
