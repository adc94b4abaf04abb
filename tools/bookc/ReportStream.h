// The engine's reports as the message callback hands them over: each report line ("Label:
// text.") and then, maybe, its context (lines without a final full stop) under the same
// number. The tools that show the reports themselves decide for each report line whether it
// is shown, and its context goes with that decision.
#pragma once

class ReportStream {
public:
    // Whether the text is the context of the report line before it.
    bool isContext(const char* text, int number);
    // Shown decides the report line just read, and so the fate of its context.
    void decided(bool shown) { lastShown = shown; }
    bool contextShown() const { return lastShown; }

    // A refusal of a short-reference declaration of the document type: the engine does not
    // read short references, and says where a document's data holds one; the declarations of
    // a DTD that has them do not concern a document that uses none. (In the document instance
    // the tokenizer reports such a declaration as an error of its own, which is shown.)
    static bool shortReferenceDeclaration(const char* text, int number);

private:
    int lastNumber = 0;
    bool lastShown = false;
    bool contextMayFollow = false;
};
