/* The PostScript job writer: one print job written as a DSC 3.0 PostScript program into a
 * stream that the caller opened and closes (a file, or a pipe to the spooler's command).
 *
 * The device model: pages of the configured printer's size with fixed margins; fonts chosen by
 * typeface, weight, slant and size from the typefaces of "config.dat" and measured with their
 * AFM widths; text runs, straight lines, 1- and 8-bit rasters, embedded EPS documents; page and
 * section breaks with an end-of-page hook that draws headers and footers.
 *
 * Coordinates are points from the top-left corner of the page, y growing downward; the writer
 * turns y into PostScript's bottom-up y as page height - y.
 *
 * States of a job: between pages (after PRINTnew, after a page was shown) and page open. Text,
 * rasters, bits, PRINTsetFont, PRINTstartEPS and the breaks open a page; lines never do. The
 * end-page hook runs while the page is still open, unclipped by the margins. */
#ifndef VORDIX_ENGINE_PRT_H
#define VORDIX_ENGINE_PRT_H

#include <stdio.h>
#pragma GCC visibility push(default)

typedef struct _Print _Print;
typedef struct _Image _Image;
typedef struct _Ilist _Ilist;

typedef void (*PrintEndPageProc)(_Print* print, void* client, int pageNumber);

enum {
    PRINT_NO_FONT = -3 /* PRINTsetFont found no usable font; text widths without a font */
};

/* ---- jobs ---- */
/* psDir holds "config.dat", the metric files and the "fonts" folder of font programs; a null
 * printer name is "default". Null when out is null or memory runs out. */
_Print* PRINTnew(FILE* out, const char* psDir, const char* printerName);
/* Ends an open page, writes the trailer and frees the job; the stream stays open. */
void PRINTdestroy(_Print* print);
int PRINTinit(void);
void PRINTsetEndpageCallback(_Print* print, PrintEndPageProc callback, void* client);
/* Colours are not printed: both are accepted and ignored. */
void PRINTsetForeground(_Print* print, const char* colour);
void PRINTsetBackground(_Print* print, const char* colour);

/* ---- the page box ---- */
double PRINTinqUnitsPerPointX(void);
double PRINTinqUnitsPerPointY(void);
int PRINTinqLeft(_Print* print);
int PRINTinqRight(_Print* print);
int PRINTinqTop(_Print* print);
int PRINTinqBottom(_Print* print);
int PRINTinqBottomMarginSize(_Print* print);
void PRINTgetHeaderFooter(_Print* print, int* headerY, int* footerY);
/* -1 for a null job. */
int PRINTgetPageNumber(_Print* print);

/* ---- fonts and text ---- */
/* 0, or PRINT_NO_FONT when neither the typeface nor the first one could be loaded. */
int PRINTsetFont(_Print* print, const char* face, const char* charset, char weight, char slant,
                 int size);
/* Width PRINT_NO_FONT (ascent untouched) without a current font. */
void PRINTtextExtent(_Print* print, const char* text, int length, int* ascent, int* descent,
                     int* width);
void PRINTdrawText(_Print* print, const char* text, int length, int x, int y);
void PRINTdrawLine(_Print* print, int x1, int y1, int x2, int y2);

/* ---- rasters ---- */
/* The dots an inch of the page a raster keeps: pictures finer than the printer are thinned to
 * it, so that a small file declaring a huge picture cannot write a job of hundreds of
 * megabytes; drawings made for the page are drawn this fine. */
enum { PRINT_RASTER_DPI = 300 };
/* The y below the placed image. The tag is not used, and the picture keeps the image's own
 * pixel size whatever width and height say. */
int PRINTwriteImage(_Print* print, const char* tag, int x, int y, int availableWidth, _Image* image,
                    int width, int height, char justification);
/* Raw rows (1 or 8 bits, gray, top row first) without a colour table, placed as
 * PRINTwriteImage places a picture; the y below. */
int PRINTwriteBitmap(_Print* print, const char* tag, int x, int y, int availableWidth,
                     const unsigned char* bits, int width, int height, int depth,
                     char justification);
/* A 1-bit bitmap (rows padded to bytes, set bits black, clear bits leaving what the page
 * already holds) drawn at drawWidth x drawHeight points with its bottom edge at y;
 * y + drawHeight. */
int PRINTwriteBits(_Print* print, int x, int y, int width, int height, int drawWidth,
                   int drawHeight, unsigned char* bits);

/* ---- pages ---- */
/* The further arguments (element id, position) are accepted for the printer and not used. */
void PRINTpageBreak(_Print* print, ...);
void PRINTsectionBreak(_Print* print, ...);

/* ---- embedded EPS ---- */
/* Brackets an EPS document that the caller writes into *stream and positions itself. */
void PRINTstartEPS(_Print* print, FILE** stream, int x, int y);
void PRINTendEPS(_Print* print);

/* ---- printers (the context argument is not used) ---- */
/* Appends the name of every printer of the data directory's "config.dat"; "lp" alone when
 * the file cannot be read. */
void PRINTlistSpoolers(void* context, _Ilist* list);
/* The command of the printer's line, copied into command (PRINT_COMMAND_MAX bytes); "lp" for
 * a null or unknown name, a missing file or an empty command. Returns command. */
enum { PRINT_COMMAND_MAX = 256 };
char* PRINTgetSpoolerCmd(void* context, const char* printerName, char* command);
/* The same over the config.dat of the given PostScript folder. */
void PRINTlistSpoolersIn(const char* psDir, _Ilist* list);
char* PRINTgetSpoolerCmdIn(const char* psDir, const char* printerName, char* command);

#pragma GCC visibility pop
#endif
