// markvet: the command-line SGML checker. The data directory comes from the configuration
// file named by JQRRC when that variable is set, else it is the installed one (or the source
// tree's, for a program run from its build folder). A DTD named by public identifier is found
// through the system's SGML catalogue. Exit status: 0 the document was read without errors,
// 1 it holds errors, 2 it could not be read (or its DTD was not found).
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "engine/base/err.h"
#include "engine/sgml/tok.h"
#include "tools/bookc/SgmlCatalog.h"
#include "vordix_build_paths.h"

namespace {
const int ERROR_CLASS = 4000;

// Counts the error reports; the package still prints them. A report's own line ends in a full
// stop, the context that may follow it under the same number does not.
void countErrors(void* data, const char* package, const char* text, int number)
{
    size_t length = text ? strlen(text) : 0;
    if (package && number >= ERROR_CLASS && length && text[length - 1] == '.')
        ++*(int*)data;
}
} // namespace

int main(int argc, char** argv)
{
    const char* dataDir = nullptr;
    if (!getenv("JQRRC"))
        dataDir = access(VORDIX_DATA_DIR "/jqr", R_OK) == 0 ? VORDIX_DATA_DIR "/jqr"
                                                            : VORDIX_SOURCE_DATA_DIR "/jqr";
    SgmlCatalog catalog;
    catalog.load("/etc/sgml/catalog");
    TOKsetSgmlrvwResolver(SgmlCatalog::resolve, SgmlCatalog::resolveDoctype, &catalog);
    int errors = 0;
    ERRsetMessageCallback(nullptr, countErrors, &errors);
    TOKsgmlrvw(argc, argv, dataDir);
    int outcome = TOKsgmlrvwOutcome();
    return outcome == TOKSGMLRVW_CLEAN && errors > 0 ? TOKSGMLRVW_ERRORS : outcome;
}
