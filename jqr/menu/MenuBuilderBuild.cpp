// The menu builder: menus and entries made from menu-file entries, and their activation.
#include <X11/XKBlib.h>
#include <Xm/CascadeBG.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleBG.h>

#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "engine/base/fal.h"
#include "engine/base/stp.h"
#include "jqr/menu/MenuBitmap.h"
#include "jqr/menu/MenuBuilderPrivate.h"
#include "jqr/menu/MenuFile.h"
#include "jqr/pg/Pg.h"
#include "jqr/win/WinString.h"

namespace {

// The accelerator for Ctrl and a key named in a menu file. A key the keymap gives only with
// Shift (plus is Shift and "=" on a US keyboard) is taken with Shift, as it is typed, and
// also without, as the key's own character.
void acceleratorFor(Display* dpy, const char* key, char* out, size_t size)
{
    KeySym sym = XStringToKeysym(key);
    KeyCode code = sym != NoSymbol ? XKeysymToKeycode(dpy, sym) : 0;
    KeySym plain = code ? XkbKeycodeToKeysym(dpy, code, 0, 0) : NoSymbol;
    const char* plainName = plain != NoSymbol ? XKeysymToString(plain) : nullptr;
    // Level 0 of the key is the plain character and level 1 the shifted one. For "plus" on a US
    // keyboard the plain symbol is "equal", which gives "Ctrl Shift<Key>plus, Ctrl<Key>equal"; for
    // "c" both symbols agree and the plain form below is used.
    if (code && plain != sym && plainName && XkbKeycodeToKeysym(dpy, code, 0, 1) == sym)
        snprintf(out, size, "Ctrl Shift<Key>%s, Ctrl<Key>%s", key, plainName);
    else
        snprintf(out, size, "Ctrl<Key>%s", key);
}

// Turns an empty text into null, so that the code after it has one test for a value that is not
// there.
const char* present(const char* value)
{
    return value && *value ? value : nullptr;
}

// The label (or a picture label without one) and the mnemonic, as creation arguments; the
// compound string returned is the caller's to free (null when there is none).
XmString labelArgs(Arg* args, Cardinal* n, const char* label, const char* bitmap, char mnemonic)
{
    // A label wins over a picture. Adds at most two arguments, for which the caller's array needs
    // room.
    XmString text = label ? _WINxmString(label) : nullptr;
    if (text)
        XtSetArg(args[*n], XmNlabelString, text), ++*n;
    else if (bitmap)
        XtSetArg(args[*n], XmNlabelType, XmPIXMAP), ++*n;
    // Going through unsigned char keeps a character above 127 from turning negative where char is
    // signed: byte 0xE9 becomes 233, not -23.
    if (mnemonic)
        XtSetArg(args[*n], XmNmnemonic, (KeySym)(unsigned char)mnemonic), ++*n;
    return text;
}

void freeTexts(std::initializer_list<XmString> texts)
{
    for (XmString text : texts)
        if (text)
            XmStringFree(text);
}

} // namespace

// Makes the pane before the header, because the header takes the pane as its submenu at creation.
// Returns the header and hands the pane back through paneOut.
Widget MenuBuilder::_makeMenu(Widget container, const char* label, const char* bitmap,
                              char mnemonic, bool exclusive, Widget* paneOut)
{
    Arg paneArgs[1];
    Cardinal paneCount = 0;
    // Radio behaviour makes the pane's toggle buttons exclude one another.
    if (exclusive)
        XtSetArg(paneArgs[paneCount], XmNradioBehavior, True), paneCount++;
    Widget pane = XmCreatePulldownMenu(container, (char*)"menu_body", paneArgs, paneCount);
    Arg args[4];
    Cardinal n = 0;
    XtSetArg(args[n], XmNsubMenuId, pane), n++;
    XmString text = labelArgs(args, &n, label, bitmap, mnemonic);
    Widget header =
        XtCreateManagedWidget("menu_header", xmCascadeButtonGadgetClass, container, args, n);
    // The widget has its own copy of the label by now, so the string can go.
    freeTexts({text});
    if (!label && bitmap)
        MENUshowBitmap(pg, header, container, bitmap);
    *paneOut = pane;
    return header;
}

