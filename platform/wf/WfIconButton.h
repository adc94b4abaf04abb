// A push button showing an XPM picture; the picture's symbolic colour "background" takes the
// button's background.
#ifndef WF_ICON_BUTTON_H
#define WF_ICON_BUTTON_H

#include "platform/wf/WfComponent.h"
#pragma GCC visibility push(default)

class WfIconButton : public WfComponent {
public:
    WfIconButton(const char* name, Widget parent, char** xpm);
    virtual ~WfIconButton();

    virtual const char* className();

    // Replaces the picture; 0 when it cannot be made (the button keeps its text label).
    int setIcon(char** xpm);
    Pixmap icon() const { return _icon; }

private:
    Pixmap _icon;
    Display* _display;
};

#pragma GCC visibility pop
#endif
