// What the book frame's tests share: the menu tests' screen with a window manager (twm) on it,
// an owner that records every message the frame sends, widgets found by their labels, and
// screenshots kept as test artifacts.
#ifndef VORDIX_TESTS_JQR_FTWIN_FTWIN_TEST_SUPPORT_H
#define VORDIX_TESTS_JQR_FTWIN_FTWIN_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <Xm/Label.h>
#include <Xm/SelectioB.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/os.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/menu/MenuTestSupport.h"
#include "support/TempDir.h"
#include "support/WindowWithdrawn.h"
#include "vordix_build_paths.h"

// The sample function file of the data directory.
inline std::string sampleFunctionFile()
{
    return VORDIX_SOURCE_DIR "/data/jqr/forms/books.qrs";
}

// twm on the menu tests' screen, placing new windows itself; started once, kept to the end.
inline bool windowManager()
{
    static DisplayProgram* twm = nullptr;
    // Its folder goes with the program's end; twm has read its file long before.
    static TempDir dir;
    Pg* pg = menuPg();
    if (!pg)
        return false;
    if (!twm) {
        std::string rc = dir.file("twmrc");
        FILE* f = fopen(rc.c_str(), "w");
        if (!f)
            return false;
        fputs("RandomPlacement\nNoGrabServer\nUsePPosition \"on\"\n", f);
        fclose(f);
        twm = new DisplayProgram(sharedScreen(24).server.display(), {"twm", "-f", rc});
        // twm announces itself by selecting substructure redirection on the root window.
        pumpPg(pg, [&] {
            XWindowAttributes a;
            XGetWindowAttributes(pg->display, pg->rootWindow, &a);
            return (a.all_event_masks & SubstructureRedirectMask) != 0 || twm->finished();
        });
    }
    return !twm->finished();
}

// The menu tests' screen with twm on it, HOME set to the folder given; null without them.
inline Pg* windowTestPg(const TempDir& home)
{
    Pg* pg = menuPg();
    if (!pg || !windowManager())
        return nullptr;
    setenv("HOME", home.path().c_str(), 1);
    return pg;
}

// Before a dialog is shown again: waits until the window manager has let go of it since it was
// taken down. Shown again while twm still withdraws it, it can be lost with twm's frame, or
// stay withdrawn.
inline bool letGo(Widget dialog)
{
    return pumpPg(menuPg(), [&] { return mayShowAgain(dialog); });
}

// Shows a top-level window at that size and waits until it is on the screen.
inline bool showWindow(WinBase* window, int width, int height)
{
    window->setHints(width, height, 300, 200, 0, 0);
    window->map();
    return pumpPg(menuPg(), [&] { return viewable(window->shell); });
}

// Deletes a window and lets the server forget it.
template <class W>
void dropWindow(W*& window)
{
    delete window;
    window = nullptr;
    if (menuPg())
        pumpPg(
            menuPg(), [] { return false; }, 5);
}

// One message the frame sent; texts are copied during the call.
struct FtwinRecord {
    int message;
    long a, b, c;
    std::string text; // a's text for messages 1, 6, 14, 15; b's for 2; a's for 3
    std::string file; // b's text for 3 and 4
    bool operator==(const FtwinRecord& o) const
    {
        return message == o.message && a == o.a && b == o.b && text == o.text;
    }
};

inline std::ostream& operator<<(std::ostream& out, const FtwinRecord& r)
{
    return out << "{" << r.message << ", " << r.a << ", " << r.b << ", \"" << r.text << "\"}";
}

// The test's owner of the frame: records every message; the answer to message 5 says whether
// the owner "placed sections" into the print dialog.
struct FtwinOwner {
    std::vector<FtwinRecord> messages;
    int placeSections = 1;
    std::function<void(const char*)> onQuery;

