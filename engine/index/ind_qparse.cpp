/* The query parser's process-wide state: the arena that holds the tree of the last parse. */
#include "engine/index/ind_qbuild.h"

#include "engine/base/fal.h"

namespace {

// Made by the first parse and reused by later ones; a tree handed out lives here until the next
// parse or cleanup.
_Falloc* parseArena;
int lastConsumed;

} // namespace

LuqsNode* _INDEX_LUQSparse(const char*, const char* text, int* semanticFlags, int* elementResult)
{
    if (semanticFlags)
        *semanticFlags = 0;
    // Even a parse that then fails has cleared the tree of the one before.
    if (!parseArena)
        parseArena = FALLOCnew();
    else
        FALLOCclear(parseArena);
    if (!parseArena || !text)
        return nullptr;
    LuqsParse p {};
    p.arena = parseArena;
    int failed = luqsScanParse(&p, text);
    // Stored before the failure check, so a failed parse leaves its position behind.
    lastConsumed = p.consumed;
    if (semanticFlags)
        *semanticFlags = p.semanticFlags;
    if (failed || p.failed || !p.root)
        return nullptr;
    if (elementResult)
        *elementResult = p.root->resultKind == LUQS_ELEMENTS;
    return p.root;
}

void _INDEX_LUQScleanup(void)
{
    FALLOCdestroy(parseArena);
    parseArena = nullptr;
}

int _INDEX_LUQSinqErrorLocation(void)
{
    return lastConsumed;
}
