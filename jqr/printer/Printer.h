// The printer: elements of a compiled book, free texts and single pictures laid out onto the
// pages of one PostScript job. It owns a job writer and an element renderer whose callbacks it
// implements for paper: text in the style's PostScript font, rules as lines, page and section
// breaks, inline objects (raster images, vector pictures, text files, equations), headers and
// footers from the stylesheet with the page number.
//
// An element that runs past the bottom of a page is laid out again from its start on the next
// page, shifted up by the page height: its beginning then lies above the top margin, where the
// writer drops text and lines, so only the part that did not fit is printed.
//
// The print position (x, y, maxY) persists across calls, so elements print one below another.
// The bound book and stylesheet must outlive the printer: its destruction ends the last page,
// which draws that page's footer.
#ifndef VORDIX_JQR_PRINTER_PRINTER_H
#define VORDIX_JQR_PRINTER_PRINTER_H

#include <stdio.h>

#include <string>
#include <vector>

#include "engine/render/InlineFiles.h"
#pragma GCC visibility push(default)

class Pg;
class Pfonts;
class Render;
struct _Et;
struct _Styles;
struct _StyleStruct;
struct _Print;

typedef void (*PrinterProgressProc)(void* client, unsigned long eid);

// Printer::flags
enum PrinterFlags { PRINTER_JOB_STARTED = 2, PRINTER_RASTERS = 4 };

// printObject's kinds of picture.
enum PrinterObjectType { PRINTER_RASTER = 1, PRINTER_VECTOR = 2, PRINTER_EQUATION = 3 };

class Printer {
public:
    // The stream stays the caller's; without a writer (a null stream, no memory) the printer
    // has no print box and prints nothing.
    Printer(Pg* pg, FILE* out, const char* psDir, const char* printerName);
    // Ends the last page and writes the trailer.
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    void setCallback(PrinterProgressProc progress, void* client);
    void cancel();
    int startJob();
    int setRenderer(_Et* book, _Styles* styles);
    void getRenderer(_Et** book, _Styles** styles);
    int printElement(unsigned long eid);
    // The element without the subtrees of the elements in without (ascending): its own start,
    // every other child in order, then its end.
    int printElement(unsigned long eid, const unsigned long* without, int count);
    int drawText(unsigned long eid, _StyleStruct* style, char* text);
    // The name is not used; object may be a loaded vector picture (Cgm*) to print instead of
    // the file.
    int printObject(char* filename, char* name, void* object, int type);
    void toggleGraphics(char on);

    // Absolute inline file names are read only under the data directory, the book's library
    // or a folder added here.
    void addInlineRoot(const char* folder);

    // The file of an inline object: a relative name under the element's book's figures
    // folder, an absolute one under an allowed root. False (nothing stored) when refused.
    bool inlineFile(unsigned long eid, const char* name, std::string* path) const;

    // Notes that the file of an inline object could not be read and is left out of the print:
    // its name without the folder, once however often it was tried.
    void leaveOut(const std::string& path);

    // Page break as the renderer asks for it: the writer's break, nothing pending, the pen at
    // the page top.
    void newPage(int section, int* y, int* maxY);
    // The header or footer of the page ending now.
    void headerFooter(bool header, int pageNumber);

    Pg* pg;
    _Print* print;
    _Et* book;
    _Styles* styles;
    Pfonts* fonts;
    unsigned long pendingText;
    std::vector<unsigned long> moved; // most recent first
    Render* renderer;
    int top, bottom, left, right;
    int x, y, maxY;
    PrinterProgressProc progress;
    void* progressClient;
    int flags;
    unsigned long headerElement, footerElement;
    InlineFiles inlineFiles;
    std::vector<std::string> leftOut; // the files left out, in the order first met
};

#pragma GCC visibility pop
#endif