    static void callback(Ftwin* window, FtwinMessage message, void* a, void* b, void* c)
    {
        FtwinOwner* owner = static_cast<FtwinOwner*>(window->_clientData);
        if (owner)
            owner->record(message, a, b, c);
    }
    void record(FtwinMessage message, void* a, void* b, void* c)
    {
        FtwinRecord r = {message, (long)a, (long)b, (long)c, "", ""};
        switch (message) {
        case FTWIN_MSG_QUERY:
        case FTWIN_MSG_ANNOT_NAME:
        case FTWIN_MSG_APPLICATION:
        case FTWIN_MSG_HELP:
            r.text = a ? (const char*)a : "";
            r.a = 0;
            break;
        case FTWIN_MSG_LIST_ITEM:
            r.text = b ? (const char*)b : "";
            r.b = 0;
            break;
        case FTWIN_MSG_PRINT:
            r.text = a ? (const char*)a : "(null)";
            r.file = b ? (const char*)b : "(null)";
            r.a = r.b = 0;
            break;
        case FTWIN_MSG_EXPORT:
            r.file = b ? (const char*)b : "(null)";
            r.b = 0;
            break;
        case FTWIN_MSG_PRINT_DIALOG:
            if (a && b)
                *(int*)b = placeSections;
            r.b = 0;
            break;
        default:
            break;
        }
        messages.push_back(r);
        if (message == FTWIN_MSG_QUERY && onQuery)
            onQuery(r.text.c_str());
    }
    // The messages other than mapping and unmapping, which the window manager decides.
    std::vector<FtwinRecord> said() const
    {
        std::vector<FtwinRecord> out;
        for (const FtwinRecord& r : messages)
            if (r.message != FTWIN_MSG_MAPPED && r.message != FTWIN_MSG_UNMAPPED)
                out.push_back(r);
        return out;
    }
    void clear() { messages.clear(); }
};

// Every widget at or below w (children and pop-up shells) whose label is the text.
inline void findLabelled(Widget w, const std::string& label, std::vector<Widget>* out)
{
    if (!w || w->core.being_destroyed)
        return;
    // Gadgets are no widgets: they have neither children nor pop-up shells.
    bool widget = XtIsWidget(w);
    if (XtIsSubclass(w, xmLabelWidgetClass) || XmIsGadget(w)) {
        XmString value = nullptr;
        if (XmIsGadget(w) || XtIsSubclass(w, xmLabelWidgetClass)) {
            Arg arg;
            XtSetArg(arg, XmNlabelString, &value);
            XtGetValues(w, &arg, 1);
        }
        if (value) {
            char* text = (char*)XmStringUnparse(value, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT,
                                                nullptr, 0, XmOUTPUT_ALL);
            if (text && label == text)
                out->push_back(w);
            XtFree(text);
            XmStringFree(value);
        }
    }
    if (widget && XtIsComposite(w)) {
        CompositeWidget c = (CompositeWidget)w;
        for (Cardinal i = 0; i < c->composite.num_children; i++)
            findLabelled(c->composite.children[i], label, out);
    }
    for (Cardinal i = 0; widget && i < w->core.num_popups; i++)
        findLabelled(w->core.popup_list[i], label, out);
}

// The one widget labelled so that is on the screen now, or null.
inline Widget shownLabelled(Widget root, const std::string& label)
{
    std::vector<Widget> found;
    findLabelled(root, label, &found);
    for (Widget w : found)
        if (XtIsManaged(w) && viewable(w))
            return w;
    return nullptr;
}

// Whether a file dialog's list offers the name.
inline bool selectionOffers(Widget box, const std::string& name)
{
    XmStringTable items = nullptr;
    int count = 0;
    XtVaGetValues(box, XmNlistItems, &items, XmNlistItemCount, &count, nullptr);
    for (int i = 0; i < count; i++) {
        char* text = (char*)XmStringUnparse(items[i], nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT,
                                            nullptr, 0, XmOUTPUT_ALL);
        bool same = text && name == text;
        XtFree(text);
        if (same)
            return true;
    }
    return false;
}

// The ways a top folder that users share may be found, each made from a folder holding a file
// another user planted: refused (with the reason its refusal gives, naming its owner and the fix) when it is
// another user's and not shared as /tmp is, writable by all without the sticky bit, or a link;
// taken when it is shared as /tmp is, or not there yet (made so). Making them needs root.
struct ForeignFolder {
    const char* what;
    std::function<void()> make;
    std::string reason; // empty when the folder is taken
};

