/* The keyword table of the query language: localised keyword texts from "query.txt", with
 * built-in texts for what the file lacks. Shared by every open index through a reference
 * count, so a changed file is read again once all indexes have been closed. */
#include "engine/index/ind_qlang.h"

#include "engine/base/err.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"

#include <stdint.h>
#include <string.h>

namespace {

struct KeywordMessage {
    int message;
    const char* builtIn;
    int token;
};

/* In the order they are registered: a word in two messages keeps the later token. */
const KeywordMessage keywordMessages[] = {
    {1, "or", LUQS_OR},
    {2, "and", LUQS_AND},
    {3, "not", LUQS_NOT},
    {4, "with", LUQS_WITH},
    {5, "in inside", LUQS_IN},
    {7, "null", LUQS_NULL},
    {8, "within", LUQS_WITHIN},
    {9, "cont containing", LUQS_CONT},
    {11, "of", LUQS_OF},
    {12, "before", LUQS_BEFORE},
    {13, "after", LUQS_AFTER},
    {14, "words", LUQS_WORDS},
    {15, "directly", LUQS_DIRECTLY},
};

_Strpool* keywords;
int keywordReferences;

void addKeywords(const char* text, int token)
{
    char copy[257];
    strncpy(copy, text, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    char* save = nullptr;
    for (char* piece = strtok_r(copy, " ", &save); piece; piece = strtok_r(nullptr, " ", &save))
        STRPOOLadd(keywords, strxlate(strXtab_lower, piece), (void*)(intptr_t)token);
}

void loadKeywords(const char* dataDirectory)
{
    char path[PATH_BUFSIZE];
    const char* file = dataDirectory ? PATHsprintf(path, 54, dataDirectory) : nullptr;
    for (const KeywordMessage& k : keywordMessages) {
        char* text = nullptr;
        const char* found =
            file && *file ? ERRlookupMessage(nullptr, file, k.builtIn, k.message, &text) : nullptr;
        addKeywords(found ? found : k.builtIn, k.token);
    }
}

} // namespace

void _INDEX_LUQSinitKeywords(const char* dataDirectory, void*, void*)
{
    if (keywordReferences++ > 0 && keywords)
        return;
    keywords = STRPOOLnew(2);
    if (keywords)
        loadKeywords(dataDirectory);
}

void _INDEX_LUQScleanKeywords(void)
{
    if (keywordReferences <= 0)
        return;
    if (--keywordReferences == 0) {
        STRPOOLdestroy(keywords);
        keywords = nullptr;
    }
}

int _INDEX_LUQSkeyword(const char* word)
{
    if (!keywords || !word || strlen(word) > INDEX_QKEYWORD_MAX)
        return 0;
    return (int)(intptr_t)STRPOOLfind(keywords, word);
}
