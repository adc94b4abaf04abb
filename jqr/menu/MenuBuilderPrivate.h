// What the menu builder's source files share: the records hung on the widgets it builds and
// their Xt callbacks. Private to jqr/menu.
#ifndef VORDIX_JQR_MENU_MENUBUILDERPRIVATE_H
#define VORDIX_JQR_MENU_MENUBUILDERPRIVATE_H

#include <X11/Intrinsic.h>

#include "jqr/menu/MenuBuilder.h"

// What an entry is made of (a MenuFileGenre and texts; absent texts are null).
struct MenuBuilder::EntrySpec {
    int genre;
    const char* label;
    const char* bitmap;
    char mnemonic;
    const char* accel;
    const char* help;
};

// The user data of every entry built from a file with a name. The callbacks are those current
// when the entry was built; code is -1 for an entry that takes the name path.
struct _MenuEntryRecord {
    MenuBuilder* builder;
    MenuBuilderItemCallback itemCallback;
    MenuBuilderDefaultCallback defaultCallback;
    void* userData;
    int code;
    char* name;
};

// The arm and disarm callbacks' data for an entry with a help text.
struct _MenuHelpRecord {
    MenuBuilder* builder;
    char* text;
};

// A menu's drop-down hook registered by name.
struct _MenuPopupRecord {
    MenuBuilder* builder;
    MenuBuilderPopupCallback callback;
    void* data;
};

// Runs an entry's activation, as the user's choice or performMenuAction does.
void _MENUBUILDERrun(const _MenuEntryRecord* record, int state);
// The state an activation reports: the toggle's state, 1 for other entries.
int _MENUBUILDERstate(Widget w);

void _MENUBUILDERactivate(Widget w, XtPointer record, XtPointer);
void _MENUBUILDERactivateAppItem(Widget w, XtPointer builder, XtPointer);
void _MENUBUILDERarm(Widget w, XtPointer help, XtPointer);
void _MENUBUILDERdisarm(Widget w, XtPointer help, XtPointer);
void _MENUBUILDERcascading(Widget w, XtPointer popup, XtPointer);
void _MENUBUILDERdestroyed(Widget w, XtPointer builder, XtPointer);

#endif
