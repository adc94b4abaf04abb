/* Inside the script interpreter: the interpreter record, the evaluation context, the
 * conventions every built-in function shares and the built-in procedures themselves. */
#ifndef VORDIX_ENGINE_SCRPRIV_H
#define VORDIX_ENGINE_SCRPRIV_H

#include "engine/script/scr.h"

struct _Et;

/* Evaluations nested deeper than this (EVAL and the mapping functions evaluating scripts that
 * build further evaluations) give the empty text instead of exhausting the stack. Mapping
 * functions nested in each other multiply their work; once an outermost evaluation has made
 * SCR_WORK_MAX calls and inner evaluations, the rest give the empty text, so every script
 * ends in bounded time. */
enum { SCR_NESTING_MAX = 64, SCR_WORK_MAX = 1000000 };
/* Room for an element's ID value as the locator functions read it. */
enum { SCR_ID_SIZE = 256 };

struct _Script {
    _Strpool* functionTable; /* upper-case name to ScriptFunctionProc; shared with clones */
    char charClass[256]; /* bit 1: name letters */
    ScriptEvalCallbackProc evalCallback;
    void* evalCallbackData;
    const char* currentName; /* points into currentNameBuffer while a known call runs */
    int traceLevel;
    int parsePosition;
    unsigned short referenceCount;
    _Script* parent;
    char currentNameBuffer[SCRIPT_NAME_MAX];
};

/* ---- the evaluation context (scr_context.cpp) ---- */
extern _Et* static_et;
extern _Et* static_dest_et;
extern _Index* static_idx;
extern unsigned long static_eid;
extern _Strpool* static_vars;
extern int static_depend;
/* How many SCRIPTeval calls are running inside each other, and the calls and evaluations
 * made since the outermost one began. */
extern int _scriptNesting;
extern long _scriptWork;

