// The checker's command line: options chosen by their second character, the usage text, and
// the book name and collection folder derived from the document's file name.
#include <stdlib.h>
#include <string.h>
#include "engine/base/os.h"
#include "engine/sgml/tokrvwpriv.h"

namespace tokrvw {

// Turns the command line into state.options and takes the book and collection names from the
// document's path. parseOptions does the work and may run twice: lookAtCommandLine first runs it
// with printing switched off and puts the options back, then the caller runs it again to be heard.
// An option is known by its second character alone, so a value option goes through valueOf and
// setValue, -e through emptyList, and the rest become flags. deriveBookNames needs the document
// name and any -b value, so it must follow the parse that counts. Text values share copyValue,
// which cuts them at STRING_MAX - 1 characters.
static void copyValue(char* dst, const char* src)
{
    snprintf(dst, STRING_MAX, "%s", src);
}

// A value option: the next argument, or a report when there is none.
static const char* valueOf(int argc, char** argv, int* i, int option)
{
    // Moving the caller's index past the value keeps parseOptions from reading it as an option of
    // its own.
    if (*i + 1 < argc)
        return argv[++*i];
    if (option == 'o')
        Printnl(message(MARKVET_MSG_OPTION_NEEDS_OUTPUT_DIRECTORY), 'o');
    else
        Printnl(message(MARKVET_MSG_OPTION_NEEDS_VALUE), option);
    return nullptr;
}

// Needs a value that is not null; parseOptions skips the call when valueOf found none.
static void setValue(int option, const char* value)
{
    Options& o = state.options;
    switch (option) {
    case 'b':
        copyValue(o.collection, value);
        Printnl(message(MARKVET_MSG_COLLECTION_DIRECTORY), o.collection);
        break;
    case 'd':
        copyValue(o.dtd, value);
        break;
    case 'f':
        copyValue(o.document, value);
        break;
    case 'l':
        // atoi gives 0 for text without digits, and with 0 the reports start at the first line.
        o.linewait = atoi(value);
        Printnl(message(MARKVET_MSG_REPORT_LINES_START_LINE), o.linewait);
        break;
    case 'o':
        copyValue(o.outDir, value);
        Printnl(message(MARKVET_MSG_COPIES_ELEMENT_IDS_GO), o.outDir);
        break;
    case 'r':
        // Zero or less switches checkpoints off; checkpointRule tests for this before it divides
        // by the number.
        o.reportevery = atoi(value);
        if (o.reportevery > 0)
            Printnl(message(MARKVET_MSG_CHECKPOINT_EVERY_ITEMS), o.reportevery);
        else
            Printnl(message(MARKVET_MSG_NO_CHECKPOINTS));
        break;
    case 'w':
        o.wait = atoi(value);
        Printnl(message(MARKVET_MSG_REPORT_LINES_START_ITEM), o.wait);
        break;
    }
}

// The element names after -e, up to the next option, joined by blanks.
static void emptyList(int argc, char** argv, int* i)
{
    char* list = state.options.empties;
    // Each -e starts a new list, so a later one replaces an earlier one.
    list[0] = 0;
    while (*i + 1 < argc && argv[*i + 1][0] != '-') {
        const char* name = argv[++*i];
        // n never passes STRING_MAX - 1, so the size left is at least 1 and an overlong list is
        // cut, not overrun. "-e BR HR" gives "BR HR".
        size_t n = strlen(list);
        snprintf(list + n, STRING_MAX - n, "%s%s", n ? " " : "", name);
    }
    Printnl(message(MARKVET_MSG_ELEMENTS_DECLARED_EMPTY), list);
}

bool parseOptions(int argc, char** argv)
{
    bool understood = true;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        // A lone "-" is refused here too, so option is never 0 below; strchr would find a 0 at the
        // end of its list and take it for a known letter.
        if (arg[0] != '-' || !arg[1]) {
            Printnl("");
            Printnl(message(MARKVET_MSG_NOT_AN_OPTION), arg);
            understood = false;
            continue;
        }
        // The cast keeps the index into flag within 0 to 255 where char is signed.
        int option = (unsigned char)arg[1];
        if (strchr("bdflorw", option)) {
            const char* value = valueOf(argc, argv, &i, option);
            if (value)
                setValue(option, value);
            understood = understood && value;
            continue;
        }
        if (option == 'e') {
            emptyList(argc, argv, &i);
            continue;
        }
        if (option == '#') {
            Printnl(message(MARKVET_MSG_TRACE_ON));
        } else if (!strchr("acgnqstvx", option)) {
            Printnl(message(MARKVET_MSG_UNKNOWN_OPTION), arg);
            understood = false;
        }
        // An exclamation mark anywhere in the argument clears the flag: "-q" sets it, "-q!" unsets
        // it. An unknown letter is stored as well, though it makes the result false.
        state.options.flag[option] = strchr(arg, '!') ? 0 : 1;
    }
    return understood;
}

static int silently(const char*, ...)
{
    return 0;
}

// Both the print pointer and the options are saved and restored, so the look ahead leaves no trace
// and the later parse starts from the same options.
CommandLineLook lookAtCommandLine(int argc, char** argv)
{
    Options before = state.options;
    TokPrintProc told = Printnl;
    Printnl = silently;
    CommandLineLook look;
    look.understood = parseOptions(argc, argv);
    Printnl = told;
    // Must be read before the options are put back, which would undo the flag.
    look.quiet = flag('q');
    state.options = before;
    return look;
}

void usage(const char* program)
{
    Printnl("Format: %s %s", program,
            " -bkdb bookdb -f filename  -d dtdname      -e emptyelements");
    Printnl("   %s", " -quiet       -reportevery n  -linewait linenum -wait elementnum");
    Printnl("   %s", " -auxreport   -gicontext      -narrowdisplay    -outfile name");
    Printnl("   %s", " -countbyname -statistics     -verifyMore");
}

// Below "/books/" the book's folder names the book, and the path up to it the collection;
// without it the file name names the book, and there is no collection.
void deriveBookNames()
{
    Options& o = state.options;
    const char* file = o.document;
    const char* books = strstr(file, "/books/");
    const char* name = file;
    if (books) {
        const char* after = books + strlen("/books/");
        const char* slash = strchr(after, '/');
        name = slash ? slash + 1 : after;
    }
    copyValue(o.book, name);
    char* sgm = strstr(o.book, ".sgm");
    if (sgm)
        *sgm = 0;
    // A collection given with -b wins over one taken from the path.
    if (o.collection[0] || !books)
        return;
    copyValue(o.collection, file);
    // The offset fits, since the path came from a buffer of the same size.
    // "/x/books/guide/ch1.sgm" has "/books/" at 2, which leaves "/x".
    o.collection[books - file] = 0;
}

} // namespace tokrvw
