// bookc: the book compiler. It turns an SGML document and its DTD into a compiled book,
// writes virtual books over compiled ones, and dumps a book for a person to read.
//   bookc compile [-C catalog]... [-z] [-n] [-N] [-t NAME=ELEMENT,...[:LAYOUT]]...
//                 [-k control] DATABASE BOOK [SOURCE]
//   bookc virtual DATABASE BOOK SUBBOOK[@DATABASE]...
//   bookc dump [-t TOC] DATABASE BOOK
//   bookc figures DATABASE BOOK
//   bookc index [-m MEMORY] [-s STOPWORDS] [-r] DATABASE BOOK
//   bookc collection [-e ELEMENT[=NAME]]... DATABASE [BOOK]...
//   bookc --help
// compile also builds the book's full-text index, unless -n says not to; its SOURCE may be
// gzip-compressed. A DTD named by a public identifier that no catalogue holds fails the compile,
// unless -N asks for none.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <getopt.h>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "engine/base/err.h"
#include "vordix_build_paths.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/book/sgm.h"
#include "engine/book/sgm_eqn.h"
#include "tools/bookc/BookCollection.h"
#include "tools/bookc/BookDump.h"
#include "tools/bookc/BookFigures.h"
#include "tools/bookc/BookFiles.h"
#include "tools/bookc/BookIndexer.h"
#include "tools/bookc/BookWriter.h"
#include "tools/bookc/CompileReport.h"
#include "tools/bookc/SgmlCatalog.h"

