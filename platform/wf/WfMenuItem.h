// One push-button item of a menu pane; the pane owns it.
#ifndef WF_MENU_ITEM_H
#define WF_MENU_ITEM_H

#include "platform/wf/WfComponent.h"
#pragma GCC visibility push(default)

class WfMenuItem : public WfComponent {
public:
    // Creates the button name in pane at position (-1: at the end), activating callback.
    WfMenuItem(const char* name, Widget pane, XtCallbackProc callback, XtPointer clientData,
               int position = -1);
    virtual ~WfMenuItem();

    virtual const char* className();
    // Sets the label from the resource of that name, or to the text itself when unset.
    virtual void setLabel(const char* resourceName);

    void activate(); // sensitive
    void deactivate(); // insensitive
    int isActive() const;
    // Takes the item out of its menu for good.
    void remove();

protected:
    // For derived items that make their own button class.
    WfMenuItem(const char* name);
    void createButton(WidgetClass buttonClass, Widget pane, const char* callbackName,
                      XtCallbackProc callback, XtPointer clientData, int position);
};

#pragma GCC visibility pop
#endif
