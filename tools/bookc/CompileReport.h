// What a compile tells its user on standard error. The engine's reports pass as they come,
// except two kinds: the index build's progress, shown as one line rewritten in place on a
// terminal and not at all otherwise, and the tokenizer's refusals of short-reference
// declarations, told once in plain words instead of once per declaration. The errors that
// pass are counted: a compile that met any has lost something.
#pragma once
#include <string>

struct _Err;

class CompileReport {
public:
    // Receives the engine's reports until destroyed.
    explicit CompileReport(const std::string& book);
    ~CompileReport();
    CompileReport(const CompileReport&) = delete;
    CompileReport& operator=(const CompileReport&) = delete;

    int errors() const { return errorCount; }
    // Ends a progress line left on the terminal.
    void endProgress();

private:
    static void receive(void* data, const char* package, const char* text, int number);
    void report(const char* package, const char* text, int number);
    bool pass(const char* text, int number);
    void progress(const char* text);
    bool shortReference(const char* text, int number);

    std::string book;
    _Err* err;
    bool terminal;
    bool progressShown = false;
    bool shortReferencesTold = false;
    // The loader's line about the token the tokenizer just refused goes with the refusal.
    bool skipLoaderLine = false;
    // The last report line: its number, whether it was shown, and whether its context may
    // still follow.
    int lastNumber = 0;
    bool lastShown = false;
    bool contextMayFollow = false;
    int errorCount = 0;
};
