/* Fonts of a job: typeface look-up with its fallback, AFM widths, measuring, and the
 * translation of text from the asked character set into the font's. */
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/str.h"
#include "engine/print/prt_private.h"

// Keeps the fonts a job has used in a linked list whose head is the current font. PRINTsetFont
// finds or loads the asked variant, falls back to the table's first typeface, moves the result to
// the front and selects it in the output. Loading takes the glyph widths from an AFM file under
// psDir. _PRINTtranslate and PRINTtextExtent work from that head and the charset stored with it,
// so their results depend on the last PRINTsetFont.
static int variantIndex(char weight, char slant)
{
    // 'b' adds 1 and 'i' or 'o' adds 2, so 'b' with 'o' gives 3, the bold italic slot of files and
    // names.
    return (weight == 'b' ? 1 : 0) + (slant == 'i' || slant == 'o' ? 2 : 0);
}

// Compares without regard to case; a null or unknown face yields entry 0, so the result is never
// null.
static const PrintFace* findFace(const _Print* print, const char* face)
{
    if (face)
        for (const PrintFace& entry : print->fontTable)
            if (entry.face && strcasecmp(entry.face, face) == 0)
                return &entry;
    return &print->fontTable[0];
}

static PrintFont* findLoaded(const _Print* print, const char* name)
{
    for (PrintFont* font = print->fonts; font; font = font->next)
        if (strcmp(font->name, name) == 0)
            return font;
    return nullptr;
}

/* Reads the widths of one AFM file; 0 when the file cannot be opened. */
static int readAfmFile(PrintFont* font, const char* path, int isoCodes)
{
    FILE* file = OSfopen(path, "r");
    if (!file)
        return 0;
    char line[PRINT_CONFIG_LINE], glyph[64];
    int code, width;
    while (OSreadLine(file, line, sizeof line) >= 0) {
        if (sscanf(line, "C %d ; WX %d ; N %63s ;", &code, &width, glyph) != 3)
            continue;
        if (isoCodes)
            code = _PRINTlatin1Code(glyph);
        // Glyphs without a code carry -1 here, from the file or from _PRINTlatin1Code, and must
        // not index the array.
        if (code >= 1 && code < 256)
            font->widths[code] = width;
    }
    OSfclose(file);
    // _PRINTlatin1Code puts space at 32 only, so the no-break space has to borrow its width.
    if (isoCodes)
        font->widths[160] = font->widths[32];
    return 1;
}

/* Loads the variant of a typeface as a new font at the front of the list; null when the
 * typeface lacks it or its metric file is missing. */
static PrintFont* loadFont(_Print* print, const PrintFace* face, int variant)
{
    const char* name = face->names[variant];
    const char* file = face->files[variant];
    char path[PATH_BUFSIZE];
    if (!name || !file ||
        snprintf(path, sizeof path, "%s/%s.afm", print->psDir, file) >= (int)sizeof path)
        return nullptr;
    PrintFont* font = (PrintFont*)OScalloc(sizeof(PrintFont));
    if (!font)
        return nullptr;
    font->name = face->names[variant];
    font->charset = face->charset;
    // The file's codes follow the font's built-in encoding, so for ISO or unnamed charsets the
    // widths are placed by glyph name instead.
    int isoCodes = !face->charset || strncmp(face->charset, "iso", 3) == 0;
    if (!readAfmFile(font, path, isoCodes)) {
        OSfree(font);
        return nullptr;
    }
    font->next = print->fonts;
    print->fonts = font;
    return font;
}

static void moveToFront(_Print* print, PrintFont* font)
{
    // The font must be in the list, since the walk has no end test. Working on the link itself
    // lets the head be unlinked like any other entry.
    PrintFont** link = &print->fonts;
    while (*link != font)
        link = &(*link)->next;
    *link = font->next;
    font->next = print->fonts;
    print->fonts = font;
}

int PRINTsetFont(_Print* print, const char* face, const char* charset, char weight, char slant,
                 int size)
{
    int variant = variantIndex(weight, slant);
    const PrintFace* entry = findFace(print, face);
    const PrintFace* first = &print->fontTable[0];
    PrintFont* font = entry->names[variant] ? findLoaded(print, entry->names[variant]) : nullptr;
    if (!font)
        font = loadFont(print, entry, variant);
    if (!font && first->names[variant])
        font = findLoaded(print, first->names[variant]);
    if (!font)
        font = loadFont(print, first, variant);
    if (!font)
        return PRINT_NO_FONT;
    PrintFont* previous = print->fonts;
    // loadFont has already put a new font in front with size 0, so for it the size comparison
    // below is what brings out the setfont line.
    int previousSize = previous ? previous->size : 0;
    moveToFront(print, font);
    font->size = size;
    // _PRINTstartPage selects the head of the list itself, so list and size must be up to date
    // before it runs.
    if (!print->pageOpen)
        _PRINTstartPage(print);
    else if (font != previous || size != previousSize)
        _PRINTline(print, "/%s findfont %d scalefont setfont", font->name, size);
    char* copy = charset ? (char*)OSmalloc(strlen(charset) + 1) : nullptr;
    if (copy)
        strcpy(copy, charset);
    OSfree(print->charset);
    print->charset = copy;
    return 0;
}

void _PRINTfreeFonts(_Print* print)
{
    while (PrintFont* font = print->fonts) {
        print->fonts = font->next;
        OSfree(font);
    }
}

const char* _PRINTtranslate(_Print* print, const char* text, int length, char* buffer)
{
    const PrintFont* font = print->fonts;
    if (!font || !print->charset || !font->charset ||
        strcasecmp(print->charset, font->charset) == 0)
        return text;
    char name[128];
    snprintf(name, sizeof name, "%s-%s", print->charset, font->charset);
    const char* table = STRgetXtab(name);
    if (!table) {
        ERRraise(print->errors, PG_ERR_NO_TRANSLATION_TABLE, name);
        return text;
    }
    int n = 0;
    while (n < length && text[n]) {
        buffer[n] = table[(unsigned char)text[n]];
        n++;
    }
    buffer[n] = '\0';
    return buffer;
}

void PRINTtextExtent(_Print* print, const char* text, int length, int* ascent, int* descent,
                     int* width)
{
    const PrintFont* font = print->fonts;
    if (!font) {
        if (width)
            *width = PRINT_NO_FONT;
        return;
    }
    if (!text)
        text = "";
    // Without a buffer the text is measured untranslated; measured may point into the buffer,
    // which is therefore freed only after the sum.
    char* buffer = length > 0 ? (char*)OSmalloc((size_t)length + 1) : nullptr;
    const char* measured = buffer ? _PRINTtranslate(print, text, length, buffer) : text;
    long sum = 0;
    for (int i = 0; i < length && measured[i]; i++)
        sum += font->widths[(unsigned char)measured[i]];
    OSfree(buffer);
    if (ascent)
        *ascent = font->size * 4 / 5;
    if (descent)
        *descent = 0;
    // Widths are thousandths of the size: a sum of 1500 at size 12 gives 18, where dividing first
    // would give 12.
    if (width)
        *width = (int)(sum * font->size / 1000);
}
