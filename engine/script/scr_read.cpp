// The reader and reducer: one pass over the script that pushes tokens on a stack and replaces
// each closed call by its function's result, innermost first.
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/script/scrpriv.h"

namespace {

// Reads a script once from left to right, collecting characters into tokens on a stack. An opening
// parenthesis turns the pending token into a function with a mark above it; a comma or closing
// parenthesis joins all above the latest mark into one argument. The closing one then runs the
// function and puts its result on the stack as data, where an enclosing call picks it up.
// SCRIPTeval strings together what is left at the end.
enum { KIND_FUNCTION = 'F', KIND_MARK = 'P', KIND_DATA = 'D' };
enum { TOKEN_MAX = SCRIPT_RESULT_SIZE - 1 };

struct Token {
    std::string text;
    char kind;
};

// One evaluation's state. The stack lives here rather than in the interpreter so that a
// function which evaluates again on the same interpreter cannot pull the ground from under
// the call that is running.
struct Reader {
    _Script* script;
    std::vector<Token> stack;
    std::string token;
    // Set once the pending token holds text that cannot belong to a function name, such as quoted
    // or escaped text; the next name character outside quotes then starts a new token.
    bool plain = false;
    int depth = 0;

    void trace(int level, const char* label, const std::string& text) const
    {
        if (script->traceLevel >= level)
            OSfprintfnl(stderr, "%-10s  '%s'", label, text.c_str());
    }

    // Pushes the pending token even when it is empty. The mark after a function relies on this, as
    // the first push has just cleared the token.
    void push(char kind)
    {
        if (kind == KIND_DATA)
            trace(3, "Token", token);
        if (kind == KIND_FUNCTION)
            trace(3, "FuncStart", token);
        stack.push_back({token, kind});
        token.clear();
        plain = false;
    }

    void pushIfAny()
    {
        if (!token.empty())
            push(KIND_DATA);
    }

    void gather();
    bool reduce();
    void call(Token& name, int n, char** argv, char* result);
    void read(const char* text);
};

// Replaces the latest mark and the data above it by a single argument. With nothing above the mark
// the argument is an empty text, so NAME() reaches its function with n = 1.
void Reader::gather()
{
    size_t i = stack.size();
    for (; i > 0 && stack[i - 1].kind != KIND_MARK; i--) {
        if (stack[i - 1].kind == KIND_FUNCTION) {
            ERRraise(nullptr, SCR_ERR_NAME, stack[i - 1].text.c_str());
            return;
        }
    }
    if (i == 0)
        return;
    size_t mark = i - 1;
    std::string joined;
    // The joined text is cut at TOKEN_MAX, so it still fits a result buffer with its terminator.
    for (size_t k = mark + 1; k < stack.size() && joined.size() < TOKEN_MAX; k++)
        joined.append(stack[k].text, 0, TOKEN_MAX - joined.size());
    stack.resize(mark);
    trace(2, "  Argument", joined);
    stack.push_back({joined, KIND_DATA});
}

// The upper-case name without trailing white space (its first character always stays).
static std::string upperName(const std::string& text)
{
    std::string name(text);
    for (char& c : name)
        c = strXtab_upper[(unsigned char)c];
    size_t keep = name.size();
    while (keep > 1 && strchr(" \t\n\v\f\r", name[keep - 1]))
        keep--;
    name.resize(keep);
    return name;
}

void Reader::call(Token& name, int n, char** argv, char* result)
{
    // Once the work limit is passed, calls give the empty text that reduce has put in result.
    if (++_scriptWork > SCR_WORK_MAX)
        return;
    // A name longer than any registered one cannot be known: it echoes like any unknown call.
    void* proc = name.text.size() < SCRIPT_NAME_MAX
                     ? STRPOOLfind(script->functionTable, name.text.c_str())
                     : nullptr;
    if (!proc) {
        script->currentName = nullptr;
        scriptDefault(result, SCRIPT_RESULT_SIZE, n, argv);
        return;
    }
    strcpy(script->currentNameBuffer, name.text.c_str());
    script->currentName = script->currentNameBuffer;
    // A host callback takes the place of the direct call, but only for names found in the function
    // table; other names are echoed before this point.
    if (script->evalCallback)
        script->evalCallback(script->evalCallbackData, script->currentNameBuffer, n, argv, result,
                             SCRIPT_RESULT_SIZE);
    else
        ((ScriptFunctionProc)proc)(result, SCRIPT_RESULT_SIZE, n, argv);
    result[SCRIPT_RESULT_SIZE - 1] = 0;
}

// Runs the topmost function on the stack with everything above it as arguments, and returns false
// when no function is left. For F(a,b) the stack holds F, a and b at this point, so n is 2 and a
// single data token replaces all three.
bool Reader::reduce()
{
    size_t at = stack.size();
    while (at > 0 && stack[at - 1].kind != KIND_FUNCTION)
        at--;
    if (at == 0)
        return false;
    // This reference points into the stack, so it must not be used after the resize below.
    Token& name = stack[at - 1];
    name.text = upperName(name.text);
    trace(1, "Reducing", name.text);

    // Functions get copies of the arguments: their vector is writable, and a host function may
    // change the texts in place.
    int n = (int)(stack.size() - at);
    std::vector<std::string> args;
    args.reserve(n + 1);
    args.push_back(name.text);
    for (size_t k = at; k < stack.size(); k++) {
        args.push_back(stack[k].text);
        trace(2, "  Argument", stack[k].text);
    }
    // At least four slots, with null in the unused ones, so argv[1] to argv[3] exist even in a
    // short call.
    std::vector<char*> argv(n + 1 < 4 ? 4 : n + 1, nullptr);
    // The pointers are taken only when args is complete, because adding strings could move the
    // earlier ones.
    for (int k = 0; k <= n; k++)
        argv[k] = &args[k][0];

    char result[SCRIPT_RESULT_SIZE];
    result[0] = 0;
    call(name, n, argv.data(), result);
    stack.resize(at - 1);
    trace(1, "Result", result);
    // The result is data and is not read again as script, whatever parentheses it contains.
    stack.push_back({result, KIND_DATA});
    return true;
}

void Reader::read(const char* text)
{
    const char* names = script->charClass;
    bool escape = false, quote = false;
    int position = 0;
    for (const char* p = text; *p; p++, position++) {
        char c = *p;
        // A full token is pushed and a new one begun, so long text outside calls is kept in
        // pieces.
        if (token.size() >= TOKEN_MAX)
            push(KIND_DATA);
        if (escape) {
            escape = false;
            token += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
            // Escaped characters count as text. Inside quotes a backslash is an ordinary
            // character, because the escape begins only in a branch after the quote test.
            plain = true;
        } else if (quote) {
            if (c == '\'') {
                quote = false;
                plain = true;
            } else {
                token += c;
            }
        } else if (c == '$' || c == '&' || c == '@') {
            // These characters start a token of their own, so in x$(HOME) the x stays data and $
            // becomes the function's name.
            pushIfAny();
            token += c;
        } else if (c == '\'') {
            quote = true;
        } else if (c == '\\') {
            escape = true;
        } else if (c == '(') {
            push(KIND_FUNCTION);
            push(KIND_MARK);
            depth++;
        } else if (c == ')') {
            pushIfAny();
            gather();
            script->parsePosition = position;
            if (!reduce())
                ERRraise(nullptr, SCR_ERR_CLOSE);
            depth--;
        } else if (c == ',') {
            // Outside a call a comma is plain text; inside one it closes an argument and sets the
            // mark for the next.
            if (depth <= 0) {
                token += c;
                plain = true;
            } else {
                pushIfAny();
                gather();
                push(KIND_MARK);
            }
        } else if (names[(unsigned char)c] & 1) {
            // Separates a name from the text before it: if + is no name character but letters are,
            // +ADD(1,2) leaves + as data and calls ADD.
            if (plain && !token.empty())
                push(KIND_DATA);
            token += c;
        } else if (depth > 0 && token.empty() && strchr(" \t\n\v\f\r", c)) {
            // leading white space of an argument is dropped
        } else {
            token += c;
            plain = true;
        }
    }
    if (quote)
        ERRraise(nullptr, SCR_ERR_QUOTE);
    pushIfAny();
    script->parsePosition = position;
    // Functions still open at the end are run innermost first. Each round removes one function, so
    // the stack's size is enough as a limit.
    for (size_t tries = stack.size(); tries > 0; tries--) {
        if (!reduce())
            break;
        trace(1, "Reduced", "(unclosed functions)");
    }
}

} // namespace

