/* "config.dat": the printers with their page sizes and spooler commands, and the typeface
 * table with the font programs that go along with a job. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/print/prt_private.h"

static const char* skipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}

/* The next blank-delimited word into word (cut to size - 1); the position after it. */
static const char* nextWord(const char* p, char* word, int size)
{
    p = skipBlanks(p);
    int n = 0;
    while (*p && *p != ' ' && *p != '\t') {
        // Characters beyond the limit are dropped but still consumed, so the tail of a long word
        // does not turn up as the next field.
        if (n < size - 1)
            word[n++] = *p;
        p++;
    }
    word[n] = '\0';
    return p;
}

int _PRINTisFontLine(const char* line)
{
    // Only the first four characters count, so a printer's name must not begin with them.
    return strncmp(line, "font", 4) == 0;
}

// Splits a line into name, width, height and command: "laser 612 792 lp -d x" gives 612, 792 and
// "lp -d x". A missing size takes its default, while a word that is no number becomes 0. *command
// points into line, so it is valid only until the caller reads the next line into that buffer.
int _PRINTparsePrinter(const char* line, char* name, int nameSize, int* width, int* height,
                       const char** command)
{
    if (line[0] == '#' || _PRINTisFontLine(line))
        return 0;
    char w[32], h[32];
    const char* p = nextWord(line, name, nameSize);
    // A line that is empty or holds only blanks is no printer.
    if (!name[0])
        return 0;
    p = nextWord(p, w, sizeof w);
    p = nextWord(p, h, sizeof h);
    if (width)
        *width = w[0] ? atoi(w) : PRINT_DEFAULT_WIDTH;
    if (height)
        *height = h[0] ? atoi(h) : PRINT_DEFAULT_HEIGHT;
    if (command)
        *command = skipBlanks(p);
    return 1;
}

