// Shared between the printer's sources only.
#ifndef VORDIX_JQR_PRINTER_PRIVATE_H
#define VORDIX_JQR_PRINTER_PRIVATE_H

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

#endif
