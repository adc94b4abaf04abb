// The command-line SGML checker: reads a document and its DTD through the tokenizer, prints a
// line per token with the nesting shown by indentation, and counts what it met.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/srty.h"
#include "engine/base/str.h"
#include "engine/base/strfn.h"
#include "engine/base/utlattr.h"
#include "engine/sgml/tokrvwpriv.h"
#include "platform/ostrel/readdoor.h"

namespace tokrvw {

enum { ROW_ERRORS = 52, ROW_MESSAGES = 53, ROW_CONFIG = 96 };

static void banner()
{
    OSprintfnl("%s", "");
    OSprintfnl("markvet: SGML document checker of the book engine");
    OSprintfnl("%s", "");
    OSprintfnl("Version %s, January 1993", "v2.3c");
    OSprintfnl("%s", "");
}

// The message catalogues of the data directory, taken from the configuration when the caller
// names none.
static void setCatalogues(const char* dataDir)
{
    char* dir = nullptr;
    if (dataDir) {
        dir = strmake(dataDir);
    } else {
        SrtyConfigEntry keys[] = {{"DATA_DIR", SRTY_TEXT, &dir, 0}, {nullptr, 0, nullptr, 0}};
        SRTYloadConfigs(keys, PATHget(ROW_CONFIG), "JQRRC", "markvet");
    }
    if (!dir)
        return;
    char path[PATH_BUFSIZE];
    // The locale's folder, or "C" when it has none.
    snprintf(path, sizeof path, "%s/config/", dir);
    OSvalidateLocale(path);
    if (PATHsprintf(path, ROW_ERRORS, dir))
        ERRsetLookupFile(nullptr, path);
    if (PATHsprintf(path, ROW_MESSAGES, dir))
        ERRsetMessageFile(nullptr, path);
    OSfree(dir);
}

static void declareEmpties()
{
    char list[STRING_MAX];
    snprintf(list, sizeof list, "%s", state.options.empties);
    for (char* name = strtok(list, " "); name; name = strtok(nullptr, " "))
        TOKaddEmpty(state.tok, name);
}

static void closeStream()
{
    TOKdestroy(state.tok);
    state.tok = nullptr;
    destroyStats();
}

// The document named on the command line is a file: why it cannot be read is said here, before
// the tokenizer would look for it as an entity in every public entity folder.
static bool documentReadable(const char* document)
{
    int fd = OSopen(document, O_RDONLY);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    Printnl(message(MARKVET_MSG_DOCUMENT_UNREADABLE), document, RDreason(document).c_str());
    return false;
}

static bool setupStream()
{
    const Options& o = state.options;
    if (!o.document[0]) {
        Printnl(message(MARKVET_MSG_NO_DOCUMENT));
        return false;
    }
    if (!documentReadable(o.document))
        return false;
    state.tok = TOKnew(KEYWORD_SIZE, TEXT_SIZE, ATTR_SIZE, ID_SIZE);
    if (!state.tok) {
        Printnl(message(MARKVET_MSG_NO_TOKENIZER));
        return false;
    }
    declareEmpties();
    if (state.resolver)
        TOKsetEntityResolver(state.tok, state.resolver, state.resolverData);
    if (!TOKsetPublicDir(state.tok, nullptr, o.collection, o.book))
        Printnl("Unable to set up public entity directory.\n");
    if (o.outDir[0]) {
        bool saved = TOKsetSaveDir(state.tok, o.outDir, state.myInitialPI);
        Printnl(message(saved ? MARKVET_MSG_COPIES_WRITTEN : MARKVET_MSG_COPIES_UNWRITABLE),
                o.outDir);
    }
    TOKsetOption(state.tok, 1, flag('g'));
    // Attribute values are read as the book compiler reads them, references replaced: the
    // two tools tell the same faults of a document.
    TOKsetOption(state.tok, 9, 1);
    // Verifying more reports inferred end tags.
    if (flag('v'))
        TOKsetOption(state.tok, 8, 1);
    for (int option = 2; option <= 5; option++)
        TOKsetOption(state.tok, option, flag('#'));
    if (!TOKopenDocument(state.tok, o.document)) {
        std::string why = TOKopenFault(state.tok);
        closeStream();
        Printnl(message(MARKVET_MSG_DOCUMENT_UNOPENED), o.document,
                why.empty() ? "it cannot be read as SGML" : why.c_str());
        return false;
    }
    state.stats.documentSize = TOK_ENTinqLen(state.tok);
    return true;
}

// The folder of the document file, with its final slash; empty for the working directory.
static std::string documentFolder()
{
    const char* slash = strrchr(state.options.document, '/');
    return slash ? std::string(state.options.document, slash + 1 - state.options.document) : "";
}

// The DTD as the document names it: its system identifier, beside the document when
// relative, its public identifier or, without identifiers, its type through the reader's
// catalogue. A system identifier that is no file here (a web address, as HTML documents give)
// leaves the DTD to the public identifier when there is one.
static bool declaredDtd(char* name)
{
    if (state.systemId[0]) {
        std::string path =
            state.systemId[0] == '/' ? state.systemId : documentFolder() + state.systemId;
        if (!state.publicId[0] || OSfile(path.c_str()) == 1) {
            snprintf(name, STRING_MAX, "%s", path.c_str());
            return true;
        }
    }
    if (state.publicId[0])
        return state.resolver &&
               state.resolver(state.resolverData, "", state.publicId, name, STRING_MAX) &&
               OSfile(name) == 1;
    return state.doctype[0] && state.doctypeResolver &&
           state.doctypeResolver(state.resolverData, state.doctype, name, STRING_MAX) &&
           OSfile(name) == 1;
}

// Whether the declaration subset declared the document type's element: the DTD lies wholly
// there when the declaration names none.
static bool documentElementDeclared()
{
    char element[STRING_MAX];
    snprintf(element, sizeof element, "%s", state.doctype);
    strxlate(strXtab_upper, element);
    return element[0] && TOKinqEndOmissible(state.tok, element) >= 0;
}

// The DTD named by -d, else the one the document type declaration names, else, unless the
// declaration subset holds the DTD, the document's name with ".sgm" replaced by ".dtd".
static bool dtdName(char* name, bool tell)
{
    const Options& o = state.options;
    if (o.dtd[0]) {
        snprintf(name, STRING_MAX, "%s", o.dtd);
        return true;
    }
    if (declaredDtd(name))
        return true;
    if (documentElementDeclared())
        return false;
    size_t n = strlen(o.document);
    if (n < 5 || n > 256 || strcmp(o.document + n - 4, ".sgm") != 0) {
        if (tell)
            Printnl(message(MARKVET_MSG_NO_DTD_NAME));
        return false;
    }
    snprintf(name, STRING_MAX, "%.*s.dtd", (int)(n - 4), o.document);
    return true;
}

// tell: whether a missing DTD name is worth a line.
static bool openDTD(char* name, bool tell)
{
    name[0] = 0;
    if (!dtdName(name, tell))
        return false;
    if (flag('x')) {
        TOKsetExpand(state.tok, 23, 0);
        TOKsetExpand(state.tok, 20, 0);
        TOKsetExpand(state.tok, 31, 0);
    }
    return TOK_ENTdefine(state.tok, "#DTD", nullptr, nullptr, name, 37, 'S') &&
           TOK_ENTopen(state.tok, "#DTD", 'S', nullptr, 1);
}

// Why the DTD was not opened: the reason, for a thing of that name that the door refuses (a
// folder, a named pipe, no permission).
static void tellDtdUnopened(const char* name)
{
    if (OSfile(name) != 0) {
        int fd = OSopen(name, O_RDONLY);
        if (fd < 0) {
            Printnl(message(MARKVET_MSG_DTD_UNREADABLE), name, RDreason(name).c_str());
            return;
        }
        close(fd);
    }
    Printnl(message(MARKVET_MSG_DTD_UNOPENED), name);
}

static int nextToken()
{
    return TOKnextWithPI(state.tok, state.aux, state.token, state.attrs, state.jqr, state.newJQRid,
                         &state.where);
}

static bool shortRefDeclaration()
{
    return strcasecmp(state.aux, "SHORTREF") == 0 || strcasecmp(state.aux, "USEMAP") == 0;
}

// Steps 1 to 8 of each token: count, locate, report.
static bool handleToken()
{
    countToken();
    if (state.theType == TOKEN_DOCTYPE) {
        UTILgetAttr(state.attrs, "doctype", state.doctype, STRING_MAX, strXtab_lower);
        UTILgetAttr(state.attrs, "publicid", state.publicId, STRING_MAX, strXtab_lower);
        UTILgetAttr(state.attrs, "systemid", state.systemId, STRING_MAX, strXtab_lower);
    }
    if (state.theType == TOKEN_PROLOG_END) {
        char name[STRING_MAX];
        // A DTD wholly in the internal subset needs no file: a quiet run does not mention it,
        // and none is looked for when the subset declares the document element.
        bool internal = state.stats.types[TOKEN_ELEMENT] > 0;
        bool opened = openDTD(name, !flag('q') || !internal);
        if (opened && !flag('q') && name[0])
            Printnl(message(MARKVET_MSG_DTD_OPENED), name);
        else if (!opened && ((!flag('q') && name[0]) || !internal))
            tellDtdUnopened(name);
        state.dtdMissing = !opened && !internal;
        // With the document type's declarations read, an element none declares is an error.
        TOKsetOption(state.tok, 48, !state.dtdMissing);
    }
    if (state.theType >= 0 && state.theType < TYPE_COUNT)
        state.stats.types[state.theType]++;
    TOK_ENTinqLoc(state.tok, state.entname, &state.loff, &state.lnum);
    if (state.theType == TOKEN_END)
        makeIndentLine(2);
    if (!flag('q') && state.lnum >= state.options.linewait && state.seqNum >= state.options.wait)
        printReport();
    if (state.theType == TOKEN_START && !makeIndentLine(1))
        return false;
    if (state.theType == TOKEN_ERROR && shortRefDeclaration()) {
        state.shortRefDeclarations++;
    } else if (state.theType == TOKEN_ERROR) {
        Printnl("");
        Printnl(message(MARKVET_MSG_MARKUP_DROPPED));
        Printnl("");
    }
    return true;
}

static void readDocument()
{
    snprintf(state.myInitialPI, sizeof state.myInitialPI, " markvet test file, time: %s",
             theTime());
    bumpJQRid();
    state.theType = nextToken();
    state.stats.start = OStime();
    if (!flag('q'))
        OSprintfnl(message(MARKVET_MSG_STARTED), OSctime(state.stats.start));
    TOKsetOption(state.tok, 5, 0);
    state.indent[0] = 0;
    while (state.theType != TOKEN_EOD) {
        if (!handleToken()) {
            state.stopped = true;
            break;
        }
        state.theType = nextToken();
    }
    state.stats.types[TOKEN_EOD]++;
    // A document without an element is none, as the book compiler finds too; the tokenizer
    // told it already of one whose type was declared.
    if (!state.stopped && !state.doctype[0] && !state.stats.types[TOKEN_START] &&
        !state.stats.types[TOKEN_EMPTY])
        ERRraise(nullptr, TOK_ERR_NO_DOCUMENT_ELEMENT);
    state.stats.end = OStime();
    if (!flag('q'))
        OSprintfnl(message(MARKVET_MSG_FINISHED), OSctime(state.stats.end));
}

static void resetRun()
{
    state.options = Options {};
    state.doctype[0] = state.publicId[0] = state.systemId[0] = 0;
    state.dtdMissing = state.stopped = false;
    state.shortRefDeclarations = 0;
    state.options.reportevery = 500;
    state.attrs[0] = state.token[0] = state.aux[0] = 0;
    state.seqNum = 0;
    state.inPI = false;
}

} // namespace tokrvw

