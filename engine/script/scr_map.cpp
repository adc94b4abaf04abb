// MAPCHAR, PICKCHAR, COUNTCHAR, MAPWORD, PICKWORD and COUNTWORD: run a script over every
// character or word of a text with the item bound to a variable.
#include <string.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/stp.h"
#include "engine/script/scrpriv.h"

namespace {

// Runs a script body once for each character or word of a text. _scriptMap binds m.item to the
// variable named by argv[2] and calls run, which puts each item into that buffer and calls step to
// evaluate the body. MAP joins the results, PICK joins the items whose result is true, and COUNT
// counts them. The variable is put back and the interpreter destroyed before the result is
// delivered.
enum Action { MAP, PICK, COUNT };

struct Mapping {
    Action action;
    bool words;
    _Script* script;
    const char* body;
    char item[SCRIPT_RESULT_SIZE];
    std::string out;
    int count = 0;
    // Space still offered to the body's result. It starts at size - 1 and must not exceed the work
    // buffer in step.
    int left;
    int size;

    // Evaluates the body for the item now bound; false once no space is left.
    bool step(size_t itemLength)
    {
        if (left < 1)
            return false;
        char work[SCRIPT_RESULT_SIZE];
        SCRIPTeval(script, work, left, body);
        if (action == MAP) {
            // out stays at or below size - 1 characters, so the unsigned difference cannot wrap.
            out.append(work, 0, size - 1 - out.size());
            left -= (int)strlen(work);
        } else if (_scriptIsTrue(work)) {
            if (action == PICK)
                out.append(item, 0, size - 1 - out.size());
            count++;
        }
        if (action == PICK && words)
            left -= (int)itemLength;
        return true;
    }

    void run(const char* text, const std::string& delimiters)
    {
        if (!words) {
            for (const char* p = text; *p; p++) {
                item[0] = *p;
                item[1] = 0;
                if (!step(1))
                    return;
            }
            return;
        }
        size_t i = 0, length = strlen(text);
        while (i < length) {
            while (i < length && delimiters.find(text[i]) != std::string::npos)
                i++;
            size_t start = i;
            while (i < length && delimiters.find(text[i]) == std::string::npos)
                i++;
            // Only delimiters at the end of the text lead here; a run of them between words is
            // skipped whole and gives no empty word.
            if (i == start)
                continue;
            // A word longer than item is cut, with one place kept for the terminator.
            size_t take = i - start < sizeof item - 1 ? i - start : sizeof item - 1;
            memcpy(item, text + start, take);
            item[take] = 0;
            if (!step(i - start))
                return;
        }
    }
};

} // namespace

char* _scriptMap(char* result, int size, int n, char** argv)
{
    result[0] = 0;
    _scriptCheckCount(argv, n, 3, 4);
    std::string name(argv[0]);
    Action action = !name.compare(0, 3, "MAP") ? MAP : !name.compare(0, 4, "PICK") ? PICK : COUNT;
    bool words = name.size() > 4 && !name.compare(name.size() - 4, 4, "WORD");
    bool chars = name.size() > 4 && !name.compare(name.size() - 4, 4, "CHAR");
    if (!words && !chars)
        return _scriptWrongName(result, size, argv, "");
    if (n < 3)
        return result;

    // Set only when this call made the pool, so that a pool the caller had is not destroyed at the
    // end.
    _Strpool* madePool = nullptr;
    if (!static_vars) {
        madePool = static_vars = STRPOOLnew(3);
        if (!madePool) {
            ERRraise(nullptr, ENGINE_ERR_MEMORY_EXHAUSTED, argv[0]);
            return result;
        }
    }
    Mapping m;
    m.action = action;
    m.words = words;
    m.script = _scriptNewStandard();
    m.body = argv[3];
    m.size = size;
    m.left = size - 1;
    m.item[0] = 0;
    if (m.script) {
        // A variable of the same name that the caller had is put back afterwards.
        _Strpool* pool = static_vars;
        // Read before the binding replaces it. m.item lives in this call's frame, so the pool must
        // let go of it before the return; a nested mapping with the same name gives the outer item
        // back this way.
        void* previous = STRPOOLfind(pool, argv[2]);
        STRPOOLadd(pool, argv[2], m.item);
        m.run(argv[1], n >= 4 ? std::string(argv[4], 0, 255) : std::string(SCR_DELIMITERS));
        if (previous)
            STRPOOLadd(pool, argv[2], previous);
        else
            STRPOOLdelete(pool, argv[2]);
        SCRIPTdestroy(m.script);
    }
    if (madePool) {
        STRPOOLdestroy(madePool);
        static_vars = nullptr;
    }
    if (action == COUNT)
        return _scriptPrintf(result, size, "%d", m.count);
    return _scriptPut(result, size, m.out.c_str());
}
