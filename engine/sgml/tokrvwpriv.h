// Module state of the command-line SGML checker, shared by its files only. The checker
// serves one run per process, so its state lives in one module-wide record.
#pragma once
#include <stdint.h>
#include "engine/base/err.h"
#include "engine/base/stp.h"
#include "engine/sgml/tok.h"

namespace tokrvw {

// The reader's buffers are as large as the tokenizer allows: real DTDs hold parameter literals
// and groups of several thousand characters.
enum {
    STRING_MAX = 256,
    KEYWORD_SIZE = 2048,
    TEXT_SIZE = 4096,
    ATTR_SIZE = 32767,
    ID_SIZE = 40,
    TYPE_COUNT = 35,
    INDENT_MAX = 100
};

struct Options {
    unsigned char flag[256];
    char document[STRING_MAX];
    char dtd[STRING_MAX];
    char outDir[STRING_MAX];
    char collection[STRING_MAX];
    char book[STRING_MAX];
    char empties[STRING_MAX];
    int32_t linewait, wait, reportevery;
};

struct Stats {
    int32_t types[TYPE_COUNT];
    long attrChars, dataChars, documentSize, attributes, depthSum, maxDepth;
    long start, end;
    _Strpool* elements;
    _Strpool* entities;
    _Strpool* attrNames;
};

struct State {
    Options options;
    Stats stats;
    int32_t theType;
    char aux[KEYWORD_SIZE], token[TEXT_SIZE], attrs[ATTR_SIZE];
    char jqr[ID_SIZE];
    char newJQRid[48];
    int32_t JQRid = -1; // the first id written is that of 0
    char myInitialPI[80];
    char entname[TEXT_SIZE];
    char indent[INDENT_MAX];
    int32_t seqNum, curDepth, lnum, loff, where;
    int32_t deepNesting;
    bool inPI;
    bool debugShown; // the -t line was printed
    _Tok* tok;
    // The document type declaration's identifiers, where the DTD is looked for.
    char doctype[STRING_MAX], publicId[STRING_MAX], systemId[STRING_MAX];
    bool dtdMissing; // a DTD was named or derived and could not be opened
    bool stopped; // the run ended before the end of the document
    // Error tokens of short-reference declarations: refused as such, they concern only data
    // that meets a short reference, which the tokenizer reports there.
    int32_t shortRefDeclarations;
    int outcome;
    TokEntityResolver resolver;
    TokDoctypeResolver doctypeResolver;
    void* resolverData;
};

extern State state;
extern TokPrintProc Print;
extern TokPrintProc Printnl;

inline bool flag(int c)
{
    return state.options.flag[(unsigned char)c] != 0;
}

// The catalogue text of a message (MARKVET_MSG_…); a catalogue line that converts other
// arguments than the built-in text gives way to it, so it can never read arguments that were
// not passed.
const char* message(int number);

// Takes the options into the run's state; false when one was not understood (said as it is met).
bool parseOptions(int argc, char** argv);
// The command line read ahead of the banner, silently: a quiet run prints no banner, times,
// checkpoints or summary line, only what is wrong (and the statistics when asked for); what
// is wrong with the command line comes before the banner.
struct CommandLineLook {
    bool quiet;
    bool understood;
};
CommandLineLook lookAtCommandLine(int argc, char** argv);
void usage(const char* program);
void deriveBookNames();
void initStats();
void destroyStats();
void countToken();
void printStats();
void printReport();
bool makeIndentLine(int kind);
void checkpoint();
void bumpJQRid();
const char* theTime();

} // namespace tokrvw