// A menu without a parent name goes into the menu bar, any other into the pane stored under that
// name. When the container is missing the menu is skipped, and so are the entries that name it as
// parent, unless a pane is already stored under its name.
void MenuBuilder::_buildMenu(const _MenuFileEntry& entry)
{
    Widget container = *entry.parent ? _find("body.", entry.parent) : gen->menubarWidget;
    if (!container)
        return;
    Widget pane = nullptr;
    Widget header = _makeMenu(container, present(entry.label), present(entry.bitmap),
                              entry.mnemonic[0], entry.genre == MENU_GENRE_EXCLUSIVE, &pane);
    // Motif places the widget set here at the far end of the menu bar.
    if (!strcmp(entry.command, "help"))
        XtVaSetValues(container, XmNmenuHelpWidget, header, nullptr);
    _track(header);
    _track(pane);
    _storeByCode(_codeOf(entry.command), header);
    // A menu without a command is still shown, but has no key, so no later entry can name it as
    // its parent.
    if (*entry.command) {
        _storeByKey("header.", entry.command, header);
        _storeByKey("body.", entry.command, pane);
    }
}

// Creates the separator, toggle or push button that the genre asks for and attaches its help text.
// Activation is left to _bindEntry.
Widget MenuBuilder::_makeEntry(Widget container, const EntrySpec& spec)
{
    if (spec.genre == MENU_GENRE_SEPARATOR) {
        // The line runs across the container's direction: a vertical pane gets a horizontal
        // separator. The preset value stands if the container has no orientation to report.
        unsigned char orientation = XmVERTICAL;
        XtVaGetValues(container, XmNorientation, &orientation, nullptr);
        return XtVaCreateManagedWidget(
            "separator", xmSeparatorGadgetClass, container, XmNorientation,
            orientation == XmHORIZONTAL ? XmVERTICAL : XmHORIZONTAL, nullptr);
    }
    bool toggle = spec.genre == MENU_GENRE_RADIO;
    // The widget name lets X resources style buttons placed directly in the button row apart from
    // menu entries.
    const char* name = gen && container == gen->buttonbarWidget ? "button_item" : "menu_item";
    // Every resource goes in at creation: changing a gadget's margins afterwards (as showing
    // it as the default does) upsets Motif's gadget cache.
    Arg args[8];
    Cardinal n = 0;
    XmString label = labelArgs(args, &n, spec.label, spec.bitmap, spec.mnemonic);
    XmString shown = nullptr;
    // Declared outside the block because args keeps a pointer to it until the widget is created.
    char accelerator[96];
    if (spec.accel) {
        char text[96];
        acceleratorFor(XtDisplay(container), spec.accel, accelerator, sizeof accelerator);
        snprintf(text, sizeof text, "Ctrl-%s", spec.accel);
        shown = _WINxmString(text);
        XtSetArg(args[n], XmNaccelerator, accelerator), n++;
        XtSetArg(args[n], XmNacceleratorText, shown), n++;
    }
    if (toggle)
        XtSetArg(args[n], XmNvisibleWhenOff, True), n++;
    if (spec.genre == MENU_GENRE_DEFAULT)
        XtSetArg(args[n], XmNshowAsDefault, (Dimension)1), n++;
    Widget w = XtCreateManagedWidget(
        name, toggle ? xmToggleButtonGadgetClass : xmPushButtonGadgetClass, container, args, n);
    // Freed only after creation, since args pointed at both strings until then.
    freeTexts({label, shown});
    pg->registerForHelp(w);
    if (!spec.label && spec.bitmap)
        MENUshowBitmap(pg, w, container, spec.bitmap);
    // The help record and its text come from the pool, so they last as long as the builder. Arming
    // the entry shows the text and disarming clears it.
    if (spec.help && pool) {
        _MenuHelpRecord* help =
            static_cast<_MenuHelpRecord*>(FALLOCalloc(pool, sizeof(_MenuHelpRecord), 1));
        if (help) {
            help->builder = this;
            help->text = FALLOCstrdup(pool, spec.help);
            XtAddCallback(w, XmNarmCallback, _MENUBUILDERarm, help);
            XtAddCallback(w, XmNdisarmCallback, _MENUBUILDERdisarm, help);
        }
    }
    return w;
}

