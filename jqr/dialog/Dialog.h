// The engine's one dialog class: a dialog shell holding a message box (information, question,
// working, warning, error) or a selection box (a prompt, or a list with a text field). popup
// shows it with a reply function; the reply arrives once, when the user answers, as a
// _DialogReturnStruct owned by the dialog. A reply function may delete the dialog. Closing a
// shown dialog through the window manager answers Cancel.
#ifndef VORDIX_JQR_DIALOG_DIALOG_H
#define VORDIX_JQR_DIALOG_DIALOG_H

#include <X11/Intrinsic.h>
#include <stdint.h>
#pragma GCC visibility push(default)

class Pg;
class WinObj;
class Dialog;
struct _Ilist;

enum DialogButtons { DIALOG_OK = 1, DIALOG_CANCEL = 2, DIALOG_HELP = 4, DIALOG_APPLY = 8 };

enum DialogGenre {
    DIALOG_PROMPT = 2,
    DIALOG_SELECTION = 4,
    DIALOG_INFORMATION = 8,
    DIALOG_QUESTION = 16,
    DIALOG_WORKING = 32,
    DIALOG_WARNING = 64,
    DIALOG_ERROR = 128,
    DIALOG_MESSAGE = 256
};

enum DialogWindowType { DIALOG_MODELESS = 0, DIALOG_FULL_APPLICATION_MODAL = 4096 };

// Button sets and labels of the derived classes.
enum DialogMessageType {
    DIALOG_NO_BUTTONS = 0,
    DIALOG_OK_ONLY = 1,
    DIALOG_CANCEL_ONLY = 2,
    DIALOG_OK_CANCEL = 3,
    DIALOG_YES_NO = 5,
    DIALOG_YES_NO_CANCEL = 7,
    DIALOG_CONFIRM_CANCEL = 35
};

enum { DIALOG_TEXT_MAX = 100, DIALOG_SHOWN = 0x4000 };

struct _DialogReturnStruct {
    Dialog* dialog;
    int button; // DialogButtons, 0 when none was recorded
    char text[DIALOG_TEXT_MAX]; // the selection box's text, at most 99 characters
    uint8_t matched; // 0 when a list box got a text that matches no item
};

typedef void (*DialogReplyProc)(_DialogReturnStruct* reply, void* data);

class Dialog {
public:
    // title null: numbered string 29. parent null: under the application shell.
    Dialog(Pg* pg, const char* name, const char* title, DialogWindowType windowType,
           DialogGenre genre, unsigned long buttons, WinObj* parent);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    virtual void setMessage(int message);
    virtual void setMessage(const char* text);
    virtual void setList(_Ilist* list);
    virtual void setReply(const char* text, int width);

    void setButtonLabel(DialogButtons button, const char* text);
    void setButtonLabel(DialogButtons button, int message);
    void selectAllText();
    // Negative x or y: centred on the pointer. Returns at once; the answer comes later.
    void popup(int x, int y, DialogReplyProc replyCallback, void* data);
    // Hides without a reply.
    void popdown();

    Pg* pg;
    Widget shell;
    Widget box;
    Widget textField;
    Widget acceptButton, cancelButton, helpButton, applyButton;
    uint32_t flags;
    _DialogReturnStruct* reply;
    DialogReplyProc replyCallback;
    void* replyData;

    // From the box's callbacks and the shell's handlers.
    void _selectionAnswer(int reason);
    void _messageAnswer(int reason);
    void _windowClose();
    void _place();

private:
    bool _isSelection() const;
    const char* _currentText();
    void _deliver(int button, char matched, const char* text, bool hide);
    int _placeX, _placeY;
};

#pragma GCC visibility pop
#endif
