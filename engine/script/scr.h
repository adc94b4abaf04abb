/* The script language of the book engine: a text in which calls NAME(argument, ...) stand is
 * turned into another text by replacing every call, innermost first, with what its function
 * returns. Functions work against an evaluation context (a book, a destination book, a
 * full-text index, an element and a pool of variables). One thread only: the context, the
 * dependency level and the shared interpreter with its result buffer are process-wide. */
#ifndef VORDIX_ENGINE_SCR_H
#define VORDIX_ENGINE_SCR_H
#pragma GCC visibility push(default)

struct _Et;
struct _Index;
typedef struct _Strpool _Strpool;
typedef struct _Script _Script;

/* Size of every result buffer the interpreter hands to a function. */
enum { SCRIPT_RESULT_SIZE = 1024, SCRIPT_NAME_MAX = 80 };

/* Dependency levels of an evaluation's result (SCRIPTlastDepend). */
enum {
    SCRIPT_DEPEND_NONE = 0, /* the script text alone */
    SCRIPT_DEPEND_TAG = 1, /* the element's type name */
    SCRIPT_DEPEND_WORLD = 2, /* time, environment, variables, files, random numbers */
    SCRIPT_DEPEND_ELEMENT = 3 /* the element's place, content, attributes, book or index */
};

/* A script function: writes a zero-terminated text of at most size - 1 characters into result
 * and returns it. argv[0] is the upper-case name, argv[1..n] the evaluated arguments, valid
 * during the call only; the vector has room for at least four entries. */
typedef char* (*ScriptFunctionProc)(char* result, int size, int n, char** argv);
/* Called in place of a known function's own procedure when installed. */
typedef char* (*ScriptEvalCallbackProc)(void* data, const char* name, int n, char** argv,
                                        char* result, int size);

/* ---- interpreters ---- */
/* A new interpreter with an empty function table; null when memory runs out. */
_Script* SCRIPTnew(void);
/* A new interpreter sharing the function table of the given one (reference counted). */
_Script* SCRIPTclone(_Script* script);
/* Drops one reference; the last frees the interpreter (and its table, or its parent's
 * reference). Null does nothing. */
void SCRIPTdestroy(_Script* script);
/* 1 when added under the upper-case name; 0 for null arguments, a name of SCRIPT_NAME_MAX or
 * more characters (2352) or a name already there (2353). */
int SCRIPTaddFunction(_Script* script, const char* name, ScriptFunctionProc proc);
int SCRIPTdeleteFunction(_Script* script, const char* name);
/* 1 when the name is in the table exactly as given. */
int SCRIPTisKnown(_Script* script, const char* name);
int SCRIPTtrace(_Script* script, int level);
/* The function being called (null once an unknown one echoed) and the position in the
 * script of the last reduction; -1 for a null interpreter. */
int SCRIPTinqParseState(_Script* script, const char** name);
/* Evaluates the script into result (at most size - 1 characters) and returns result. */
char* SCRIPTeval(_Script* script, char* result, int size, const char* text);
/* Registers the built-in functions; 1 when every name was added. */
int SCRIPTaddStandards(_Script* script);
/* The echo of an unknown call: NAME(argument,...). */
char* scriptDefault(char* result, int size, int n, char** argv);

/* ---- the evaluation context and the shared interpreter ---- */
/* Evaluate with the shared interpreter into a process-wide buffer that the next call
 * overwrites; the context is cleared afterwards. A text without "(" is returned as it is. */
char* SCRIPTevaluate(_Et* book, _Index* index, _Strpool* variables, unsigned long element,
                     const char* text);
char* SCRIPTevaluateWithDestET(_Et* book, _Et* destination, _Index* index, _Strpool* variables,
                               unsigned long element, const char* text);
/* Re-entrant forms: the caller's interpreter and buffer; the previous context (but the
 * destination book) is restored afterwards. */
char* SCRIPTrecEvaluate(_Script* script, _Et* book, _Index* index, _Strpool* variables,
                        unsigned long element, const char* text, char* result, unsigned short size);
char* SCRIPTrecEvaluateWithDestET(_Script* script, _Et* book, _Et* destination, _Index* index,
                                  _Strpool* variables, unsigned long element, const char* text,
                                  char* result, unsigned short size);
/* Sets the context for functions called outside an evaluation; no destination book. */
void SCRIPTsetInfo(_Et* book, _Index* index, unsigned long element, _Strpool* variables);
/* Any out argument may be null. */
void SCRIPTgetInfo(_Et** book, _Index** index, unsigned long* element, _Strpool** variables);
/* The shared interpreter, made with the built-in functions on first use. */
_Script* SCRIPTinqInternalId(void);
_Script* SCRIPTsetEvalCallback(ScriptEvalCallbackProc callback, void* data);
int SCRIPTevaluateTrace(int level);
/* The highest dependency level raised by the latest evaluation. */
int SCRIPTlastDepend(void);
/* Destroys the shared interpreter; the next use makes a new one. */
void _SCRIPTcleanup(void);

#pragma GCC visibility pop
#endif
