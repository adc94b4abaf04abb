/* A print job's life: the DSC header, pages and breaks, the page box, the trailer. */
#include <stdarg.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/print/prt_private.h"

// Carries a PostScript job from its header to its trailer, writing to the caller's stream, which
// it flushes at the end but does not close. PRINTnew sets the defaults and writes the header;
// pages then open through _PRINTstartPage and close through _PRINTendPage, with pageOpen telling
// which state the job is in. PRINTdestroy ends an open page, writes the trailer and frees the
// record. Layout coordinates count down from the top of the page, and _PRINTpsY turns them into
// PostScript's upward ones.
void _PRINTline(_Print* print, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(print->out, format, args);
    va_end(args);
    fputc('\n', print->out);
}

int _PRINTpsY(const _Print* print, int y)
{
    return print->pageHeight - y;
}

/* An interpreter that already knows the vector keeps its own: the definition is made inside
 * a save and undone. */
static void writeEncodingVector(_Print* print)
{
    static const char* const head[] = {
        "/ISOLatin1Encoding where", "{", "    pop save true", "}{", "    false", "} ifelse",
        "/ISOLatin1Encoding",       "["};
    for (const char* line : head)
        _PRINTline(print, "%s", line);
    for (int code = 0; code < 256; code += 8) {
        fputs("   ", print->out);
        for (int i = code; i < code + 8; i++)
            fprintf(print->out, " /%s", _PRINTlatin1Names[i]);
        fputc('\n', print->out);
    }
    // Where the name was known, the save object and true are still on the stack and this line
    // restores; otherwise false is there and the new vector stays.
    _PRINTline(print, "] def {restore} if");
}

static void writeHeader(_Print* print, const char* printerName)
{
    // Percent signs are doubled for printf, and (atend) puts off to writeTrailer what is not known
    // yet, such as the page count.
    _PRINTline(print, "%%!PS-Adobe-3.0");
    _PRINTline(print, "%%%%DocumentFonts: (atend)");
    _PRINTline(print, "%%%%Pages: (atend)");
    _PRINTline(print, "%%%%Orientation: (atend)");
    _PRINTline(print, "%%%%EndComments");
    _PRINTline(print, "%%%%EndProlog");
    _PRINTline(print, "%%%%BeginSetup");
    /* Font programs named in config.dat belong to the setup: a job must begin with its
     * "%!PS-Adobe" line for spoolers to know it as PostScript. */
    _PRINTsetConfigs(print, printerName);
    writeEncodingVector(print);
    _PRINTline(print, "%%%%EndSetup");
    if (strcmp(printerName, "EPS") != 0)
        _PRINTfixAllFonts(print);
    // For a page 792 wide and 612 high the origin moves to x = 612 and the axes turn, so that x
    // runs up the sheet.
    if (print->pageHeight < print->pageWidth)
        _PRINTline(print, "%d 0 translate\n90 rotate", print->pageHeight);
}

_Print* PRINTnew(FILE* out, const char* psDir, const char* printerName)
{
    if (!out)
        return nullptr;
    _Print* print = (_Print*)OScalloc(sizeof(_Print));
    if (!print)
        return nullptr;
    print->out = out;
    print->startTime = OStime();
    print->pageNumber = 1;
    print->pageWidth = PRINT_DEFAULT_WIDTH;
    print->pageHeight = PRINT_DEFAULT_HEIGHT;
    print->leftMargin = print->rightMargin = PRINT_MARGIN_SIDE;
    print->topMargin = print->bottomMargin = PRINT_MARGIN_TOPBOTTOM;
    print->errors = ERRnew("Print");
    size_t dirLength = strlen(psDir ? psDir : "");
    print->psDir = (char*)OSmalloc(dirLength + 1);
    if (!print->errors || !print->psDir) {
        ERRraise(print->errors, ENGINE_ERR_CANNOT_ALLOCATE, "error identifier");
        ERRdestroy(print->errors);
        OSfree(print->psDir);
        OSfree(print);
        return nullptr;
    }
    memcpy(print->psDir, psDir ? psDir : "", dirLength + 1);
    _PRINTinitFonts(print);
    writeHeader(print, printerName ? printerName : "default");
    return print;
}