// Writes a call back as text, NAME(a,b), shortened so that the closing parenthesis and the
// terminator fit. With size 8, FOO(ab,cd) becomes FOO(a): room is 8 - 3 - 4 = 1 character for the
// first argument, and the second is left out.
char* scriptDefault(char* result, int size, int n, char** argv)
{
    if (!result || size < 1)
        return result;
    result[0] = 0;
    if (size < 4)
        return result;
    std::string out(argv && argv[0] ? argv[0] : "", 0, size - 2);
    out += '(';
    for (int k = 1; k <= n; k++) {
        if ((int)out.size() >= size - 3)
            break;
        if (k > 1)
            out += ',';
        int room = size - 3 - (int)out.size();
        if (room > 0)
            out.append(argv[k] ? argv[k] : "", 0, room);
    }
    if ((int)out.size() > size - 2)
        out.resize(size - 2);
    out += ')';
    memcpy(result, out.c_str(), out.size() + 1);
    return result;
}

char* SCRIPTeval(_Script* script, char* result, int size, const char* text)
{
    if (!result || size < 1)
        return result;
    result[0] = 0;
    static_depend = SCRIPT_DEPEND_NONE;
    if (!script || !text)
        return result;
    script->parsePosition = 0;
    // Only an outermost evaluation resets the work count, so all evaluations nested in it share
    // one limit.
    if (_scriptNesting == 0)
        _scriptWork = 0;
    if (_scriptNesting >= SCR_NESTING_MAX || ++_scriptWork > SCR_WORK_MAX)
        return result;
    _scriptNesting++;
    Reader reader;
    reader.script = script;
    reader.read(text);
    _scriptNesting--;
    size_t length = 0;
    for (const Token& token : reader.stack) {
        size_t take = token.text.size();
        // Cuts the last piece so that at most size - 1 characters are copied and the terminator
        // has its place.
        if (length + take > (size_t)size - 1)
            take = size - 1 - length;
        memcpy(result + length, token.text.data(), take);
        length += take;
        if (length >= (size_t)size - 1)
            break;
    }
    result[length] = 0;
    return result;
}
