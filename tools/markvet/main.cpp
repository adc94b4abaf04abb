// markvet: the command-line SGML checker. The data directory comes from the configuration
// file named by JQRRC when that variable is set and not empty, else it is the installed one (or
// the source tree's, for a program run from its build folder). A DTD named by public identifier is found
// through the system's SGML catalogue. Exit status: 0 the document was read without errors,
// 1 it holds errors, 2 it could not be read (or its DTD was not found).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "engine/base/err.h"
#include "engine/sgml/tok.h"
#include "engine/base/srty.h"
#include "platform/ostrel/readdoor.h"
#include "tools/bookc/ReportStream.h"
#include "tools/bookc/SgmlCatalog.h"
#include "vordix_build_paths.h"

namespace {
const int ERROR_CLASS = 4000;

const char* const HELP =
    "usage: markvet -f FILE [-d DTD] [option]...\n"
    "Checks an SGML document with its DTD: a line for every token, the nesting shown by\n"
    "indentation, and the errors met between them.\n"
    "  -f FILE         the document (it may be gzip-compressed)\n"
    "  -d DTD          the DTD file; without it, the one the document type declaration names\n"
    "                  (found through /etc/sgml/catalog), else FILE with .sgm made .dtd\n"
    "  -bkdb DIR       the collection folder whose entity folder holds public entities\n"
    "                  (without it, FILE up to \"/books/\")\n"
    "  -e NAME...      the element names that follow, up to the next option, are EMPTY\n"
    "  -quiet          no line for each token, and no banner, times, checkpoints or summary:\n"
    "                  only what is wrong (and the statistics when asked for)\n"
    "  -statistics     counts and sizes at the end\n"
    "  -countbyname    with -statistics, counts by element, entity and attribute name\n"
    "  -verifyMore     report every end tag that was inferred\n"
    "  -gicontext      name each tag with every element it lies in\n"
    "  -narrowdisplay  show data as its first 40 characters\n"
    "  -auxreport      the identifier and keyword texts after each token's line\n"
    "  -outfile DIR    write copies of the entities into DIR, with a new identifier after each\n"
    "                  start tag\n"
    "  -reportevery N  a checkpoint line every N items (0: none; 500 without the option)\n"
    "  -linewait N     token lines start at line N\n"
    "  -wait N         token lines start at item N\n"
    "An option is chosen by its second character (-q is -quiet); \"!\" in a flag turns it off\n"
    "(-q!). Exit status: 0 no errors, 1 errors, 2 the document or its DTD could not be read.\n";

// Shows the engine's reports on standard error, as its package would, and counts the errors;
// the refusals of short-reference declarations are left out (the tokenizer reports where the
// data meets a short reference, and that is an error).
struct Reports {
    ReportStream stream;
    int errors = 0;
};

void showReport(void* data, const char* package, const char* text, int number)
{
    Reports* r = static_cast<Reports*>(data);
    if (!package) {
        fputc('\n', stderr);
        return;
    }
    if (r->stream.isContext(text, number)) {
        if (r->stream.contextShown())
            fprintf(stderr, "%s.\n", text);
        return;
    }
    bool shown = !ReportStream::shortReferenceDeclaration(text, number);
    r->stream.decided(shown);
    if (!shown)
        return;
    r->errors += number >= ERROR_CLASS;
    // A report raised without a package handle bears the stand-in name "Error", which would
    // read "Error Severe error": it is shown as this program's.
    fprintf(stderr, "%s %s\n", strcmp(package, "Error") == 0 ? "markvet" : package, text);
}
// The file JQRRC names, tried as the engine will read it: without its messages every text
// would be a bare number, so a file that cannot be read is named at once.
bool configReadable(const char* config)
{
    std::string why;
    if (!RDcheckWhole(config, SRTY_CONFIG_MAX, &why)) {
        fprintf(stderr, "markvet: JQRRC names %s\n", why.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        fputs(HELP, stdout);
        return 0;
    }
    const char* dataDir = nullptr;
    const char* config = getenv("JQRRC");
    if (!config || !*config)
        dataDir = access(VORDIX_DATA_DIR "/jqr", R_OK) == 0 ? VORDIX_DATA_DIR "/jqr"
                                                            : VORDIX_SOURCE_DATA_DIR "/jqr";
    else if (!configReadable(config))
        return TOKSGMLRVW_UNREAD;
    SgmlCatalog catalog;
    catalog.load("/etc/sgml/catalog");
    TOKsetSgmlrvwResolver(SgmlCatalog::resolve, SgmlCatalog::resolveDoctype, &catalog);
    Reports reports;
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, showReport, &reports);
    TOKsgmlrvw(argc, argv, dataDir);
    int outcome = TOKsgmlrvwOutcome();
    return outcome == TOKSGMLRVW_CLEAN && reports.errors > 0 ? TOKSGMLRVW_ERRORS : outcome;
}