namespace {
const char kUsage[] =
    "usage: bookc compile [-C catalog]... [-z] [-n] [-N] [-t NAME=ELEMENT,...[:LAYOUT]]... "
    "[-k control] DATABASE BOOK [SOURCE]\n"
    "       bookc virtual DATABASE BOOK SUBBOOK[@DATABASE]...\n"
    "       bookc dump [-t TOC] DATABASE BOOK\n"
    "       bookc figures DATABASE BOOK\n"
    "       bookc index [-m MEMORY] [-s STOPWORDS] [-r] DATABASE BOOK\n"
    "       bookc collection [-e ELEMENT[=NAME]]... DATABASE [BOOK]...\n"
    "       bookc --help\n"
    "compile   the SGML document SOURCE (or DATABASE/books/BOOK/BOOK.sgm) into the book BOOK\n"
    "          of the book database DATABASE, with its full-text index\n"
    "  -C catalog  an SGML catalogue for public identifiers (default /etc/sgml/catalog)\n"
    "  -z          Huffman-code the text     -n  build no full-text index\n"
    "  -N          compile without a DTD when its public identifier is in no catalogue\n"
    "  -t NAME=ELEMENT,...[:LAYOUT]  a table of contents NAME over these elements\n"
    "              (LAYOUT 6, 8, 10 or 90)   -k control  a control file for the compiler\n"
    "virtual   a book made of other books (SUBBOOK, of DATABASE when given)\n"
    "dump      the book's element tree, and with -t TOC that table of contents\n"
    "figures   the files the book's figures name (FILEREF) that are not in its folder\n"
    "          DATABASE/books/BOOK/figures, where the viewer reads them (status 1 if any)\n"
    "index     rebuild the book's full-text index: -m MEMORY bytes at most, -s a stop-word\n"
    "          file, -r resume an interrupted build\n"
    "collection  the collection index DATABASE/libidx over the database's books (or those\n"
    "          named): -e ELEMENT counts that element per book, under NAME when given\n"
    "Exit status: 0 done, 1 failed or damage reported, 2 a wrong command line.\n";

int usage()
{
    fputs(kUsage, stderr);
    return 2;
}

// A wrong command line: what is wrong in one line, then the usage.
int refuse(const std::string& why)
{
    fprintf(stderr, "bookc: %s\n", why.c_str());
    return usage();
}

// getopt over a command's options. With no long options, getopt_long names a wrong long option
// whole ("unrecognized option '--name'"), where getopt took it for the letters after "-".
int nextOption(int argc, char** argv, const char* options)
{
    static const option kNoLongOptions[] = {{nullptr, 0, nullptr, 0}};
    return getopt_long(argc, argv, options, kNoLongOptions, nullptr);
}

bool parseToc(const char* spec, BookToc* toc)
{
    std::string s = spec;
    size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    toc->name = s.substr(0, eq);
    std::string list = s.substr(eq + 1);
    size_t colon = list.rfind(':');
    if (colon != std::string::npos) {
        toc->layout = atoi(list.c_str() + colon + 1);
        list.resize(colon);
    }
    std::stringstream names(list);
    for (std::string name; std::getline(names, name, ',');) {
        for (char& c : name)
            c = (char)toupper((unsigned char)c);
        if (!name.empty())
            toc->elements.push_back(name);
    }
    return !toc->elements.empty() && toc->name.find('/') == std::string::npos;
}

// The folder of a file, made absolute, where identifiers relative to it point.
std::string folderOf(const char* file)
{
    std::string path = file;
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char* real = realpath(dir.c_str(), nullptr);
    if (!real)
        return dir;
    std::string absolute = real;
    free(real);
    return absolute;
}

// Why the document could not be read whole: an entity or the DTD that was not found (a DTD
// named by a public identifier alone unless the user asked for none); "" when nothing is missing.
std::string missingInput(_Sgml* sgml, const SgmlCatalog& catalog, bool noDtd)
{
    const char* systemId = "";
    const char* missing = SGMLmissingEntity(sgml, &systemId);
    if (missing)
        return (strcmp(missing, "#DTD") == 0 ? std::string("the DTD")
                                             : std::string("entity ") + missing) +
               " (\"" + systemId + "\") cannot be read";
    if (noDtd)
        return "";
    // Without its DTD no omitted tag is inferred: the tree would not be the document's.
    if (const char* doctype = SGMLdoctypeWithoutDtd(sgml))
        return *doctype ? std::string("no DTD is known for document type \"") + doctype +
                              "\" in the catalogues searched (" + catalog.searched() +
                              "): name its catalogue with -C, or compile without a DTD with -N"
                        : std::string("the document has no document type declaration, so no "
                                      "DTD: compile it without one with -N");
    const char* publicId = SGMLunresolvedDtd(sgml);
    if (!publicId)
        return "";
    return std::string("the DTD of public identifier \"") + publicId +
           "\" is in none of the catalogues searched (" + catalog.searched() +
           "): name its catalogue with -C, or compile without a DTD with -N";
}

// What one compile reads and makes.
struct CompileInput {
    std::string db, name, bookDir;
    const char* source; // the document to copy into the book's folder, or null
    const char* control; // the compiler's control file, or null
    bool huffman, noDtd, index;
};

enum CompileOutcome { kCompiled, kCompiledWithErrors, kNotCompiled };

// Compiles the document into the book's folder, made already; what failed is said.
CompileOutcome compileBook(const CompileInput& in, const std::vector<BookToc>& tocs,
                           SgmlCatalog& catalog)
{
    std::unique_ptr<BookWriter> writer(new BookWriter(in.huffman));
    std::string source = in.bookDir + "/" + in.name + ".sgm";
    std::string error;
    CompileReport report(in.name);
    BookFiles::KeptSource kept;
    if (in.source)
        error = kept.keep(source);
    if (in.source && error.empty())
        error = BookFiles::copySource(in.source, source);
    if (error.empty())
        error = writer->begin(in.bookDir, in.name);
    if (!error.empty()) {
        fprintf(stderr, "bookc: %s\n", error.c_str());
        return kNotCompiled;
    }
    _Sgml* sgml = SGMLnew(OSgetDataDir(), in.db.c_str(), in.name.c_str(), nullptr, 1, writer.get(),
                          nullptr, BookWriter::child, BookWriter::text, BookWriter::attrs);
    if (!sgml)
        return kNotCompiled;
    SGMLsetEntityResolver(sgml, SgmlCatalog::resolve, &catalog);
    SGMLsetDoctypeResolver(sgml, SgmlCatalog::resolveDoctype, &catalog);
    if (in.source)
        SGMLsetSourceDir(sgml, folderOf(in.source).c_str());
    if (in.control && !SGMLloadControlFile(sgml, in.control)) {
        fprintf(stderr, "bookc: cannot read control file %s\n", in.control);
        SGMLdestroy(sgml);
        return kNotCompiled;
    }
    int loaded = SGMLparse(sgml);
    std::string lost = missingInput(sgml, catalog, in.noDtd);
    if (lost.empty() && *SGMLopenFault(sgml))
        lost = std::string("the document could not be opened: ") + SGMLopenFault(sgml);
    SGMLdestroy(sgml);
    if (!loaded || !lost.empty()) {
        report.endProgress();
        fprintf(stderr, "bookc: %s not compiled: %s\n", in.name.c_str(),
                !lost.empty()             ? lost.c_str()
                : writer->error().empty() ? "it could not be loaded"
                                          : writer->error().c_str());
        return kNotCompiled;
    }
    // From here the book is replaced, and its source with it.
    kept.letGo();
    error = writer->write(tocs);
    // The node table is as large as the book's records: gone before the index is built.
    writer.reset();
    if (error.empty() && in.index)
        error = bookIndex(in.db, in.name, BookIndexOptions());
    report.endProgress();
    if (!error.empty()) {
        fprintf(stderr, "bookc: %s\n", error.c_str());
        return kNotCompiled;
    }
    if (report.errors() > 0) {
        fprintf(stderr, "bookc: %s compiled with %d error%s: what they concern may be missing\n",
                in.name.c_str(), report.errors(), report.errors() == 1 ? "" : "s");
        return kCompiledWithErrors;
    }
    return kCompiled;
}

// Equations are typeset by the jqrtex beside this program (the build's or the installed one),
// else by the first on PATH.
void chooseEqnProgram()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return;
    std::string beside = std::string(self, (size_t)n);
    beside = beside.substr(0, beside.rfind('/') + 1) + "jqrtex";
    if (access(beside.c_str(), X_OK) == 0)
        SGMLsetEqnProgram(beside.c_str());
}

