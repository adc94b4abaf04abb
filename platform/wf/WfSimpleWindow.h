// A top-level window: its own shell, registered with the application, with window-manager
// close handling. A derived class builds its contents in setUpInterface.
#ifndef WF_SIMPLE_WINDOW_H
#define WF_SIMPLE_WINDOW_H

#include "platform/wf/WfComponent.h"
#pragma GCC visibility push(default)

class WfSimpleWindow : public WfComponent {
public:
    WfSimpleWindow(const char* name, ArgList args = nullptr, Cardinal numArgs = 0);
    virtual ~WfSimpleWindow();

    virtual const char* className();
    // Builds the contents when needed and maps the window.
    virtual void show();
    virtual void hide();
    // The window's contents widget (the shell before the contents exist).
    virtual operator Widget();

    virtual void open(); // de-iconifies
    virtual void raise();
    virtual void iconify();
    // Builds the contents once, through setUpInterface.
    virtual void build();
    // Makes the window's contents under parent and returns their top widget (or null).
    virtual Widget setUpInterface(Widget parent);
    // The window manager's close: the main window quits the application, others hide.
    virtual void handleWmDeleteMessage();
    // The application quits: the window is taken down.
    virtual void handleWmQuitMessage();

    void setTitle(const char* title);
    int isBuilt() const { return _built; }
    int isMapped() const;
    // Shows (or, with null, clears) a busy message where the window has room for one.
    void setBusyMessage(const char* text);

protected:
    // The parent for setUpInterface; a window with a main-window widget overrides it.
    virtual Widget interfaceParent();
    virtual void interfaceBuilt(Widget top);

    Widget _contents;
    Widget _messageLabel;

private:
    static void deleteWindowCallback(Widget, XtPointer, XtPointer);

    int _built;
};

#pragma GCC visibility pop
#endif
