// The SGML pull tokenizer: one handle reads one document (an entity tree that starts at one
// file) and hands its reader one token at a time until the end-of-document token.
#pragma once
#include <stdio.h>
#pragma GCC visibility push(default)

struct _Tok;
struct _TokEntity;
struct _Strpool;

// Token types returned by TOKnext; the reader's buffers hold what each type leaves there.
enum TokToken {
    TOKEN_START = 1,
    TOKEN_END = 2,
    TOKEN_EMPTY = 3,
    TOKEN_DATA = 4,
    TOKEN_ENTREF = 5,
    TOKEN_ERROR = 9,
    TOKEN_EOD = 10,
    TOKEN_PENTITY = 11,
    TOKEN_GENTITY = 12,
    TOKEN_ELEMENT = 13,
    TOKEN_ATTLIST = 14,
    TOKEN_NOTATION = 15,
    TOKEN_NOTHING = 16,
    TOKEN_COMDCL = 17,
    TOKEN_COMMENT = 18,
    TOKEN_COMDCL_END = 19,
    TOKEN_MS_START = 20,
    TOKEN_MS_END = 21,
    TOKEN_DOCTYPE = 22,
    TOKEN_MDC = 23,
    TOKEN_PROLOG_END = 24,
    TOKEN_PI = 25,
    TOKEN_PI_END = 26,
    TOKEN_ENGINE_PI = 27,
    TOKEN_ENGINE_PI_END = 28,
    TOKEN_NDATA = 29,
    TOKEN_NDATA_END = 30,
    TOKEN_SDATA = 31,
    TOKEN_SDATA_END = 32
};

// Handle, options and document.
_Tok* TOKnew(int nameMax, int textMax, int attrMax, int piMax);
void TOKdestroy(_Tok* tok);
// Option 9 (off at creation): character and entity references in attribute value literals,
// and character references in parameter literals, are replaced as ISO 8879 has it; a
// reference to an entity that is undefined or is no internal text stays as written.
// Option 10 (off at creation): an end tag of an element that is not open is passed over as
// TOKEN_NOTHING, without a report: for files whose elements never take end tags.
int TOKsetOption(_Tok* tok, int option, int value);
int TOKinqOption(_Tok* tok, int option);
int TOKsetExpand(_Tok* tok, int type, char flag);
int TOKsetSaveDir(_Tok* tok, const char* dir, const char* initialPI);
int TOKsetDocCodeset(_Tok* tok, const char* codeset);
int TOKsetOutputCodeset(_Tok* tok, const char* codeset);
int TOKsetPublicDir(_Tok* tok, const char* dataDir, const char* collectionDir,
                    const char* bookName);
int TOKopenDocument(_Tok* tok, const char* path);
// Why the last TOKopenDocument failed, in words ("it holds no markup, only NUL bytes from
// offset 0 and spaces"), for the line that says the document was not read; empty when it did
// not fail or the reason is not known.
const char* TOKopenFault(_Tok* tok);
int TOKcloseDocument(_Tok* tok);
int TOKsanity(_Tok* tok, const char* procedure);

// Tokens.
int TOKnext(_Tok* tok, char* keyword, char* text, char* attrs, int* offset);
int TOKnextWithPI(_Tok* tok, char* keyword, char* text, char* attrs, char* idBuffer,
                  const char* idToWrite, int* offset);
// The type's name in dst, a buffer of size bytes (cut to fit); null for a null dst.
char* TOKtype2Name(int type, char* dst, int size);
char* TOKtype2Descr(int type, char* dst, int size);

// Entities.
int TOK_ENTinqLoc(_Tok* tok, char* name, int* chars, int* line);
int TOK_ENTdefine(_Tok* tok, const char* name, const char* notation, const char* publicId,
                  const char* text, int type, int kind);
