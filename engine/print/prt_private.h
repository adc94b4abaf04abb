/* Private to the PostScript job writer: the job record, the typeface table and loaded fonts.
 *
 * "config.dat" (text, lines ended by LF, CR or CR LF, at most PRINT_CONFIG_LINE bytes):
 *   "#..."                                   comment
 *   font FACE CHARSET F0,F1,F2,F3 N0,N1,N2,N3 typeface: FACE one word or "in quotes"; files
 *                                            (metric base names) and PostScript names of the
 *                                            variants regular, bold, italic, bold italic
 *   NAME WIDTH HEIGHT COMMAND...             printer: page size in points, spooler command
 *
 * AFM metric file, the only lines read:
 *   "C <code> ; WX <width> ; N <glyph name> ;"  width in 1/1000 of the font size */
#ifndef VORDIX_ENGINE_PRT_PRIVATE_H
#define VORDIX_ENGINE_PRT_PRIVATE_H

#include <stdint.h>
#include <stdio.h>

#include "engine/print/prt.h"

struct _Err;

enum {
    PRINT_FACES = 12, /* typeface lines read from config.dat */
    PRINT_VARIANTS = 4, /* regular, bold, italic, bold italic */
    PRINT_CONFIG_LINE = 1024, /* longest config.dat line for the writer */
    PRINT_SPOOLER_LINE = 256, /* longest line for the printer list and command */
    PRINT_DEFAULT_WIDTH = 612,
    PRINT_DEFAULT_HEIGHT = 792,
    PRINT_MARGIN_SIDE = 40,
    PRINT_MARGIN_TOPBOTTOM = 72,
    PRINT_IMAGE_GAP = 18, /* space above a raster; twice that below */
    PRINT_HEADER_RISE = 48, /* header baseline above the top margin */
    PRINT_FOOTER_DROP = 24 /* footer baseline below the bottom margin */
};

struct PrintFace {
    char* face;
    char* charset;
    char* files[PRINT_VARIANTS];
    char* names[PRINT_VARIANTS];
};

struct PrintFont {
    char* name; /* shared with the typeface table */
    int size;
    int widths[256];
    char* charset; /* shared with the typeface table */
    PrintFont* next;
};

struct _Print {
    _Err* errors;
    FILE* out;
    char* psDir;
    long startTime;
    int pageNumber;
    int pageCount;
    int pageWidth, pageHeight;
    int leftMargin, rightMargin, topMargin, bottomMargin;
    char pageOpen;
    PrintFont* fonts; /* current font first */
    char* charset; /* asked for with the current font */
    PrintFace fontTable[PRINT_FACES];
    float gray;
    PrintEndPageProc endPageCallback;
    void* endPageClient;
    char inEndPage;
};

/* Every output line: the formatted text and a newline. */
void _PRINTline(_Print* print, const char* format, ...) __attribute__((format(printf, 2, 3)));
void _PRINTstartPage(_Print* print);
void _PRINTendPage(_Print* print);
int _PRINTpsY(const _Print* print, int y);

/* config.dat */
void _PRINTsetConfigs(_Print* print, const char* printerName);
void _PRINTinitFonts(_Print* print);
void _PRINTcleanFonts(_Print* print);
void _PRINTfixAllFonts(_Print* print);
/* Splits one typeface line ("font" and the rest) into the table's next free entry. */
void _PRINTaddFont(_Print* print, const char* line);
/* Printer line fields: 1 with the name (and, when asked, size and command) of a printer line. */
int _PRINTparsePrinter(const char* line, char* name, int nameSize, int* width, int* height,
                       const char** command);
int _PRINTisFontLine(const char* line);

/* fonts */
/* The glyph's position in ISOLatin1Encoding (a doubled name at its place from 160 up, space
 * at 32); -1 for a name not in the vector. */
int _PRINTlatin1Code(const char* glyph);
extern const char* const _PRINTlatin1Names[256];
void _PRINTfreeFonts(_Print* print);
/* The text through the job's character set into the current font's, in a buffer of the
 * caller's (at least length + 1 bytes); the text itself when no translation applies. */
const char* _PRINTtranslate(_Print* print, const char* text, int length, char* buffer);

/* rasters; inkOnly (1-bit only) paints the set pixels and leaves the page under the others */
void _PRINTwriteRaster(_Print* print, int x, int y, int drawWidth, int drawHeight,
                       const unsigned char* bits, int width, int height, int stride, int depth,
                       const unsigned char* lut, int lutSize, bool inkOnly);

#endif
