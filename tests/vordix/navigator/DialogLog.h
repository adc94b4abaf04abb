// Dialog postings seen by a test: a log of their messages, and scripted answers to dialogs
// that wait for the user.
#ifndef NAVIGATOR_DIALOG_LOG_H
#define NAVIGATOR_DIALOG_LOG_H

#include <functional>
#include <string>
#include <vector>

#include <X11/Intrinsic.h>

#include "platform/wf/WfCallbackObject.h"

class WfDialogManager;

// The messages of every posting of a dialog, in order.
class PostingLog : public WfCallbackObject {
public:
    explicit PostingLog(WfDialogManager* dialog);

    // How many postings showed the text of resource.
    int count(const char* resource) const;

    std::vector<std::string> messages;
    // Postings that came while the dialog still showed an earlier message.
    int overwritten = 0;

protected:
    virtual void posted(WfDialogManager* dialog, void* clientData, void* callData);
};

// Answers the postings of a dialog in turn, OK or Cancel after an optional action; postings
// beyond the script are cancelled.
class DialogScript : public PostingLog {
public:
    struct Step {
        bool ok;
        std::function<void()> before;
    };

    DialogScript(WfDialogManager* dialog, std::vector<Step> steps);
    ~DialogScript() override;

private:
    void posted(WfDialogManager* dialog, void* clientData, void* callData) override;
    static void answer(XtPointer self, XtIntervalId*);

    WfDialogManager* _dialog;
    std::vector<Step> _steps;
    XtIntervalId _timer = 0;
};

// The texts of the resources, as dialogs show them.
std::vector<std::string> resolved(const std::vector<const char*>& resources);

#endif
