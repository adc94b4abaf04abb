// A single-line Motif text field; kind 0 = activate (Return), with (the text, 0).
#ifndef VORDIX_JQR_CTL_CTLTEXTFIELD_H
#define VORDIX_JQR_CTL_CTLTEXTFIELD_H

#include "jqr/ctl/Ctl.h"
#pragma GCC visibility push(default)

class CtlTextField : public Ctl {
public:
    CtlTextField(const char* name, Pg* pg, Mgr* container);
    // Without widgets, for CtlTextForm.
    explicit CtlTextField(Pg* pg);
    ~CtlTextField() override;

    void addCallback(int kind, CtlCallback fn, void* data);
    void clear();
    void setText(const char* text);
    void selectAll();
    // New strings (free with free()); null without widget. getTextICS converts from the
    // locale's code set to the engine's.
    char* getText();
    char* getTextICS();
    void setMaxStringLength(int length);
    void setColumns(int columns);

    CtlCallbackPair activateCallback;
    Widget text;

protected:
    void _bindField(Widget field);
};

// The text (malloc'd, taken over) in the engine's internal code set, malloc'd.
char* _CTLtoInternal(char* text);

#pragma GCC visibility pop
#endif