/* ---- conventions shared by the built-in functions (scr_conv.cpp) ---- */
/* Raises the dependency level of the running evaluation to level. */
void _scriptDepend(int level);
/* Reports 4355 when n lies outside low..high; 1 when inside. */
int _scriptCheckCount(char** argv, int n, int low, int high);
/* Every character a digit, "." or blank; the empty text counts. */
int _scriptIsNumeric(const char* text);
/* Not empty, not FALSE in any case, not a numeric zero. */
int _scriptIsTrue(const char* text);
const char* _scriptTruth(int value);
/* The element an argument names: the current element when it is missing or empty. */
unsigned long _scriptElementArg(int n, char** argv, int position);
/* Argument position of argv, or the empty text when the call has fewer arguments. */
const char* _scriptArgOr(int n, char** argv, int position, const char* fallback);
/* Bounded writes into a result buffer; each returns the buffer. */
char* _scriptPut(char* result, int size, const char* text);
char* _scriptPrintf(char* result, int size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
/* Appends text while the buffer has room; 0 when it was cut. */
int _scriptAppend(char* result, int size, const char* text);
/* 1 when argv[0] equals name. */
int _scriptIs(char** argv, const char* name);
/* Reports 2350 for argv[0] and writes fallback. */
char* _scriptWrongName(char* result, int size, char** argv, const char* fallback);
/* Leading white space skipped. */
const char* _scriptSkipBlanks(const char* text);
/* A new interpreter with the built-ins for a function that evaluates a script of its own. */
_Script* _scriptNewStandard(void);

/* ---- helpers behind the built-ins, each in its own file ---- */
/* STRIP(text, characters, mode) with missing arguments as empty texts (scr_strip.cpp). */
char* _scriptStrip(char* result, int size, int n, char** argv);
/* The default delimiters of the word and mapping functions. */
extern const char* const SCR_DELIMITERS;

/* Walks the hits of a full-text query in order, handing each hit's element to proc until it
 * answers nonzero; 1 when the query was made, 0 when it could not be (scr_query_index.cpp). */
typedef int (*ScriptHitProc)(void* data, unsigned long element);
int _scriptQueryHits(_Index* index, const char* text, ScriptHitProc proc, void* data);

/* ---- built-in procedures, by family ---- */
/* logic and control (scr_logic.cpp, scr_eval.cpp) */
char* _scriptULogical(char* result, int size, int n, char** argv);
char* _scriptBLogical(char* result, int size, int n, char** argv);
char* _scriptIf(char* result, int size, int n, char** argv);
char* _scriptSwitch(char* result, int size, int n, char** argv);
char* _scriptArg(char* result, int size, int n, char** argv);
char* _scriptEval(char* result, int size, int n, char** argv);
/* element tree (scr_tree.cpp, scr_relatives.cpp, scr_lists.cpp, scr_elementdata.cpp,
 * scr_nodetype.cpp, scr_cnum.cpp, scr_attr.cpp, scr_locator.cpp, scr_hytime.cpp) */
char* _scriptETfuncs(char* result, int size, int n, char** argv);
char* _scriptParent(char* result, int size, int n, char** argv);
char* _scriptETlist(char* result, int size, int n, char** argv);
char* _scriptETelementData(char* result, int size, int n, char** argv);
char* _scriptCNUM(char* result, int size, int n, char** argv);
char* _scriptGCNUM(char* result, int size, int n, char** argv);
char* _scriptNodeType(char* result, int size, int n, char** argv);
char* _scriptAttribute(char* result, int size, int n, char** argv);
char* _scriptAttributes(char* result, int size, int n, char** argv);
char* _scriptTEIgen(char* result, int size, int n, char** argv);
char* _scriptHyTimeGen(char* result, int size, int n, char** argv);
/* strings, words and mapping (scr_strings.cpp, scr_strip.cpp, scr_entify.cpp, scr_words.cpp,
 * scr_map.cpp) */
char* _scriptStrings(char* result, int size, int n, char** argv);
char* _scriptEntify(char* result, int size, int n, char** argv);
char* _scriptWords(char* result, int size, int n, char** argv);
char* _scriptMap(char* result, int size, int n, char** argv);
/* queries, files, environment, dates, numbers (scr_query.cpp, scr_files.cpp, scr_env.cpp,
 * scr_date.cpp, scr_format.cpp, scr_arith.cpp, scr_math.cpp, scr_points.cpp) */
char* _scriptQuery(char* result, int size, int n, char** argv);
char* _scriptQueryExact(char* result, int size, int n, char** argv);
char* _scriptFContents(char* result, int size, int n, char** argv);
char* _scriptReadFile(char* result, int size, int n, char** argv);
char* _scriptFile(char* result, int size, int n, char** argv);
char* _scriptVariable(char* result, int size, int n, char** argv);
char* _scriptPlatform(char* result, int size, int n, char** argv);
char* _scriptBookname(char* result, int size, int n, char** argv);
char* _scriptDirs(char* result, int size, int n, char** argv);
char* _scriptResolvePublicID(char* result, int size, int n, char** argv);
char* _scriptDate(char* result, int size, int n, char** argv);
char* _scriptFormat(char* result, int size, int n, char** argv);
char* _scriptAddFunc(char* result, int size, int n, char** argv);
char* _scriptSubFunc(char* result, int size, int n, char** argv);
char* _scriptMultFunc(char* result, int size, int n, char** argv);
char* _scriptDivFunc(char* result, int size, int n, char** argv);
char* _scriptModFunc(char* result, int size, int n, char** argv);
char* _scriptAvgFunc(char* result, int size, int n, char** argv);
char* _scriptMinFunc(char* result, int size, int n, char** argv);
char* _scriptMaxFunc(char* result, int size, int n, char** argv);
char* _scriptRandFunc(char* result, int size, int n, char** argv);
char* _scriptTopoints(char* result, int size, int n, char** argv);
char* _scriptMath(char* result, int size, int n, char** argv);
char* _scriptInterest(char* result, int size, int n, char** argv);

#endif