// An entry without a parent name becomes a button in the button row; one whose container is
// missing is skipped.
void MenuBuilder::_buildItem(const _MenuFileEntry& entry)
{
    Widget container = *entry.parent ? _find("body.", entry.parent) : gen->buttonbarWidget;
    if (!container)
        return;
    EntrySpec spec = {entry.genre,       present(entry.label), present(entry.bitmap),
                      entry.mnemonic[0], present(entry.accel), present(entry.help)};
    Widget w = _makeEntry(container, spec);
    // Separators cannot be activated, so they get no record, code or key.
    if (entry.genre != MENU_GENRE_SEPARATOR)
        _bindEntry(w, entry.genre, entry.command);
}

// Ties the widget to its command by a record that serves as the callback's data. Without memory
// for it the entry stays visible but does nothing and cannot be found by code or name.
void MenuBuilder::_bindEntry(Widget w, int genre, const char* name)
{
    const char* activation =
        genre == MENU_GENRE_RADIO ? XmNvalueChangedCallback : XmNactivateCallback;
    _MenuEntryRecord* record =
        pool ? static_cast<_MenuEntryRecord*>(FALLOCalloc(pool, sizeof(_MenuEntryRecord), 1))
             : nullptr;
    if (!record)
        return;
    int code = _codeOf(name);
    _track(w);
    _storeByCode(code, w);
    _storeByKey("item.", name, w);
    record->builder = this;
    // Callback and user data are copied from gen now, so a later startGen changes only the entries
    // built after it.
    record->userData = gen->userData;
    record->code = code;
    if (code >= 0) {
        record->itemCallback = gen->itemCallback;
    } else {
        record->defaultCallback = gen->defaultCallback;
        // Copied because the name belongs to the menu file's entries, which are gone once
        // loadFiles returns.
        record->name = FALLOCstrdup(pool, name);
    }
    // Keeps the record reachable from the widget itself, not just through its callback.
    XtVaSetValues(w, XmNuserData, (XtPointer)record, nullptr);
    XtAddCallback(w, activation, _MENUBUILDERactivate, record);
}

// Toggle buttons give their current state as 0 or 1; everything else counts as 1.
int _MENUBUILDERstate(Widget w)
{
    if (XmIsToggleButtonGadget(w))
        return XmToggleButtonGadgetGetState(w) ? 1 : 0;
    return 1;
}

// Calls the builder's virtual activate first and the window's callback second, by code when there
// is one and otherwise by name.
void _MENUBUILDERrun(const _MenuEntryRecord* record, int state)
{
    MenuBuilder* builder = record->builder;
    void* userData = record->userData;
    int code = record->code;
    if (code >= 0) {
        // Read before activate runs, so that the record is not needed any more afterwards.
        MenuBuilderItemCallback callback = record->itemCallback;
        builder->activate(code, state);
        if (callback)
            callback(builder, userData, code, state);
        return;
    }
    // The callback may delete the builder and with it the record and the name.
    MenuBuilderDefaultCallback callback = record->defaultCallback;
    // The record has no name if copying it failed; the callbacks then get an empty text, not null.
    char* name = record->name ? record->name : (char*)"";
    builder->activate(name, state);
    if (callback)
        callback(builder, userData, name, state);
}

void _MENUBUILDERactivate(Widget w, XtPointer record, XtPointer)
{
    // Motif has already switched a toggle when this callback runs, so the state passed on is the
    // new one.
    _MENUBUILDERrun(static_cast<_MenuEntryRecord*>(record), _MENUBUILDERstate(w));
}

void _MENUBUILDERarm(Widget, XtPointer help, XtPointer)
{
    _MenuHelpRecord* record = static_cast<_MenuHelpRecord*>(help);
    record->builder->statusHelp(record->text);
}

// An empty text replaces the help shown by _MENUBUILDERarm once the entry is left or released.
void _MENUBUILDERdisarm(Widget, XtPointer help, XtPointer)
{
    static_cast<_MenuHelpRecord*>(help)->builder->statusHelp("");
}