static char* copyText(const char* text, size_t length)
{
    char* copy = (char*)OSmalloc(length + 1);
    if (copy) {
        memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

/* The four comma-separated entries of a list; missing ones stay null. */
static void splitList(const char* list, char* out[PRINT_VARIANTS])
{
    const char* p = list;
    // "a,,c" gives a, null, c and leaves the fourth entry alone; that one is null only because
    // _PRINTinitFonts cleared the table beforehand. Entries beyond PRINT_VARIANTS are ignored.
    for (int i = 0; i < PRINT_VARIANTS && *p; i++) {
        const char* comma = strchr(p, ',');
        size_t n = comma ? (size_t)(comma - p) : strlen(p);
        out[i] = n ? copyText(p, n) : nullptr;
        // The last entry has no comma to step over, so p lands on the terminator and ends the
        // loop.
        p += n + (comma ? 1 : 0);
    }
}

// Takes a line such as: font "Old Face" iso8859-1 f1,f2 N1,N2. The words after the typeface are
// its charset, its font program files and its PostScript font names. A null face marks a free
// slot, and once the table is full further lines are ignored.
void _PRINTaddFont(_Print* print, const char* line)
{
    int slot = 0;
    while (slot < PRINT_FACES && print->fontTable[slot].face)
        slot++;
    if (slot == PRINT_FACES)
        return;
    char face[PRINT_CONFIG_LINE], charset[PRINT_CONFIG_LINE], files[PRINT_CONFIG_LINE],
        names[PRINT_CONFIG_LINE];
    const char* p = skipBlanks(line + 4);
    const char* closing = *p == '"' ? strchr(p + 1, '"') : nullptr;
    if (closing) {
        size_t n = (size_t)(closing - p - 1);
        // _PRINTsetConfigs reads the line into a buffer of the same size as face, so the shorter
        // text between the quotes fits.
        memcpy(face, p + 1, n);
        face[n] = '\0';
        p = closing + 1;
    } else {
        /* An opening quote without its closing one: the word after the quote. */
        p = nextWord(*p == '"' ? p + 1 : p, face, sizeof face);
    }
    p = nextWord(p, charset, sizeof charset);
    p = nextWord(p, files, sizeof files);
    nextWord(p, names, sizeof names);
    // The font names come last on the line, so an empty word here means that a field is missing;
    // the slot then stays free for the next line.
    if (!face[0] || !names[0])
        return;
    PrintFace* entry = &print->fontTable[slot];
    entry->face = copyText(face, strlen(face));
    entry->charset = copyText(charset, strlen(charset));
    splitList(files, entry->files);
    splitList(names, entry->names);
}

/* Font programs are sent along with the job when the data directory has them. */
static void copyFontPrograms(_Print* print, const PrintFace* face)
{
    for (const char* file : face->files) {
        char name[PATH_BUFSIZE], path[PATH_BUFSIZE];
        // snprintf returns the length it needed, so a result that reaches the buffer size means a
        // cut name; the file is skipped rather than another path tried.
        if (!file || snprintf(name, sizeof name, "%s.ps", file) >= (int)sizeof name ||
            snprintf(path, sizeof path, "%s/fonts/%s", print->psDir, name) >= (int)sizeof path)
            continue;
        if (OSfile(path) == 1)
            OSfcatFile(path, print->out);
    }
}

static FILE* openConfig(const char* psDir)
{
    char path[PATH_BUFSIZE];
    if (snprintf(path, sizeof path, "%s/config.dat", psDir) >= (int)sizeof path)
        return nullptr;
    return OSfopen(path, "r");
}

// Reads the file to its end, because typeface lines may stand before or after the printer's own
// line. Without a matching printer, or without the file, the job keeps the page size it already
// had.
void _PRINTsetConfigs(_Print* print, const char* printerName)
{
    FILE* file = openConfig(print->psDir);
    if (!file)
        return;
    char line[PRINT_CONFIG_LINE], name[PRINT_CONFIG_LINE];
    int width, height;
    while (OSreadLineCut(file, line, sizeof line) >= 0) {
        if (line[0] == '#')
            continue;
        if (_PRINTisFontLine(line)) {
            _PRINTaddFont(print, line);
            continue;
        }
        // Names match regardless of case. A size of 0 or less leaves the page size unchanged, and
        // of several matching lines the last usable one wins.
        if (_PRINTparsePrinter(line, name, sizeof name, &width, &height, nullptr) &&
            strcasecmp(name, printerName) == 0 && width > 0 && height > 0) {
            print->pageWidth = width;
            print->pageHeight = height;
        }
    }
    OSfclose(file);
    for (const PrintFace& face : print->fontTable)
        if (face.face)
            copyFontPrograms(print, &face);
}

void _PRINTinitFonts(_Print* print)
{
    memset(print->fontTable, 0, sizeof print->fontTable);
}

void _PRINTcleanFonts(_Print* print)
{
    for (PrintFace& face : print->fontTable) {
        OSfree(face.face);
        OSfree(face.charset);
        for (int v = 0; v < PRINT_VARIANTS; v++) {
            OSfree(face.files[v]);
            OSfree(face.names[v]);
        }
    }
    // Nulls the freed pointers, so that every slot counts as free and a second clean-up frees
    // nothing twice.
    _PRINTinitFonts(print);
}

// Redefines each font of the iso8859-1 typefaces under its own name with the Latin-1 encoding, so
// that the octal codes PRINTdrawText writes for bytes from 128 select the right characters.
// Typefaces of another charset keep their built-in encoding.
void _PRINTfixAllFonts(_Print* print)
{
    for (const PrintFace& face : print->fontTable) {
        if (!face.charset || strcmp(face.charset, "iso8859-1") != 0)
            continue;
        for (const char* name : face.names) {
            if (!name)
                continue;
            _PRINTline(print, "/%s findfont", name);
            _PRINTline(print, "dup length dict begin");
            // Copies every entry except FID, which definefont adds itself.
            _PRINTline(print, "{1 index /FID ne {def} {pop pop} ifelse} forall");
            _PRINTline(print, "/Encoding ISOLatin1Encoding def currentdict end");
            // The new dictionary is on the stack by now; exch puts the name beneath it, the order
            // definefont expects.
            _PRINTline(print, "/%s exch definefont pop", name);
        }
    }
}

static const char* dataPsDir(char* buffer)
{
    return PATHsprintf(buffer, 44, OSgetDataDir());
}

void PRINTlistSpoolersIn(const char* psDir, _Ilist* list)
{
    FILE* file = psDir ? openConfig(psDir) : nullptr;
    if (!file) {
        ILISTaddL(list, "lp", nullptr);
        return;
    }
    char line[PRINT_SPOOLER_LINE], name[PRINT_SPOOLER_LINE];
    // A printer that has several lines is listed once for each of them.
    while (OSreadLineCut(file, line, sizeof line) >= 0)
        if (_PRINTparsePrinter(line, name, sizeof name, nullptr, nullptr, nullptr))
            ILISTaddL(list, name, nullptr);
    OSfclose(file);
}

char* PRINTgetSpoolerCmdIn(const char* psDir, const char* printerName, char* command)
{
    // Written first, so that each way out below leaves a usable command.
    snprintf(command, PRINT_COMMAND_MAX, "lp");
    FILE* file = psDir && printerName ? openConfig(psDir) : nullptr;
    if (!file)
        return command;
    char line[PRINT_SPOOLER_LINE], name[PRINT_SPOOLER_LINE];
    const char* found;
    while (OSreadLineCut(file, line, sizeof line) >= 0) {
        if (_PRINTparsePrinter(line, name, sizeof name, nullptr, nullptr, &found) &&
            strcasecmp(name, printerName) == 0) {
            if (*found)
                snprintf(command, PRINT_COMMAND_MAX, "%s", found);
            // The first line with the name decides, even when its command is empty, whereas
            // _PRINTsetConfigs lets the last one set the page size.
            break;
        }
    }
    OSfclose(file);
    return command;
}

void PRINTlistSpoolers(void*, _Ilist* list)
{
    char dir[PATH_BUFSIZE];
    PRINTlistSpoolersIn(dataPsDir(dir), list);
}

char* PRINTgetSpoolerCmd(void*, const char* printerName, char* command)
{
    char dir[PATH_BUFSIZE];
    return PRINTgetSpoolerCmdIn(dataPsDir(dir), printerName, command);
}
