// The engine's message catalogues: an error catalogue (first part) and a message catalogue
// (second part) put in place of the shipped ones, then reports and lookups of numbers whose
// calls pass arguments of every kind. A catalogue text must never make a call's arguments
// misread, whatever its conversions.
#include "fuzz_support.h"

#include "engine/base/err.h"

namespace {

void reportAll()
{
    ERRraise(nullptr, ENGINE_ERR_FILE_UNREADABLE, "file");
    ERRraise(nullptr, ET_ERR_SUBDOCUMENT_UNOPENED, "sub", "book");
    ERRraise(nullptr, IND_ERR_FLUSH_WRITTEN, 3, 42L);
    ERRraise(nullptr, IND_ERR_MERGE_PROGRESS, 12.5, "words");
    ERRraise(nullptr, TOK_ERR_STATUS_CHARACTER, 'x', 120);
    ERRraise(nullptr, SCR_ERR_COUNT, "F", 1, 2, 3);
    ERRraise(nullptr, STYLES_ERR_NO_BOOK, (void*)nullptr, 7UL);
    ERRraise(nullptr, TOK_ERR_NO_TOKENIZER);
    ERRraise(nullptr, SGM_ERR_TEXT_REFUSED,
             "a text longer than sixty characters is cut by the format");
    // Calls by bare number find their built-in text in the table.
    ERRerrNum(nullptr, 2000, "file");
    ERRerrNum(nullptr, 4195, "sub", "book");
    ERRerrNum(nullptr, 2, "command", 9);
    char buffer[ERR_REPORT_MAX];
    snprintf(buffer, sizeof buffer, ERRlookup(nullptr, TOK_ERR_CONTEXT_LINE, nullptr, nullptr), 5L,
             "entity");
    snprintf(buffer, sizeof buffer, ERRmessage(nullptr, MARKVET_MSG_CHECKPOINT, nullptr, nullptr),
             1, 2, "entity");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 16384)
        return 0;
    std::vector<std::string> parts = fuzz::split(data, size, 2);
    std::string errors = fuzz::writeFile("errors.txt", parts[0]);
    std::string messages = fuzz::writeFile("msgs.txt", parts[1]);
    ERRrouteErrors(nullptr, nullptr);
    ERRsetLookupFile(nullptr, errors.c_str());
    ERRsetMessageFile(nullptr, messages.c_str());
    reportAll();
    return 0;
}