int TOK_ENTopen(_Tok* tok, const char* name, int kind, _TokEntity* known, char report);
int TOK_ENTclose(_Tok* tok);
int TOK_ENTcloseAll(_Tok* tok);
int TOK_ENTnew(_Tok* tok, const char* path);
int TOK_ENTdestroy(_Tok* tok);
int TOK_ENTinqLen(_Tok* tok);
int TOK_ENTinqTotalSize(_Tok* tok);
int TOK_ENTinqDepth(_Tok* tok);
char* TOK_ENTtype2Name(_Tok* tok, int code, char* dst);
char* TOK_ENTtype2Descr(_Tok* tok, int code, char* dst);
int TOK_ENTdump(_Tok* tok);
int TOK_ENTsanity(_Tok* tok);
int TOKwritePI(_Tok* tok, const char* text);

// Entity files: a reader may resolve system and public identifiers itself (an SGML catalogue,
// say); the resolver writes the file's path into `path` (at most size - 1 characters) and
// returns 1, or returns 0 to let the built-in search run.
typedef int (*TokEntityResolver)(void* data, const char* systemId, const char* publicId, char* path,
                                 int size);
int TOKsetEntityResolver(_Tok* tok, TokEntityResolver resolver, void* data);
// The folder that identifiers in the document entity are relative to, when the file read is
// a copy of a document kept elsewhere; null or "" for the folder of the file read.
int TOKsetDocumentBase(_Tok* tok, const char* dir);
// The first external entity whose file could not be read, and its system identifier; null
// when every one was read.
const char* TOKinqMissingEntity(_Tok* tok, const char** systemId);
// Unpacks the gzip-compressed file `path` into `out` (from where it stands); `folder` names
// where `out` lies, for the reports. The file is read through once without writing, so one
// that unpacks beyond the bound takes no space at all. A negative bound is the one every
// compressed entity has: TOKentityBound of `out`. 1 when unpacked whole; 0, reported on
// err, when too large, cut short, damaged or not written (6525 to 6528), with the reason alone
// in why (size bytes) when given, for the line that says what was not done.
int TOKunpackTo(struct _Err* err, const char* path, FILE* out, const char* folder, long long bound,
                char* why = nullptr, int size = 0);
// The bound every entity written to the file open at fd has: 2 GB (offsets are 32 bits wide),
// half the free space where the file lies, and the largest file the process may write.
long long TOKentityBound(int fd);

// Delimiters.
int TOKsetDelim(_Tok* tok, int code, const char* string);
const char* TOKinqDelim(_Tok* tok, int code);
// The delimiter's name in dst, a buffer of size bytes (cut to fit); null for a null dst.
char* TOKdelim2Name(int code, char* dst, int size);
char* TOKdelim2Descr(int code, char* dst, int size);

// The command-line checker: one run per process over a command line whose first argument is
// the program name; dataDir null takes the data directory from the configuration file.
// Always 0. Its lines go through the two print functions (OSprintf and OSprintfnl at load).
typedef int (*TokPrintProc)(const char* format, ...);
int TOKsgmlrvw(int argc, char** argv, const char* dataDir);
void TOKsetPrintCallbacks(TokPrintProc print, TokPrintProc printnl);
// What the checker's last run found, for a program's exit status: TOKSGMLRVW_CLEAN, _ERRORS
// (the tokenizer refused markup) or _UNREAD (no document, or no DTD where one was wanted).
enum { TOKSGMLRVW_CLEAN = 0, TOKSGMLRVW_ERRORS = 1, TOKSGMLRVW_UNREAD = 2 };
int TOKsgmlrvwOutcome(void);
// Lets the checker find a DTD and entities by public identifier, and the DTD of a document
// type declared without identifiers (an SGML catalogue); the doctype resolver writes the path
// and returns 1, or returns 0.
typedef int (*TokDoctypeResolver)(void* data, const char* doctype, char* path, int size);
void TOKsetSgmlrvwResolver(TokEntityResolver resolver, TokDoctypeResolver doctypeResolver,
                           void* data);

// Elements declared without a DTD.
int TOKaddEmpty(_Tok* tok, const char* name);
int TOKaddCdata(_Tok* tok, const char* name, char rcdata);
_Strpool* TOKinqElementList(_Tok* tok);
// Whether the declared element's end tag may be omitted: 1 or 0; -1 when it is not declared.
int TOKinqEndOmissible(_Tok* tok, const char* name);
#pragma GCC visibility pop
