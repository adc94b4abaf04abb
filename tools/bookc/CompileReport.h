// What a compile tells its user on standard error. The engine's reports pass as they come,
// except two kinds: progress (the index build's, and the converters' of controlled elements),
// shown as one line rewritten in place on a terminal and not at all otherwise, and the
// tokenizer's refusals of short-reference
// declarations, which matter only where the document's data holds a short reference: the
// tokenizer reports each such place, and one note then says what to do. The errors that pass
// are counted: a compile that met any has lost something.
#pragma once
#include <string>
#include "tools/bookc/ReportStream.h"

struct _Err;

class CompileReport {
public:
    // Receives the engine's reports until destroyed.
    explicit CompileReport(const std::string& book);
    ~CompileReport();
    CompileReport(const CompileReport&) = delete;
    CompileReport& operator=(const CompileReport&) = delete;

    int errors() const { return errorCount; }
    // Ends a progress line left on the terminal (and gives a note that waits).
    void endProgress();

private:
    static void receive(void* data, const char* package, const char* text, int number);
    void report(const char* package, const char* text, int number);
    bool pass(const char* text, int number);
    void progress(const char* activity, const char* text);
    bool shortReferenceDeclaration(const char* text, int number);
    void shortReferenceNote();

    std::string book;
    _Err* err;
    bool terminal;
    bool progressShown = false;
    bool shortReferencesTold = false;
    bool noteDue = false; // a short reference was reported; the note follows its context
    // The loader's line about the token the tokenizer just refused goes with the refusal.
    bool skipLoaderLine = false;
    ReportStream stream;
    int errorCount = 0;
};
