// The evaluation context, the shared interpreter and the entry points that set the context
// around an evaluation.
#include <string.h>
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

// The variables here are what script functions read while an evaluation runs. An entry point
// copies a text without a call straight to the result; otherwise it sets the context, runs
// SCRIPTeval and then clears or restores the context. The plain entry points use one lazily made
// interpreter and one static buffer, while the recursive ones take both from the caller and can
// therefore run inside another evaluation.
_Et* static_et = nullptr;
_Et* static_dest_et = nullptr;
_Index* static_idx = nullptr;
unsigned long static_eid = 0;
_Strpool* static_vars = nullptr;
int static_depend = 0;
int _scriptNesting = 0;
long _scriptWork = 0;

static _Script* static_script = nullptr;
static char _SCRIPTretbuffer[SCRIPT_RESULT_SIZE];

void _SCRIPTcleanup(void)
{
    SCRIPTdestroy(static_script);
    // Resetting the pointer lets _SCRIPTshared make a new interpreter and keeps a second clean-up
    // from freeing the old one again.
    static_script = nullptr;
}

// The clean-up table has a few slots only, so the procedure is registered once per process
// rather than each time the shared interpreter is made.
static _Script* _SCRIPTshared(void)
{
    static bool registered = false;
    if (static_script)
        return static_script;
    static_script = _scriptNewStandard();
    if (static_script && !registered) {
        OSregisterCleanupProc(_SCRIPTcleanup);
        registered = true;
    }
    return static_script;
}

_Script* SCRIPTinqInternalId(void)
{
    return _SCRIPTshared();
}

// The callback is stored in the interpreter itself, so it is lost with it in _SCRIPTcleanup and
// has to be installed again. Null is returned when no interpreter could be made.
_Script* SCRIPTsetEvalCallback(ScriptEvalCallbackProc callback, void* data)
{
    _Script* script = _SCRIPTshared();
    if (script) {
        script->evalCallback = callback;
        script->evalCallbackData = data;
    }
    return script;
}

int SCRIPTevaluateTrace(int level)
{
    return SCRIPTtrace(_SCRIPTshared(), level);
}

int SCRIPTlastDepend(void)
{
    return static_depend;
}

void SCRIPTsetInfo(_Et* book, _Index* index, unsigned long element, _Strpool* variables)
{
    static_et = book;
    // Clearing the destination keeps one from an earlier evaluation from being seen; callers that
    // have one must set it after this call.
    static_dest_et = nullptr;
    static_idx = index;
    static_eid = element;
    static_vars = variables;
}

void SCRIPTgetInfo(_Et** book, _Index** index, unsigned long* element, _Strpool** variables)
{
    if (book)
        *book = static_et;
    if (index)
        *index = static_idx;
    if (element)
        *element = static_eid;
    if (variables)
        *variables = static_vars;
}

// A text without a call is copied as it stands; 1 when that was done.
static int _SCRIPTcopyPlain(const char* text, char* result, int size)
{
    // Any opening parenthesis counts as a possible call. A null text is treated as empty.
    if (text && strchr(text, '('))
        return 0;
    _scriptPut(result, size, text ? text : "");
    static_depend = SCRIPT_DEPEND_NONE;
    return 1;
}

// Scripts speak of the element that holds the text, not of a text element inside it.
static unsigned long _SCRIPTcontainer(_Et* book, unsigned long element)
{
    // Without a book or an element there is nothing to look up, and the value passes through
    // unchanged.
    return book && element ? ETgetContainer(book, (EtElement)element) : element;
}

char* SCRIPTevaluateWithDestET(_Et* book, _Et* destination, _Index* index, _Strpool* variables,
                               unsigned long element, const char* text)
{
    _Script* script = _SCRIPTshared();
    // Plain text is served even when no interpreter could be made, and the context stays
    // untouched.
    if (_SCRIPTcopyPlain(text, _SCRIPTretbuffer, sizeof _SCRIPTretbuffer))
        return _SCRIPTretbuffer;
    _SCRIPTretbuffer[0] = 0;
    if (!script)
        return _SCRIPTretbuffer;
    SCRIPTsetInfo(book, index, _SCRIPTcontainer(book, element), variables);
    static_dest_et = destination;
    SCRIPTeval(script, _SCRIPTretbuffer, sizeof _SCRIPTretbuffer, text);
    // The book and the other pointers belong to the caller and may not outlive the call, so none
    // is kept. The dependency level stays for SCRIPTlastDepend.
    SCRIPTsetInfo(nullptr, nullptr, 0, nullptr);
    return _SCRIPTretbuffer;
}

char* SCRIPTevaluate(_Et* book, _Index* index, _Strpool* variables, unsigned long element,
                     const char* text)
{
    return SCRIPTevaluateWithDestET(book, nullptr, index, variables, element, text);
}

char* SCRIPTrecEvaluateWithDestET(_Script* script, _Et* book, _Et* destination, _Index* index,
                                  _Strpool* variables, unsigned long element, const char* text,
                                  char* result, unsigned short size)
{
    if (!result || size < 1)
        return result;
    // The result is emptied before the text is read, so the two must not share memory.
    result[0] = 0;
    if (!script)
        return result;
    if (_SCRIPTcopyPlain(text, result, size))
        return result;
    // A script function may evaluate another script: if element 12 is current and the inner call
    // is for element 7, the outer script finds 12 again afterwards.
    _Et* savedBook = static_et;
    _Index* savedIndex = static_idx;
    unsigned long savedElement = static_eid;
    _Strpool* savedVariables = static_vars;
    SCRIPTsetInfo(book, index, _SCRIPTcontainer(book, element), variables);
    static_dest_et = destination;
    SCRIPTeval(script, result, size, text);
    static_et = savedBook;
    static_idx = savedIndex;
    static_eid = savedElement;
    static_vars = savedVariables;
    return result;
}

char* SCRIPTrecEvaluate(_Script* script, _Et* book, _Index* index, _Strpool* variables,
                        unsigned long element, const char* text, char* result, unsigned short size)
{
    return SCRIPTrecEvaluateWithDestET(script, book, nullptr, index, variables, element, text,
                                       result, size);
}
