// The application's shared message dialogs, made on first use.
#ifndef WF_SHARED_DIALOGS_H
#define WF_SHARED_DIALOGS_H

#include "platform/wf/WfInterruptDialog.h"
#include "platform/wf/WfMessageDialog.h"
#pragma GCC visibility push(default)

WfMessageDialog* getTheErrorDialog();
WfMessageDialog* getTheWarningDialog();
WfMessageDialog* getTheQuestionDialog();
WfMessageDialog* getTheInfoDialog();
WfInterruptDialog* getTheInterruptDialog();

// Says a text the reader must see (a file that cannot be used, with its reason) in the warning
// box, modal over the window of `over` when given, and on standard error, for a reader who
// started the program from a terminal; only there while the program has no application.
void postWarningAndSay(const char* text, Widget over = nullptr);

#pragma GCC visibility pop
#endif