int compile(int argc, char** argv)
{
    chooseEqnProgram();
    SgmlCatalog catalog;
    bool huffman = false, catalogs = false, noDtd = false;
    std::vector<BookToc> tocs;
    const char* control = nullptr;
    int c;
    bool index = true;
    while ((c = nextOption(argc, argv, "C:zt:k:nN")) != -1) {
        BookToc toc;
        switch (c) {
        case 'C': {
            // The compile goes on: the document may need nothing from it.
            std::string why;
            if (!catalog.load(optarg, &why))
                fprintf(stderr, "bookc: the catalogue cannot be read: %s\n", why.c_str());
            catalogs = true;
            break;
        }
        case 'z':
            huffman = true;
            break;
        case 't':
            if (!parseToc(optarg, &toc))
                return usage();
            tocs.push_back(toc);
            break;
        case 'k':
            control = optarg;
            break;
        case 'n':
            index = false;
            break;
        case 'N':
            noDtd = true;
            break;
        default:
            return usage();
        }
    }
    if (argc - optind < 2 || argc - optind > 3)
        return usage();
    if (!catalogs)
        catalog.load("/etc/sgml/catalog");
    std::string db = argv[optind], name = argv[optind + 1];
    if (name.empty() || name.find('/') != std::string::npos)
        return usage();
    std::string bookDir = db + "/books/" + name;
    // A book compiled anew that fails leaves no half-made folder on the shelf, which every later
    // collection build would warn about.
    bool fresh = OSfile(bookDir.c_str()) == 0;
    if (OSmkdir((bookDir + "/jqr").c_str()) != 0 && OSfile((bookDir + "/jqr").c_str()) != 2) {
        fprintf(stderr, "bookc: cannot make %s/jqr\n", bookDir.c_str());
        return 1;
    }
    CompileInput input = {
        db,      name,    bookDir, argc - optind == 3 ? argv[optind + 2] : nullptr,
        control, huffman, noDtd,   index};
    CompileOutcome outcome = compileBook(input, tocs, catalog);
    if (outcome == kNotCompiled && fresh)
        OSrmdir(bookDir.c_str(), 1);
    return outcome == kCompiled ? 0 : 1;
}

// The collection index of the database's books (all of them, or those named): their words,
// and the elements of the names given with -e, under their own names or NAME.
int collection(int argc, char** argv)
{
    CollectionOptions options;
    int c;
    while ((c = nextOption(argc, argv, "e:")) != -1) {
        if (c != 'e' || !*optarg || *optarg == '=')
            return usage();
        std::string spec = optarg;
        size_t eq = spec.find('=');
        options.elements.emplace_back(spec.substr(0, eq),
                                      eq == std::string::npos ? "" : spec.substr(eq + 1));
    }
    if (argc - optind < 1)
        return usage();
    // A mistyped database would otherwise become a new, empty collection.
    if (OSfile(argv[optind]) != 2) {
        fprintf(stderr, "bookc: the book database %s is no folder\n", argv[optind]);
        return 1;
    }
    for (int i = optind + 1; i < argc; i++)
        options.books.push_back(argv[i]);
    CompileReport report("the collection");
    std::string error = buildCollection(argv[optind], options);
    report.endProgress();
    if (!error.empty())
        fprintf(stderr, "bookc: %s\n", error.c_str());
    return error.empty() ? 0 : 1;
}