void _PRINTstartPage(_Print* print)
{
    // pageNumber can restart while pageCount runs on: the second page of a section, seventh in the
    // job, is headed 2 7.
    print->pageCount++;
    _PRINTline(print, "%%%%Page: %d %d", print->pageNumber, print->pageCount);
    _PRINTline(print, "/pageobj save def");
    // The restore that ended the previous page undid font and gray, so each page sets them again.
    if (print->fonts)
        _PRINTline(print, "/%s findfont %d scalefont setfont", print->fonts->name,
                   print->fonts->size);
    _PRINTline(print, "%d setgray", (int)print->gray);
    print->pageOpen = 1;
}

void _PRINTendPage(_Print* print)
{
    if (print->endPageCallback) {
        // The callback draws on the closing page, so it runs before showpage and while pageOpen is
        // still set; inEndPage lets PRINTwriteBits draw above the top margin.
        print->inEndPage = 1;
        print->endPageCallback(print, print->endPageClient, print->pageNumber);
        print->inEndPage = 0;
    }
    // showpage resets the graphics state; the restore after it brings back the one saved at the
    // page's start, with any landscape rotation.
    _PRINTline(print, "showpage");
    _PRINTline(print, "pageobj restore");
    print->pageOpen = 0;
    print->pageNumber++;
}

static void writeTrailer(_Print* print)
{
    _PRINTline(print, "%%%%Trailer");
    _PRINTline(print, "%%%%Pages: %d", print->pageCount);
    _PRINTline(print, print->pageHeight < print->pageWidth ? "%%%%Orientation: Landscape"
                                                           : "%%%%Orientation: Portrait");
    // The current font opens the list and the others follow on continuation lines; a job without
    // fonts writes none.
    for (PrintFont* font = print->fonts; font; font = font->next) {
        fputs(font == print->fonts ? "%%DocumentFonts: " : "%%+ ", print->out);
        fputs(font->name, print->out);
        fputc('\n', print->out);
    }
    fflush(print->out);
}

void PRINTdestroy(_Print* print)
{
    if (!print)
        return;
    if (print->pageOpen)
        _PRINTendPage(print);
    writeTrailer(print);
    _PRINTfreeFonts(print);
    _PRINTcleanFonts(print);
    OSfree(print->charset);
    OSfree(print->psDir);
    ERRdestroy(print->errors);
    OSfree(print);
}

int PRINTinit(void)
{
    return 1;
}

void PRINTsetEndpageCallback(_Print* print, PrintEndPageProc callback, void* client)
{
    if (!print)
        return;
    print->endPageCallback = callback;
    print->endPageClient = client;
}

void PRINTsetForeground(_Print*, const char*)
{
}
void PRINTsetBackground(_Print*, const char*)
{
}

double PRINTinqUnitsPerPointX(void)
{
    return 1.0;
}

double PRINTinqUnitsPerPointY(void)
{
    return 1.0;
}

int PRINTinqLeft(_Print* print)
{
    return print->leftMargin;
}

int PRINTinqRight(_Print* print)
{
    return print->pageWidth - print->rightMargin;
}

int PRINTinqTop(_Print* print)
{
    return print->topMargin;
}

int PRINTinqBottom(_Print* print)
{
    return print->pageHeight - print->bottomMargin;
}

int PRINTinqBottomMarginSize(_Print*)
{
    return PRINT_MARGIN_TOPBOTTOM;
}

// With the default margins the header lies at 72 - 48 = 24 and the footer at 792 - 72 + 24 = 744.
void PRINTgetHeaderFooter(_Print* print, int* headerY, int* footerY)
{
    if (headerY)
        *headerY = print->topMargin - PRINT_HEADER_RISE;
    if (footerY)
        *footerY = print->pageHeight - print->bottomMargin + PRINT_FOOTER_DROP;
}

int PRINTgetPageNumber(_Print* print)
{
    return print ? print->pageNumber : -1;
}

// Leaves a new page open in either case; with none open before, there is nothing to end first.
void PRINTpageBreak(_Print* print, ...)
{
    if (print->pageOpen)
        _PRINTendPage(print);
    _PRINTstartPage(print);
}

void PRINTsectionBreak(_Print* print, ...)
{
    PRINTpageBreak(print);
    // Set after the break, since _PRINTendPage passes the old number to the callback and then
    // raises it.
    print->pageNumber = 1;
}
