// The SGML loader's handle and its load: tokens in, numbered nodes out to the callbacks.
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <new>
#include <unistd.h>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/base/utlderive.h"
#include "engine/base/utlid.h"
#include "engine/book/sgm_eqn.h"
#include "engine/book/sgmpriv.h"
#include "platform/ostrel/savedoor.h"

// Loads one book, turning its tokens into numbered nodes for the caller's callbacks. SGMLnew
// checks the paths and builds the handle, the setters add resolvers and lists, and SGMLparse runs
// load(), which fetches tokens and passes them to startTag, endTag and data. Node numbers come
// from nextNode, while the stack of levels remembers the open element and the last node reported
// in it. Setters must be called before SGMLparse to affect the whole document. With a save
// directory, revision instructions also start a file that pairs old identifiers with new node
// numbers.
static char* pooled(_Sgml* sgml, const char* text)
{
    return text && *text ? STRPOOLadd(sgml->strings, text, nullptr) : nullptr;
}

// SGMLnew's failure exits come here too, before the tokenizer or the control pools exist, so each
// release has to accept a member not yet set. The known-tag pool belongs to the caller and is not
// released.
static void freeHandle(_Sgml* sgml)
{
    TOKdestroy(sgml->tok);
    ERRdestroy(sgml->err);
    STRPOOLdestroy(sgml->strings);
    STRPOOLdestroy(sgml->controls);
    STRPOOLdestroy(sgml->resets);
    delete sgml;
}

// Shared by the check in SGMLnew and the open in SGMLparse, so both look at the same file.
static char* sourcePath(_Sgml* sgml, char* path, int size)
{
    return PATHsnprintf(path, size, 8, sgml->libDir ? sgml->libDir : "",
                        sgml->bookName ? sgml->bookName : "", sgml->bookName ? sgml->bookName : "");
}

static int checkSaveDir(_Sgml* sgml, const char* libDir, const char* bookName, const char* saveDir)
{
    OSmkdir(saveDir);
    // The result of OSmkdir is not needed: whether the directory was just made or existed before,
    // this test decides.
    if (OSfile(saveDir) != 2) {
        ERRraise(sgml->err, SGM_ERR_NOT_A_DIRECTORY, saveDir);
        return 0;
    }
    char bookDir[4096];
    PATHsnprintf(bookDir, sizeof bookDir, 3, libDir ? libDir : "", bookName ? bookName : "");
    // The save directory receives a copy of the source, so it must not be the directory the source
    // is read from.
    if (OSsameFile(saveDir, bookDir)) {
        ERRraise(sgml->err, SGM_ERR_SAVE_DIRECTORY_IS_BOOK, saveDir, bookDir);
        return 0;
    }
    return 1;
}

// Returns null when the save directory is refused, the tokenizer cannot be made or the book's
// source is not a file. The reason is raised on the handle's own error object just before the
// handle is freed.
_Sgml* SGMLnew(const char* dataDir, const char* libDir, const char* bookName, const char* saveDir,
               unsigned root, void* userData, SgmlInfoProc infoProc, SgmlChildProc childProc,
               SgmlTextProc textProc, SgmlAttrsProc attrsProc)
{
    _Sgml* sgml = new _Sgml();
    sgml->err = ERRnew("Sgml");
    sgml->root = root;
    sgml->userData = userData;
    sgml->infoProc = infoProc;
    sgml->childProc = childProc;
    sgml->textProc = textProc;
    sgml->attrsProc = attrsProc;
    // pooled() and doctypeAttrs below take their strings from this pool, so it has to exist first.
    sgml->strings = STRPOOLnew(4);
    if (saveDir && *saveDir && !checkSaveDir(sgml, libDir, bookName, saveDir)) {
        freeHandle(sgml);
        return nullptr;
    }
    sgml->libDir = pooled(sgml, libDir);
    sgml->bookName = pooled(sgml, bookName);
    sgml->dataDir = pooled(sgml, dataDir);
    sgml->saveDir = pooled(sgml, saveDir);
    char path[4096];
    // Reads libDir and bookName from the handle, so it must follow their assignment.
    sourcePath(sgml, path, sizeof path);
    sgml->tok = TOKnew(SGML_NAME_MAX, SGML_TEXT_MAX, SGML_ATTR_MAX, SGML_PI_MAX);
    if (!sgml->tok || OSfile(path) != 1) {
        ERRraise(sgml->err, ENGINE_ERR_FILE_UNREADABLE, path);
        freeHandle(sgml);
        return nullptr;
    }
    TOKsetOption(sgml->tok, 2, 0);
    TOKsetOption(sgml->tok, 4, 0);
    TOKsetOption(sgml->tok, 5, 0);
    TOKsetOption(sgml->tok, 3, 1);
    TOKsetOption(sgml->tok, 1, 1);
    // A book's attribute values are what the document means, references replaced.
    TOKsetOption(sgml->tok, 9, 1);
    TOKsetPublicDir(sgml->tok, sgml->dataDir, sgml->libDir, sgml->bookName);
    // Gives SGMLgetDtd and readDtd a string to work with until a DOCTYPE token replaces it.
    sgml->doctypeAttrs = STRPOOLadd(sgml->strings, "", nullptr);
    return sgml;
}

