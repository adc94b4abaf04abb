// Script evaluation against one or two books, with one cached interpreter per nesting level.
#include "engine/script/scr.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Runs a script for an element and writes the result to the caller's buffer, which is also the
// return value. An interpreter is a clone of the shared internal one when that exists, otherwise a
// new one with the standards added. The tree and variables come from the first book, the index
// from the second; QVMscriptEvaluate passes one book as both.
_Script* newInterpreter()
{
    if (_Script* shared = SCRIPTinqInternalId())
        return SCRIPTclone(shared);
    _Script* script = SCRIPTnew();
    if (script)
        SCRIPTaddStandards(script);
    return script;
}

} // namespace

char* QVMmultiBookScriptEvaluate(QvmBookId book, QvmBookId other, unsigned long element,
                                 const char* script, char* output, int length)
{
    if (!book || !output || length < 1)
        return nullptr;
    if (!other)
        other = book;
    _QvmContext* context = book->context;
    if (!context)
        return nullptr;
    // An evaluation started inside another must not reuse its interpreter. Level 1 takes slot 0,
    // and levels past QVM_SCRIPT_DEPTHS get a temporary one.
    int depth = ++context->scriptDepth;
    bool cached = depth <= QVM_SCRIPT_DEPTHS;
    _Script* interpreter = cached ? context->scriptInterps[depth - 1] : nullptr;
    if (!interpreter) {
        interpreter = newInterpreter();
        if (cached)
            context->scriptInterps[depth - 1] = interpreter;
    }
    // The interpreter's buffer length is 16 bits.
    unsigned short size = length > 0xFFFF ? 0xFFFF : (unsigned short)length;
    // Gives an empty result if no interpreter could be made.
    output[0] = '\0';
    if (interpreter)
        SCRIPTrecEvaluate(interpreter, book->tree, other->index, book->variables, element,
                          script ? script : "", output, size);
    if (!cached)
        SCRIPTdestroy(interpreter);
    context->scriptDepth--;
    return output;
}

char* QVMscriptEvaluate(QvmBookId book, unsigned long element, const char* script, char* output,
                        int length)
{
    return QVMmultiBookScriptEvaluate(book, book, element, script, output, length);
}
