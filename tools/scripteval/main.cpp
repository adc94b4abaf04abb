// scripteval: evaluates a script against an element of a compiled book and prints the result.
//   scripteval [-t LEVEL] [-d] [-v NAME=VALUE]... DATABASE BOOK ELEMENT SCRIPT
// DATABASE and BOOK may be "-" for no book. The book's full-text index, when it has one, is
// the index that the query functions search (and the book their destination book). -t traces
// the evaluation on standard error, -d prints the result's dependency level on a line of its
// own, -v binds a script variable.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <getopt.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/book/et.h"
#include "engine/index/ind.h"
#include "engine/script/scr.h"
#include "vordix_build_paths.h"

namespace {

const char kUsage[] =
    "usage: scripteval [-t LEVEL] [-d] [-v NAME=VALUE]... DATABASE BOOK ELEMENT SCRIPT\n"
    "       scripteval --help\n"
    "Runs the script SCRIPT on element ELEMENT of the compiled book BOOK of DATABASE.\n"
    "  -t LEVEL        trace the evaluation at this level\n"
    "  -d              print the elements the result depends on\n"
    "  -v NAME=VALUE   bind the variable NAME (repeatable)\n";

// No long options: getopt_long then names a wrong long option whole ("unrecognized option
// '--name'"), where getopt took it for the letters after its first "-".
const option kNoLongOptions[] = {{nullptr, 0, nullptr, 0}};

// A wrong command line: what is wrong (getopt has said it when why is null), then the usage.
int usage(const char* why)
{
    if (why)
        fprintf(stderr, "scripteval: %s\n", why);
    fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        fputs(kUsage, stdout);
        return 0;
    }
    OSinitData(access(VORDIX_DATA_DIR "/jqr", R_OK) == 0 ? VORDIX_DATA_DIR "/jqr"
                                                         : VORDIX_SOURCE_DATA_DIR "/jqr");
    int trace = 0, showDepend = 0, option;
    std::vector<std::string> bindings;
    while ((option = getopt_long(argc, argv, "t:dv:", kNoLongOptions, nullptr)) != -1) {
        if (option == 't')
            trace = atoi(optarg);
        else if (option == 'd')
            showDepend = 1;
        else if (option == 'v' && strchr(optarg, '='))
            bindings.push_back(optarg);
        else
            return usage(option == 'v' ? "-v takes NAME=VALUE" : nullptr);
    }
    if (argc - optind != 4)
        return usage("expected DATABASE, BOOK, ELEMENT and SCRIPT");
    const char* database = argv[optind];
    const char* name = argv[optind + 1];
    _Et* book = nullptr;
    if (strcmp(database, "-") && strcmp(name, "-")) {
        book = ETnew(database, name);
        if (!book) {
            fprintf(stderr, "scripteval: book %s of %s cannot be opened\n", name, database);
            return 1;
        }
    }
    _Index* index = nullptr;
    char indexPath[PATH_BUFSIZE];
    if (book && OSfile(PATHsprintf(indexPath, 19, database, name)) == 2)
        index = INDEXnew(OSgetDataDir(), indexPath, INDEX_QUERY, book);
    _Strpool* variables = bindings.empty() ? nullptr : STRPOOLnew(3);
    for (std::string& binding : bindings) {
        size_t at = binding.find('=');
        binding[at] = 0;
        STRPOOLadd(variables, binding.c_str(), &binding[at + 1]);
    }
    SCRIPTevaluateTrace(trace);
    const char* result = SCRIPTevaluateWithDestET(
        book, book, index, variables, strtoul(argv[optind + 2], nullptr, 10), argv[optind + 3]);
    printf("%s\n", result);
    if (showDepend)
        printf("depend %d\n", SCRIPTlastDepend());
    STRPOOLdestroy(variables);
    INDEXdestroy(index);
    ETdestroy(book);
    _SCRIPTcleanup();
    return 0;
}