void SGMLdestroy(_Sgml* sgml)
{
    if (sgml)
        freeHandle(sgml);
}

// The pool is borrowed and must outlive the load. Without one, knownTag accepts every name.
void SGMLsetTagList(_Sgml* sgml, _Strpool* pool)
{
    if (sgml)
        sgml->knownTags = pool;
}

void SGMLsetDocCodeset(_Sgml* sgml, int codeset)
{
    if (sgml && sgml->tok && codeset != 0 && codeset != 1)
        TOKsetDocCodeset(sgml->tok, nullptr);
}

// 0 means there is no handle or tokenizer to ask.
int SGMLlineNum(_Sgml* sgml)
{
    int line = 0;
    if (sgml && sgml->tok)
        TOK_ENTinqLoc(sgml->tok, nullptr, nullptr, &line);
    return line;
}

// Just sets a flag. load() tests it before fetching a token, so work on the current token is
// finished first, and SGMLparse then returns 0.
void SGMLabort(_Sgml* sgml)
{
    if (sgml)
        sgml->flags |= SGML_ABORT;
}

// The string lives in the handle's pool, so it must not be used after SGMLdestroy. A DOCTYPE token
// makes later calls return a new string.
const char* SGMLgetDtd(_Sgml* sgml)
{
    return sgml ? sgml->doctypeAttrs : nullptr;
}

void SGMLsetEntityResolver(_Sgml* sgml, TokEntityResolver resolver, void* data)
{
    if (!sgml)
        return;
    // The handle keeps its own copy of the pair because readDtd calls the resolver directly for
    // the DTD; the tokenizer gets the same pair.
    sgml->resolver = resolver;
    sgml->resolverData = data;
    if (sgml->tok)
        TOKsetEntityResolver(sgml->tok, resolver, data);
}

// Asked only for a document type with neither a public nor a system identifier.
void SGMLsetDoctypeResolver(_Sgml* sgml, SgmlDoctypeResolver resolver, void* data)
{
    if (!sgml)
        return;
    sgml->doctypeResolver = resolver;
    sgml->doctypeData = data;
}

void SGMLsetSourceDir(_Sgml* sgml, const char* dir)
{
    if (!sgml)
        return;
    // An empty sourceDir makes readDtd skip its search beside the document.
    sgml->sourceDir = dir ? dir : "";
    if (sgml->tok)
        TOKsetDocumentBase(sgml->tok, dir);
}

const char* SGMLopenFault(_Sgml* sgml)
{
    return sgml && sgml->tok ? TOKopenFault(sgml->tok) : "";
}

// A DTD missing by its system identifier comes before any entity the tokenizer missed, and is
// named #DTD. systemId may be null; otherwise it is set even when there is no handle.
const char* SGMLmissingEntity(_Sgml* sgml, const char** systemId)
{
    if (systemId)
        *systemId = "";
    if (!sgml)
        return nullptr;
    if (!sgml->missingDtd.empty()) {
        if (systemId)
            *systemId = sgml->missingDtd.c_str();
        return "#DTD";
    }
    return TOKinqMissingEntity(sgml->tok, systemId);
}

const char* SGMLunresolvedDtd(_Sgml* sgml)
{
    return sgml && !sgml->unresolvedDtd.empty() ? sgml->unresolvedDtd.c_str() : nullptr;
}

const char* SGMLdoctypeWithoutDtd(_Sgml* sgml)
{
    // A flag of its own is tested, not the name, because a document type without a name must still
    // be told from no fault at all.
    return sgml && sgml->noDtdForDoctype ? sgml->doctypeWithoutDtd.c_str() : nullptr;
}

// Reporting steps.

