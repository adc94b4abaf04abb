#include "tools/bookc/CompileReport.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include "engine/base/err.h"

namespace {
// Message numbers of the index build's progress, of the tokenizer's refused declaration and
// of the loader's line after a refused token.
const int PROGRESS_FIRST = 382, PROGRESS_LAST = 389;
const int DECLARATION_REFUSED = 4507;
const int LOADER_TOKEN_ERROR = 4170;
const int SHORT_REFERENCES_NOT_READ = 2160;
const int ERROR_CLASS = 4000;

bool startsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}
} // namespace

CompileReport::CompileReport(const std::string& book)
    : book(book), err(ERRnew("bookc")), terminal(isatty(STDERR_FILENO) == 1)
{
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, receive, this);
}

CompileReport::~CompileReport()
{
    endProgress();
    ERRsetMessageCallback(nullptr, nullptr, nullptr);
    ERRrouteErrors(nullptr, stderr);
    ERRdestroy(err);
}

void CompileReport::endProgress()
{
    if (progressShown)
        fputs("\n", stderr);
    progressShown = false;
}

void CompileReport::receive(void* data, const char* package, const char* text, int number)
{
    static_cast<CompileReport*>(data)->report(package, text, number);
}

// A report comes as its line ("Label: text.") and then, maybe, its context (several lines,
// no final full stop) under the same number; a line break comes without a package.
void CompileReport::report(const char* package, const char* text, int number)
{
    if (!package)
        return;
    size_t length = strlen(text);
    bool context = contextMayFollow && number == lastNumber && length && text[length - 1] != '.';
    contextMayFollow = !context;
    lastNumber = number;
    if (context) {
        if (lastShown)
            fprintf(stderr, "%s.\n", text);
        return;
    }
    lastShown = pass(text, number);
    if (!lastShown)
        return;
    if (number >= ERROR_CLASS)
        errorCount++;
    endProgress();
    fprintf(stderr, "%s %s\n", package, text);
}

// Whether the report line is shown as it stands.
bool CompileReport::pass(const char* text, int number)
{
    if (number >= PROGRESS_FIRST && number <= PROGRESS_LAST) {
        progress(text);
        return false;
    }
    bool loaderLine = number == LOADER_TOKEN_ERROR && skipLoaderLine;
    skipLoaderLine = false;
    return !loaderLine && !shortReference(text, number);
}

void CompileReport::progress(const char* text)
{
    if (!terminal)
        return;
    const char* message = startsWith(text, ": ") ? text + 2 : text;
    fprintf(stderr, "\r\033[Kbookc: indexing %s: %s", book.c_str(), message);
    progressShown = true;
}

// The engine refuses short references; a document whose DTD declares them meets a dozen
// such declarations, and one sentence says what that means for the book.
bool CompileReport::shortReference(const char* text, int number)
{
    if (number != DECLARATION_REFUSED || (!strstr(text, "SHORTREF") && !strstr(text, "USEMAP")))
        return false;
    skipLoaderLine = true;
    if (!shortReferencesTold) {
        shortReferencesTold = true;
        endProgress();
        // Looked up rather than reported: this runs inside the report of the refusal.
        char* note = ERRlookup(err, SHORT_REFERENCES_NOT_READ, nullptr, nullptr);
        fprintf(stderr, "bookc Warning: %s.\n", note ? note : "short references are not read");
    }
    return true;
}