int buildIndex(int argc, char** argv)
{
    BookIndexOptions options;
    int c;
    while ((c = nextOption(argc, argv, "m:s:r")) != -1) {
        switch (c) {
        case 'm':
            options.memoryLimit = atol(optarg);
            break;
        case 's':
            options.stopList = optarg;
            break;
        case 'r':
            options.resume = true;
            break;
        default:
            return usage();
        }
    }
    if (argc - optind != 2)
        return usage();
    CompileReport report(argv[optind + 1]);
    std::string error = bookIndex(argv[optind], argv[optind + 1], options);
    report.endProgress();
    if (!error.empty())
        fprintf(stderr, "bookc: %s\n", error.c_str());
    return error.empty() ? 0 : 1;
}

// Quotes a value for an attribute literal, refusing one that holds both quote characters.
bool literal(const std::string& value, std::string* out)
{
    char quote = value.find('"') == std::string::npos ? '"' : '\'';
    if (value.find(quote) != std::string::npos)
        return false;
    *out = quote + value + quote;
    return true;
}

int makeVirtual(int argc, char** argv)
{
    if (argc < 5)
        return usage();
    std::string db = argv[2], name = argv[3];
    if (name.empty() || name.find('/') != std::string::npos)
        return usage();
    // The reader knows SUBDOC as an empty element and needs no declarations.
    std::string text;
    for (int i = 4; i < argc; i++) {
        std::string spec = argv[i], sub = spec, base, quotedName, quotedBase;
        size_t at = spec.find('@');
        if (at != std::string::npos) {
            sub = spec.substr(0, at);
            base = spec.substr(at + 1);
        }
        if (sub.empty() || !literal(sub, &quotedName) || !literal(base, &quotedBase))
            return usage();
        text +=
            "<SUBDOC name=" + quotedName + (base.empty() ? "" : " database=" + quotedBase) + ">\n";
    }
    std::string dir = db + "/books/" + name;
    OSmkdir(dir.c_str());
    std::string error = BookFiles::save(dir + "/" + name + ".vdd",
                                        std::vector<unsigned char>(text.begin(), text.end()));
    if (!error.empty())
        fprintf(stderr, "bookc: %s\n", error.c_str());
    return error.empty() ? 0 : 1;
}

int dump(int argc, char** argv)
{
    const char* toc = nullptr;
    int c;
    while ((c = nextOption(argc, argv, "t:")) != -1) {
        if (c != 't')
            return usage();
        toc = optarg;
    }
    if (argc - optind != 2)
        return usage();
    CompileReport report(argv[optind + 1]);
    _Et* et = ETnew(argv[optind], argv[optind + 1]);
    if (!et) {
        fprintf(stderr, "bookc: %s cannot be opened\n", argv[optind + 1]);
        return 1;
    }
    bool dumped = bookDump(et, stdout, toc);
    ETdestroy(et);
    // What the dump shows of a damaged book is cut where the damage lies.
    return !dumped || ERRhighestClass() >= ERR_CLASS_SEVERE ? 1 : 0;
}
int figures(int argc, char** argv)
{
    if (argc != 4)
        return usage();
    CompileReport report(argv[3]);
    _Et* et = ETnew(argv[2], argv[3]);
    if (!et) {
        fprintf(stderr, "bookc: %s cannot be opened\n", argv[3]);
        return 1;
    }
    std::string folder = std::string(argv[2]) + "/books/" + argv[3] + "/figures";
    int missing = bookMissingFigures(et, folder, stdout);
    ETdestroy(et);
    if (missing > 0)
        fprintf(stderr, "bookc: %d file%s that %s names %s not in %s\n", missing,
                missing == 1 ? "" : "s", argv[3], missing == 1 ? "is" : "are", folder.c_str());
    return missing > 0 ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    OSinitData(access(VORDIX_DATA_DIR "/jqr", R_OK) == 0 ? VORDIX_DATA_DIR "/jqr"
                                                         : VORDIX_SOURCE_DATA_DIR "/jqr");
    BookFiles::removeTemporariesOnStop();
    if (argc < 2)
        return usage();
    std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        fputs(kUsage, stdout);
        return 0;
    }
    if (command == "compile")
        return compile(argc - 1, argv + 1);
    if (command == "virtual")
        return makeVirtual(argc, argv);
    if (command == "dump")
        return dump(argc - 1, argv + 1);
    if (command == "figures")
        return figures(argc, argv);
    if (command == "index")
        return buildIndex(argc - 1, argv + 1);
    if (command == "collection")
        return collection(argc - 1, argv + 1);
    return refuse((command[0] == '-' ? "unknown option " : "unknown command ") + command);
}
