// A multi-line Motif text (word wrap, no blinking cursor); kind 0 = activate, with (the whole
// text, 0). With bracket matching on, typing a closing bracket shows the cursor for a moment
// at its opening partner.
#ifndef VORDIX_JQR_CTL_CTLTEXT_H
#define VORDIX_JQR_CTL_CTLTEXT_H

#include <stdio.h>

#include "jqr/ctl/Ctl.h"
#pragma GCC visibility push(default)

class CtlText : public Ctl {
public:
    CtlText(const char* name, Pg* pg, Mgr* container);
    // Without widgets, for the subclasses.
    explicit CtlText(Pg* pg);
    ~CtlText() override;

    void addCallback(int kind, CtlCallback fn, void* data);
    void setParenMode(char on);
    void setEditable(char on);
    void setColumns(int columns);
    void setRows(int rows);
    void clear();
    void setText(const char* text);
    void appendText(const char* text);
    // New strings (free with free()); null without widget.
    char* getText();
    char* getTextICS();
    // Inserts the whole stream, or the length bytes, at the cursor: 1; 0 without widget.
    int load(FILE* file);
    int load(const char* bytes, size_t length);
    // Writes and flushes the text, leaving the file open; 1 when all of it was written, else 0.
    int save(FILE* file);
    int clearSelection();
    int copySelection();
    int cutSelection();
    int pasteClipboard();

    CtlCallbackPair activateCallback;
    Widget text;

    void _matchBracket();

protected:
    void _bind(Widget textWidget, bool help);
};

// The position of the opening partner of the closing bracket at close, or the start of the
// text when it has none; -1 when the character there is no closing bracket.
long _CTLmatchingBracket(const char* text, long close);

#pragma GCC visibility pop
#endif
