#include "tools/bookc/CompileReport.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include "engine/base/err.h"

namespace {
// Message numbers of the index build's progress.
const int PROGRESS_FIRST = IND_ERR_FLUSH_WRITTEN, PROGRESS_LAST = IND_ERR_BUILD_ENDING;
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
    if (noteDue)
        shortReferenceNote();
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
    if (stream.isContext(text, number)) {
        if (stream.contextShown())
            fprintf(stderr, "%s.\n", text);
        return;
    }
    bool shown = pass(text, number);
    stream.decided(shown);
    if (!shown)
        return;
    if (number >= ERROR_CLASS)
        errorCount++;
    endProgress();
    // A report raised without a package handle bears the stand-in name "Error", which would
    // read "Error Warning": it is shown as this program's.
    fprintf(stderr, "%s %s\n", strcmp(package, "Error") == 0 ? "bookc" : package, text);
    noteDue |= number == TOK_ERR_SHORT_REFERENCE_MET && !shortReferencesTold;
}

// Whether the report line is shown as it stands.
bool CompileReport::pass(const char* text, int number)
{
    if (number >= PROGRESS_FIRST && number <= PROGRESS_LAST) {
        progress("indexing", text);
        return false;
    }
    if (number == SGM_ERR_RUNNING) {
        progress("converting", text);
        return false;
    }
    bool loaderLine = number == SGM_ERR_SGML_ERROR && skipLoaderLine;
    skipLoaderLine = false;
    return !loaderLine && !shortReferenceDeclaration(text, number);
}

void CompileReport::progress(const char* activity, const char* text)
{
    if (!terminal)
        return;
    const char* message = startsWith(text, ": ") ? text + 2 : text;
    fprintf(stderr, "\r\033[Kbookc: %s %s: %s", activity, book.c_str(), message);
    progressShown = true;
}

// The loader's line about the error token of a short-reference declaration goes with it.
bool CompileReport::shortReferenceDeclaration(const char* text, int number)
{
    if (!ReportStream::shortReferenceDeclaration(text, number))
        return false;
    skipLoaderLine = true;
    return true;
}

// After the first short reference met and its context, one sentence says what to do.
void CompileReport::shortReferenceNote()
{
    noteDue = false;
    shortReferencesTold = true;
    // Looked up rather than reported: this runs inside the report of the short reference.
    char* note = ERRlookup(err, BOOKC_ERR_SHORT_REFERENCES, nullptr, nullptr);
    fprintf(stderr, "bookc Warning: %s.\n", note ? note : "short references are not read");
}