// The short name of a qualified name, upper-cased, into a buffer of SGML_TEXT_MAX bytes.
static void copyUpper(char* to, const char* from)
{
    size_t n = strlen(from);
    // A longer name is cut to SGML_TEXT_MAX - 1 characters to leave room for the terminating zero.
    if (n >= SGML_TEXT_MAX)
        n = SGML_TEXT_MAX - 1;
    for (size_t i = 0; i < n; i++)
        to[i] = strXtab_upper[(unsigned char)from[i]];
    to[n] = 0;
}

// Works in place: in "a,b,para" the tail becomes "PARA" and the result points into the caller's
// buffer. shortTag does the same into a separate buffer and leaves the name alone.
char* _SGMLgetShortTag(char* name)
{
    char* comma = strrchr(name, ',');
    char* shortName = comma ? comma + 1 : name;
    strxlate(strXtab_upper, shortName);
    return shortName;
}

// 0 says that nothing has been reported yet at this level.
unsigned _SGMLprevious(_Sgml* sgml)
{
    return sgml->levels.empty() ? 0 : sgml->levels.back().previous;
}

void _SGMLsetPrevious(_Sgml* sgml, unsigned node)
{
    if (!sgml->levels.empty())
        sgml->levels.back().previous = node;
}

// The number stored in a level is that of the element itself, which is the parent of whatever is
// reported inside it. The new level starts with no previous node.
void _SGMLopenLevel(_Sgml* sgml, unsigned node, const char* shortName)
{
    sgml->levels.push_back({node, 0, shortName});
    sgml->parent = node;
}

void _SGMLcloseLevel(_Sgml* sgml)
{
    if (!sgml->levels.empty())
        sgml->levels.pop_back();
    // After the pop the enclosing element is the parent again, or the root if no level is left.
    sgml->parent = sgml->levels.empty() ? sgml->root : sgml->levels.back().parent;
}

// Resets are applied before the element itself is counted, so a trigger that lists its own name
// gets ordinal 1 each time. If FN stands at 3 and CHAPTER lists FN, the first FN after a CHAPTER
// gets 1.
static void countOccurrence(_Sgml* sgml, const char* shortName, int* ordinal)
{
    if (sgml->resets) {
        if (const char* list = (const char*)STRPOOLfind(sgml->resets, shortName)) {
            // strtok writes into its input, and the pooled list must stay whole for the next
            // trigger. The size equals that of the list buffer in addReset.
            char copy[1024];
            snprintf(copy, sizeof copy, "%s", list);
            for (char* name = strtok(copy, ";"); name; name = strtok(nullptr, ";"))
                sgml->counts[name] = 0;
        }
    }
    *ordinal = ++sgml->counts[shortName];
}

static void shortTag(const char* name, char* shortName)
{
    const char* comma = strrchr(name, ',');
    copyUpper(shortName, comma ? comma + 1 : name);
}

// Callers that already have the upper-cased short name pass it; otherwise it is derived from name.
// The occurrence is counted even without a callback, in which case the node counts as accepted.
int _SGMLaddChild(_Sgml* sgml, unsigned node, char* name, int kind, const char* shortName)
{
    // Has to be read before _SGMLsetPrevious below, or the node would be named as its own
    // predecessor.
    unsigned previous = _SGMLprevious(sgml);
    char own[SGML_TEXT_MAX];
    if (!shortName) {
        shortTag(name, own);
        shortName = own;
    }
    int ordinal;
    countOccurrence(sgml, shortName, &ordinal);
    _SGMLsetPrevious(sgml, node);
    if (!sgml->childProc)
        return 1;
    return sgml->childProc(sgml->userData, sgml->parent, previous, node, name, kind, ordinal);
}

// Unlike _SGMLaddChild, a missing callback gives 0. Text without a prefix goes straight through at
// its full length.
int _SGMLaddText(_Sgml* sgml, unsigned node, const char* prefix, const char* text, int length,
                 const char* kind, int offset)
{
    unsigned previous = _SGMLprevious(sgml);
    _SGMLsetPrevious(sgml, node);
    if (!sgml->textProc)
        return 0;
    if (!prefix || !*prefix)
        return sgml->textProc(sgml->userData, sgml->parent, previous, node, text, length, kind,
                              offset);
    char joined[SGML_TEXT_MAX * 2];
    // The prefix "ab" with two characters "cd" gives n = 4. snprintf returns the length it wanted,
    // so after a cut n is brought back to what the buffer holds.
    int n = snprintf(joined, sizeof joined, "%s%.*s", prefix, length, text);
    if (n >= (int)sizeof joined)
        n = (int)sizeof joined - 1;
    return sgml->textProc(sgml->userData, sgml->parent, previous, node, joined, n, kind, offset);
}