inline std::string notSharedReason(const std::string& folder, const char* owner)
{
    return std::string("the folder belongs to ") + owner +
           " and is not shared by all users as /tmp is; its owner or an administrator shares it "
           "with \"chmod 1777 " +
           folder + "\"";
}

inline std::vector<ForeignFolder> foreignFolders(const std::string& folder,
                                                 const std::string& elsewhere)
{
    auto planted = [=](uid_t owner, mode_t mode) {
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/planted") << "planted\n";
        EXPECT_EQ(chown((folder + "/planted").c_str(), 65534, 65534), 0);
        EXPECT_EQ(chown(folder.c_str(), owner, owner), 0);
        EXPECT_EQ(chmod(folder.c_str(), mode), 0);
    };
    return {
        {"made by another user", [=] { planted(65534, 0755); },
         notSharedReason(folder, "nobody")},
        {"writable by all without the sticky bit", [=] { planted(geteuid(), 0777); },
         notSharedReason(folder, "root")},
        {"a link",
         [=] {
             planted(geteuid(), 0755);
             std::filesystem::rename(folder, elsewhere);
             std::filesystem::create_directory_symlink(elsewhere, folder);
         },
         "it is a link"},
        {"shared by another user as /tmp is", [=] { planted(65534, 01777); }, ""},
        {"not there yet", [=] { std::filesystem::remove_all(folder); }, ""},
    };
}

// The user's own folder inside a shared top folder.
inline std::string ownFolder(const std::string& top)
{
    return top + "/" + OSgetLoginId();
}

// Whether a box under root shows the text (a sentence, its period included); it is dismissed.
inline bool boxShown(Pg* pg, Widget root, const std::string& text)
{
    Widget w = nullptr;
    pumpPg(pg, [&] { return (w = shownLabelled(root, text)) != nullptr; });
    if (w)
        XtUnmanageChild(XtParent(w));
    return w != nullptr;
}

// Clicks the widget labelled so once it is on the screen.
inline bool clickLabelled(Widget root, const std::string& label)
{
    Widget w = nullptr;
    pumpPg(menuPg(), [&] { return (w = shownLabelled(root, label)) != nullptr; });
    return w && clickOn(w);
}

// Chooses by pointer along a path of labels: a menu-bar header, the cascades below it, the
// entry.
// Clicks a menu bar's header until its pane is posted: on a busy machine the toolkit may take
// a click that comes right after another menu was unposted for the end of that menu, and post
// nothing.
inline bool postPane(Widget header, Widget pane)
{
    for (int tries = 0; tries < 3; tries++) {
        if (!clickOn(header))
            return false;
        if (pumpPg(menuPg(), [&] { return viewable(pane); }, 1500))
            return true;
    }
    return false;
}

inline bool chooseMenu(WinObj* menubar, const std::vector<std::string>& path)
{
    std::vector<Widget> headers;
    findLabelled(menubar->widget, path.front(), &headers);
    if (headers.empty())
        return false;
    Widget pane = subMenuOf(headers.front());
    if (!postPane(headers.front(), pane))
        return false;
    for (size_t i = 1; i < path.size(); i++) {
        Widget w = nullptr;
        pumpPg(menuPg(), [&] { return (w = shownLabelled(pane, path[i])) != nullptr; });
        if (!w || !clickOn(w))
            return false;
        if (i + 1 < path.size())
            pane = subMenuOf(w);
    }
    return true;
}

inline bool chooseMenu(WinObj* menubar, const std::string& header, const std::string& entry)
{
    return chooseMenu(menubar, std::vector<std::string> {header, entry});
}

// Saves the screen as a PNG under the build tree's test artifacts (for a person to look at),
// in the folder named.
inline void screenshot(const std::string& name, const std::string& folder = "ftwin")
{
    std::string dir = VORDIX_BINARY_DIR "/test-artifacts";
    mkdir(dir.c_str(), 0755);
    dir += "/" + folder;
    mkdir(dir.c_str(), 0755);
    int status = -1;
    runOnDisplay(sharedScreen(24).server.display(),
                 {"import", "-window", "root", dir + "/" + name + ".png"}, &status);
    EXPECT_EQ(status, 0) << "screenshot " << name;
}

#endif
