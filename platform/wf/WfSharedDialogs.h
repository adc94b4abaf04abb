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

#pragma GCC visibility pop
#endif