// Without a callback the attributes count as accepted.
int _SGMLaddAttrs(_Sgml* sgml, unsigned node, const char* attrs)
{
    return sgml->attrsProc ? sgml->attrsProc(sgml->userData, node, attrs, sgml) : 1;
}

// Update records.

static void put32(unsigned char* p, uint32_t v)
{
    // The highest byte goes first whatever the machine's order: 258 is stored as 0, 0, 1, 2.
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

static void writeUpdateHeader(_Sgml* sgml, int oldRev, int newRev)
{
    // Unused bytes stay zero. The name starts at byte 16 and is cut to 63 characters, the two
    // revisions stand at 80 and 84 and the time at 88, so a reader can rely on fixed positions.
    unsigned char head[SGML_UPDATE_HEAD] = {};
    memcpy(head, "#SGML UPDATE", 12);
    snprintf((char*)head + 16, 64, "%s", sgml->bookName ? sgml->bookName : "");
    put32(head + 80, (uint32_t)oldRev);
    put32(head + 84, (uint32_t)newRev);
    put32(head + 88, (uint32_t)time(nullptr));
    if (pwrite(SAVEDOORdescriptor(sgml->update), head, sizeof head, 0) != (ssize_t)sizeof head) {
        // The flag makes closeUpdateFile abandon the file instead of giving it its name.
        sgml->updateFailed = true;
        ERRraise(sgml->err, SGM_ERR_UPDATE_NOT_WRITTEN, "update header");
    }
}

// The record's place is the old identifier and its content the new node number: identifier 3 lies
// 12 bytes after the header's end. Records can thus be written in any order. Identifier 0 and
// those above SGML_UPDATE_ID_MAX get no record.
static void writeUpdateRecord(_Sgml* sgml, uint32_t id, unsigned node)
{
    if (id == 0 || id > SGML_UPDATE_ID_MAX)
        return;
    unsigned char record[4];
    put32(record, node);
    if (pwrite(SAVEDOORdescriptor(sgml->update), record, 4, SGML_UPDATE_HEAD + 4 * (off_t)id) !=
        4) {
        sgml->updateFailed = true;
        ERRraise(sgml->err, SGM_ERR_UPDATE_NOT_WRITTEN, "update record");
    }
}

// The records take the file's name only when all were written.
static void closeUpdateFile(_Sgml* sgml)
{
    if (!sgml->update)
        return;
    char why[SAVEDOOR_WHY_MAX];
    if (sgml->updateFailed)
        SAVEDOORabandon(sgml->update);
    else if (SAVEDOORcommit(sgml->update, why, sizeof why) != 0)
        ERRraise(sgml->err, SGM_ERR_UPDATE_NOT_WRITTEN, why);
    // Clearing the pointer turns a second call into a no-op, so SGMLparse can call this after any
    // load.
    sgml->update = nullptr;
    sgml->updateFailed = false;
}

// For rev=4 the instruction is rewritten as rev=5 and the records go to r4r5 in the save
// directory. Without a rev attribute the old revision is taken as 0.
static void startRevision(_Sgml* sgml, const char* attrs)
{
    char value[32] = "0";
    UTILgetAttr(attrs, "rev", value, sizeof value, strXtab_lower);
    int oldRev = atoi(value), newRev = oldRev + 1;
    snprintf(sgml->revisionPI, sizeof sgml->revisionPI, "rev=%d", newRev);
    TOKwritePI(sgml->tok, sgml->revisionPI);
    char path[4096];
    snprintf(path, sizeof path, "%s%cr%dr%d", sgml->saveDir, '/', oldRev, newRev);
    // A document may hold more than one revision instruction; the file of the earlier one is
    // finished before another is opened.
    closeUpdateFile(sgml);
    char why[SAVEDOOR_WHY_MAX];
    sgml->update = SAVEDOORopen(path, SAVEDOOR_DOCUMENT, why, sizeof why);
    // If the file cannot be opened the load goes on without records, since startTag writes them
    // only while update is set.
    if (!sgml->update)
        ERRraise(sgml->err, SGM_ERR_UPDATE_NOT_WRITTEN, why);
    if (sgml->infoProc)
        sgml->infoProc(sgml->userData, newRev);
    if (sgml->update)
        writeUpdateHeader(sgml, oldRev, newRev);
}

// The DTD.

static void readDtd(_Sgml* sgml)
{
    // Places are tried in order: the resolver by public identifier, a file beside the document,
    // the document type resolver, and last a path derived from the names. If no file results, the
    // internal subset may still suffice; otherwise the reason is kept for the SGMLmissingEntity,
    // SGMLunresolvedDtd and SGMLdoctypeWithoutDtd queries.
    char doctype[256] = "", publicId[256] = "", systemId[256] = "", path[4096] = "";
    UTILgetAttr(sgml->doctypeAttrs, "doctype", doctype, sizeof doctype, strXtab_lower);
    UTILgetAttr(sgml->doctypeAttrs, "publicid", publicId, sizeof publicId, strXtab_lower);
    UTILgetAttr(sgml->doctypeAttrs, "systemid", systemId, sizeof systemId, strXtab_lower);
    int found = sgml->resolver && publicId[0] &&
                sgml->resolver(sgml->resolverData, systemId, publicId, path, sizeof path);
    // A relative system identifier names a file beside the document.
    if (!found && systemId[0] && systemId[0] != '/' && !sgml->sourceDir.empty()) {
        snprintf(path, sizeof path, "%s/%s", sgml->sourceDir.c_str(), systemId);
        found = OSfile(path) == 1;
    }
    if (!found && !publicId[0] && !systemId[0] && sgml->doctypeResolver)
        found = sgml->doctypeResolver(sgml->doctypeData, doctype, path, sizeof path);
    if (!found)
        UTILderiveDtdFile(sgml->dataDir, sgml->libDir, sgml->bookName, systemId, publicId, doctype,
                          path);
    // A path from any of the sources is tested again here, so a resolver that names a file that is
    // not there counts as a miss.
    if (path[0] && OSfile(path) == 1 &&
        TOK_ENTdefine(sgml->tok, "#DTD", nullptr, nullptr, path, 37, 83)) {
        TOK_ENTopen(sgml->tok, "#DTD", 83, nullptr, 1);
        // With the document type's declarations read, an element or attribute none declares
        // is an error (told once for each name).
        TOKsetOption(sgml->tok, 48, 1);
        return;
    }
    // A DTD that lies wholly in the internal subset has declared the document element already.
    char element[256];
    // Upper-cased in a copy, so that doctype keeps its original spelling for the messages below.
    snprintf(element, sizeof element, "%s", doctype);
    strxlate(strXtab_upper, element);
    // A result of 0 or more is taken to mean that the element is declared.
    if (TOKinqEndOmissible(sgml->tok, element) >= 0) {
        TOKsetOption(sgml->tok, 48, 1);
        return;
    }
    // One reason is recorded, the most specific first: a document with both identifiers is
    // reported by its system identifier.
    if (systemId[0]) {
        sgml->missingDtd = systemId;
    } else if (publicId[0]) {
        sgml->unresolvedDtd = publicId;
    } else {
        sgml->noDtdForDoctype = true;
        sgml->doctypeWithoutDtd = doctype;
    }
    ERRraise(sgml->err, SGM_ERR_NO_DTD, sgml->bookName ? sgml->bookName : "", publicId, doctype);
}

// The load.

namespace {
// Shared by load() and its helpers and refilled by each token, so anything needed later must be
// copied out first. idBuffer holds the identifier read with the token, idText the one handed to
// the tokenizer.
struct LoadBuffers {
    char keyword[SGML_TEXT_MAX], text[SGML_TEXT_MAX], attrs[SGML_ATTR_MAX + 1];
    char idBuffer[SGML_TEXT_MAX], idText[64];
};
} // namespace

// The identifier only goes into the copy of the source, made with a save directory.
static void renewId(_Sgml* sgml, LoadBuffers* b)
{
    // Formats nextNode as it stands, so it is called after the current node has taken its number.
    if (sgml->saveDir)
        snprintf(b->idText, sizeof b->idText, "%s", UTILulongTo64(sgml->nextNode));
}

// Only reports; load() carries on with the next token.
static void reportTokenError(_Sgml* sgml)
{
    char entity[256] = "";
    int line = 0;
    TOK_ENTinqLoc(sgml->tok, entity, nullptr, &line);
    ERRraise(sgml->err, SGM_ERR_SGML_ERROR, entity, line);
}

static int knownTag(_Sgml* sgml, const char* shortName)
{
    return !sgml->knownTags || STRPOOLfind(sgml->knownTags, shortName) != nullptr;
}

// A start tag: its node, its attributes, its level, and what its control or known-tag
// status asks for. 0 when the load must stop.
static int startTag(_Sgml* sgml, int type, LoadBuffers* b, int offset, int* skip)
{
    // Must come before nextNode is advanced, since the record holds the number this element is
    // about to get.
    if (sgml->update)
        writeUpdateRecord(sgml, UTIL64ToUlong(b->idBuffer), sgml->nextNode);
    unsigned node = sgml->nextNode++;
    char shortName[SGML_TEXT_MAX];
    shortTag(b->text, shortName);
    int kind = type == TOKEN_EMPTY ? SGML_NODE_EMPTY : SGML_NODE_ELEMENT;
    if (!_SGMLaddChild(sgml, node, b->text, kind, shortName)) {
        ERRraise(sgml->err, SGM_ERR_ELEMENT_REFUSED, shortName);
        return 0;
    }
    // An element without attributes makes no attribute call.
    if (b->attrs[0] && !_SGMLaddAttrs(sgml, node, b->attrs)) {
        ERRraise(sgml->err, SGM_ERR_ATTRIBUTES_REFUSED);
        return 0;
    }
    // Opened even for an empty element, so that output from its control is reported as its
    // content.
    _SGMLopenLevel(sgml, node, shortName);
    renewId(sgml, b);
    if (sgml->controls && STRPOOLfind(sgml->controls, shortName)) {
        if (_SGMLprocessControl(sgml, sgml->tok, offset, shortName, b->attrs) != 1) {
            char entity[256] = "";
            int line = 0;
            TOK_ENTinqLoc(sgml->tok, entity, nullptr, &line);
            // A failed control is reported but does not stop the load.
            ERRraise(sgml->err, SGM_ERR_CONTROL_FAILED, entity, line);
        }
        // A controlled element's level is closed here and not by endTag.
        _SGMLcloseLevel(sgml);
    } else if (type == TOKEN_START && !knownTag(sgml, shortName)) {
        // While skip is above 0, load() drops character data; elements inside still become nodes.
        // The level stays open until the end tag. An unknown empty element is not counted, as it
        // has no content to drop.
        ERRraise(sgml->err, SGM_ERR_ELEMENT_UNKNOWN, shortName);
        (*skip)++;
    } else if (type == TOKEN_EMPTY) {
        _SGMLcloseLevel(sgml);
    }
    return 1;
}

static int endTag(_Sgml* sgml, LoadBuffers* b, int* skip)
{
    // Only the end of an unknown element lowers the count. In an unknown X that contains a known
    // P, the end of P leaves skip at 1 and the end of X brings it to 0.
    if (*skip > 0) {
        char shortName[SGML_TEXT_MAX];
        shortTag(b->text, shortName);
        if (!knownTag(sgml, shortName))
            (*skip)--;
    }
    // The bottom level belongs to the root and is not closed by an end tag. A surplus end tag is
    // ignored when the root is 0 or 1 and stops the load for a higher root.
    if (sgml->levels.size() <= 1)
        return sgml->root <= 1;
    unsigned closed = sgml->levels.back().parent;
    _SGMLcloseLevel(sgml);
    return !(closed > 1 && sgml->levels.empty());
}

// Character data waits until the next token: when the document ends right after it, its
// last record end stands before the end tags that the end of the document implies, and is
// dropped as it would be before end tags written out.
namespace {
// node 0 means nothing is waiting. The number and offset are taken when the text begins, so
// numbers follow document order although the text is reported later.
struct PendingText {
    unsigned node = 0;
    int offset = 0;
    std::string prefix, text;
};
} // namespace

static void flushText(_Sgml* sgml, PendingText* p, bool atEnd)
{
    if (!p->node)
        return;
    // One record end is dropped, not all: "end\n" becomes "end", and "\n\n" keeps its first.
    if (atEnd && !p->text.empty() && p->text.back() == '\n')
        p->text.pop_back();
    // Text that was nothing but the dropped record end is not reported, though its node number has
    // been used. A refusal is reported and the load goes on.
    if (!p->text.empty() || !p->prefix.empty()) {
        if (!_SGMLaddText(sgml, p->node, p->prefix.c_str(), p->text.c_str(), (int)p->text.size(),
                          "#CDATA", p->offset))
            ERRraise(sgml->err, SGM_ERR_TEXT_REFUSED, p->text.c_str());
    }
    p->node = 0;
}

// Appends text to the string of `used` characters in a buffer of size bytes, as much as fits;
// the string's new length. Every reference to an SDATA entity comes through here twice.
static size_t appendBounded(char* buffer, size_t used, size_t size, const char* text)
{
    // Needs used to be below size, or the subtraction wraps. With size 8 and 5 characters used,
    // "abcd" adds "ab" and returns 7; the last byte is kept for the zero.
    size_t n = strlen(text);
    if (n > size - 1 - used)
        n = size - 1 - used;
    memcpy(buffer + used, text, n);
    buffer[used + n] = 0;
    return used + n;
}

// The mode set by earlier tokens decides what the data is. Returns 0 only when the node or
// attributes of an SDATA entity are refused; data in any mode without a case here is dropped.
static int data(_Sgml* sgml, SgmlMode mode, LoadBuffers* b, int offset, const char* sdataName,
                PendingText* pending)
{
    switch (mode) {
    case SGML_MODE_DATA: {
        // An empty data token carries nothing; giving it a node would leave an empty text.
        if (!b->text[0] && !b->keyword[0])
            return 1;
        // Data after a comment, a processing instruction or a marked section's edge goes on
        // the same text: the words they stand inside stay whole.
        if (pending->node && pending->prefix == b->keyword) {
            // The words "para" and "graph" with a comment between them become one node,
            // "paragraph", under the number and offset of "para".
            pending->text += b->text;
            return 1;
        }
        flushText(sgml, pending, false);
        pending->node = sgml->nextNode++;
        pending->offset = offset;
        pending->prefix = b->keyword;
        pending->text = b->text;
        renewId(sgml, b);
        return 1;
    }
    case SGML_MODE_PI:
        // Without a save directory there is no revision to start, so the instruction has no
        // effect.
        if (sgml->saveDir)
            startRevision(sgml, b->text);
        return 1;
    case SGML_MODE_SDATA: {
        unsigned node = sgml->nextNode++;
        char attrs[SGML_ATTR_MAX + 1];
        // The entity's name is put in front of its own attributes: alpha with the text TeX='x'
        // gives name='alpha' TeX='x'. What does not fit is cut.
        size_t n = appendBounded(attrs, 0, sizeof attrs, "name='");
        n = appendBounded(attrs, n, sizeof attrs, sdataName);
        n = appendBounded(attrs, n, sizeof attrs, "' ");
        appendBounded(attrs, n, sizeof attrs, b->text);
        // A local array, because _SGMLaddChild takes a name that may be written to. The node gets
        // no level, so what follows is its sibling.
        char name[] = "#SDATA";
        if (!_SGMLaddChild(sgml, node, name, SGML_NODE_SDATA)) {
            ERRraise(sgml->err, SGM_ERR_ELEMENT_REFUSED, "#SDATA");
            return 0;
        }
        if (!_SGMLaddAttrs(sgml, node, attrs)) {
            ERRraise(sgml->err, SGM_ERR_ATTRIBUTES_REFUSED);
            return 0;
        }
        return 1;
    }
    default:
        return 1;
    }
}

// Whether the token leaves the text before it open for the data after it: markup that stands
// for nothing in the text (comments, processing instructions, marked sections' edges), and
// data itself where it is text or the inside of such markup.
static bool withinText(int type, SgmlMode mode)
{
    switch (type) {
    case TOKEN_DATA:
        // Data of an SDATA entity or an engine instruction is not part of the text, so what is
        // waiting gets reported before it.
        return mode == SGML_MODE_DATA || mode == SGML_MODE_IGNORE;
    case TOKEN_COMDCL:
    case TOKEN_COMMENT:
    case TOKEN_COMDCL_END:
    case TOKEN_MDC:
    case TOKEN_PI:
    case TOKEN_PI_END:
    case TOKEN_MS_START:
    case TOKEN_MS_END:
    case TOKEN_NOTHING:
        return true;
    default:
        return false;
    }
}

// At the end of the document whatever is still open ends there (the tokenizer reports an
// element whose end tag may not be left out).
static void closeAll(_Sgml* sgml)
{
    // The root's own level stays, as it does in endTag.
    while (sgml->levels.size() > 1)
        _SGMLcloseLevel(sgml);
}

static int load(_Sgml* sgml, LoadBuffers* b)
{
    // Numbers, levels and counts start afresh, so nothing of an earlier load carries over. The
    // first node reported gets root + 1.
    sgml->levels.clear();
    sgml->parent = sgml->root;
    sgml->nextNode = sgml->root + 1;
    _SGMLopenLevel(sgml, sgml->root, "");
    sgml->counts.clear();
    // The callback hears 1 when a copy is saved and -1 when not; a revision instruction in the
    // document reports its own number later.
    int revision = sgml->saveDir ? 1 : -1;
    snprintf(sgml->revisionPI, sizeof sgml->revisionPI, "rev=%d", revision);
    if (sgml->infoProc)
        sgml->infoProc(sgml->userData, revision);
    renewId(sgml, b);
    SgmlMode mode = SGML_MODE_DATA;
    int skip = 0, offset = 0, type;
    char sdataName[SGML_TEXT_MAX] = "";
    PendingText pending;
    for (;;) {
        if (sgml->flags & SGML_ABORT)
            return 0;
        // Cleared so that a start tag without an identifier cannot be recorded under the one
        // before it.
        b->idBuffer[0] = 0;
        type = TOKnextWithPI(sgml->tok, b->keyword, b->text, b->attrs, b->idBuffer, b->idText,
                             &offset);
        if (type == TOKEN_EOD)
            break;
        // Runs before the switch, while mode is still that of the preceding tokens. Waiting text
        // must be reported before a tag changes the level, or it would land under the wrong
        // parent.
        if (!withinText(type, mode))
            flushText(sgml, &pending, false);
        switch (type) {
        case TOKEN_START:
        case TOKEN_EMPTY:
            mode = SGML_MODE_DATA;
            if (!startTag(sgml, type, b, offset, &skip))
                return 0;
            break;
        case TOKEN_END:
            if (!endTag(sgml, b, &skip))
                return 0;
            break;
        case TOKEN_DATA:
            if (skip == 0 && !data(sgml, mode, b, offset, sdataName, &pending))
                return 0;
            break;
        case TOKEN_ERROR:
            reportTokenError(sgml);
            break;
        case TOKEN_DOCTYPE:
            _SGMLaddAttrs(sgml, sgml->root, b->attrs);
            // Pooled because the next token overwrites b->attrs; readDtd reads the string once the
            // prolog has ended.
            sgml->doctypeAttrs = STRPOOLadd(sgml->strings, b->attrs, nullptr);
            break;
        case TOKEN_PROLOG_END:
            // Done at the end of the prolog, when declarations in the internal subset have been
            // read and readDtd can ask about them.
            readDtd(sgml);
            break;
        case TOKEN_COMDCL:
        case TOKEN_PI:
        case TOKEN_NDATA:
            mode = SGML_MODE_IGNORE;
            break;
        case TOKEN_COMDCL_END:
        case TOKEN_MDC:
        case TOKEN_PI_END:
        case TOKEN_NDATA_END:
        case TOKEN_SDATA_END:
            mode = SGML_MODE_DATA;
            break;
        case TOKEN_ENGINE_PI:
            mode = SGML_MODE_PI;
            break;
        case TOKEN_SDATA:
            // The data token that follows overwrites b->text, so the entity's name is kept aside
            // until data() joins the two.
            appendBounded(sdataName, 0, sizeof sdataName, b->text);
            mode = SGML_MODE_SDATA;
            break;
        default:
            break;
        }
    }
    // Text first, then the levels: closing them earlier would report the last text under the root.
    flushText(sgml, &pending, true);
    closeAll(sgml);
    return 1;
}

int SGMLparse(_Sgml* sgml)
{
    if (!sgml || !sgml->tok)
        return 0;
    if (sgml->saveDir)
        TOKsetSaveDir(sgml->tok, sgml->saveDir, sgml->revisionPI);
    char path[4096];
    sourcePath(sgml, path, sizeof path);
    if (!TOKopenDocument(sgml->tok, path))
        return 0;
    TOKsetExpand(sgml->tok, 41, 1);
    // The buffers are large, so they are put on the heap; a failed allocation gives null and
    // counts as a failed load.
    LoadBuffers* buffers = new (std::nothrow) LoadBuffers;
    int ok = buffers && load(sgml, buffers);
    delete buffers;
    // This and the equation report also run after a failed load, so no update file stays open and
    // the count of equations left out starts again from 0.
    closeUpdateFile(sgml);
    _SGMLreportEquationsLeftOut(sgml);
    if (!ok)
        return 0;
    TOKcloseDocument(sgml->tok);
    return 1;
}