int TOKsgmlrvwOutcome(void)
{
    return tokrvw::state.outcome;
}

void TOKsetSgmlrvwResolver(TokEntityResolver resolver, TokDoctypeResolver doctypeResolver,
                           void* data)
{
    tokrvw::state.resolver = resolver;
    tokrvw::state.doctypeResolver = doctypeResolver;
    tokrvw::state.resolverData = data;
}

int TOKsgmlrvw(int argc, char** argv, const char* dataDir)
{
    using namespace tokrvw;
    resetRun();
    state.outcome = TOKSGMLRVW_UNREAD;
    CommandLineLook look = lookAtCommandLine(argc, argv);
    setCatalogues(dataDir);
    // What is wrong with the command line is said first; the check goes on without it.
    if (!look.understood)
        parseOptions(argc, argv);
    if (!look.quiet)
        banner();
    // A command line it did not understand gets the usage too, after what was wrong with it.
    if (argc < 2 || argv[1][0] == '?' || argv[1][0] == 'h' || !look.understood)
        usage(argc > 0 ? argv[0] : "markvet");
    if (!look.quiet)
        Printnl("");
    if (look.understood)
        parseOptions(argc, argv);
    deriveBookNames();
    initStats();
    if (!setupStream()) {
        destroyStats();
        Printnl(message(MARKVET_MSG_SET_UP_FAILED));
        return 0;
    }
    readDocument();
    bool dropped = state.stats.types[TOKEN_ERROR] > state.shortRefDeclarations;
    state.outcome = state.dtdMissing           ? TOKSGMLRVW_UNREAD
                    : dropped || state.stopped ? TOKSGMLRVW_ERRORS
                                               : TOKSGMLRVW_CLEAN;
    if (flag('s'))
        printStats();
    if (!flag('q'))
        Printnl(message(MARKVET_MSG_ITEMS_CHECKED), state.options.document, state.seqNum);
    closeStream();
    return 0;
}
