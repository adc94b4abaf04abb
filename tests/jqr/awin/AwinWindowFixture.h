// The annotation list window's tests share a window over a small book with the test as its
// owner.
#ifndef VORDIX_TESTS_JQR_AWIN_AWIN_WINDOW_FIXTURE_H
#define VORDIX_TESTS_JQR_AWIN_AWIN_WINDOW_FIXTURE_H

#include "jqr/ftwin/FtwinTestSupport.h"

#include <time.h>

#include "AwinTestSupport.h"
#include "engine/annot/ann.h"
#include "engine/base/ili.h"
#include "jqr/awin/Awin.h"
#include "jqr/awin/AwinGroups.h"
#include "jqr/ctl/CtlCombo.h"
#include "jqr/ctl/CtlLabel.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/ctl/CtlTextField.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/pg/Pg.h"
#include "vordix_build_paths.h"

// The owner deletes from the book's set what the window asks it to, by the row's element and
// the place on it that the window passes along.
struct AwinOwner {
    _Annot* book = nullptr;
    std::vector<int> heard;
    std::function<int(long)> inSection; // the answer to "in the current section?"
    static void callback(Awin* window, AwinMessage message, char*, char*, unsigned long element,
                         int* result)
    {
        AwinOwner* owner = static_cast<AwinOwner*>(window->_clientData);
        if (message == AWIN_MSG_IN_SECTION && owner->inSection)
            *result = owner->inSection((long)element);
        owner->heard.push_back(message);
        if (message == AWIN_MSG_DELETE) {
            ANNOTdeleteItem(owner->book, (long)element, *result);
            window->reset();
        }
    }
};

// The text of a message box.
inline std::string messageOf(Widget box)
{
    XmString value = nullptr;
    XtVaGetValues(box, XmNmessageString, &value, nullptr);
    char* text = value ? (char*)XmStringUnparse(value, nullptr, XmCHARSET_TEXT,
                                                XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL)
                       : nullptr;
    std::string out = text ? text : "";
    XtFree(text);
    XmStringFree(value);
    return out;
}

class AwinWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = windowTestPg(home);
        if (!pg)
            GTEST_SKIP() << "no X server or window manager";
        // The engine's bitmaps (the filter dialog's arrows) come from its data directory.
        if (!pg->dataDir)
            pg->setDataDir((char*)VORDIX_SOURCE_DIR "/data/jqr");
        book = ANNOTnew("notes", "guide", 1);
        struct {
            long element;
            const char *title, *owner;
            int access;
            long time;
            const char* type;
        } notes[] = {
            {10, "Intro", "ann", 0, noonOf(1990, 3, 4), "note"},
            {10, "intro again", "bob", 1, noonOf(2001, 7, 8), "link"},
            {20, "Same", "ann", 1, noonOf(2005, 1, 1), "note"},
            {20, "Same", "ann", 1, noonOf(2005, 1, 1), "link"},
            {30, "Zeta", "carl", 0, noonOf(2020, 1, 2), "bookmark"},
        };
        for (auto& n : notes)
            ANNOTaddItem(book, n.element, n.title, n.owner, n.access, n.time, n.type, "eid", "0");
        owner.book = book;
        _Ilist* types = ILISTnew(0, 1, nullptr, nullptr);
        for (const char* t : {"note", "link", "bookmark"})
            ILISTaddL(types, t, nullptr);
        window = new Awin(pg, nullptr, "annotwin", "Annotations", book, types,
                          (home.path() + "/private").c_str(), (home.path() + "/public").c_str(),
                          AwinOwner::callback, &owner, 0);
        ILISTdestroy(types);
        ASSERT_TRUE(showWindow(window, 620, 450));
    }
    void TearDown() override
    {
        if (window)
            dropWindow(window);
        ANNOTdestroy(book);
    }
    std::vector<std::string> groupNames()
    {
        std::vector<std::string> out;
        for (int i = 1; i <= window->_groupList->getNumItems(); i++)
            out.push_back(window->_groupList->getItem(i));
        return out;
    }

    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const AwinRow& row : window->_rows)
            out.push_back(row.title);
        return out;
    }
    // A group made in the filter dialog and kept with OK.
    void makeGroup(const char* name, const char* title, const char* owner, int access,
                   const char* syear)
    {
        ASSERT_TRUE(letGo(window->_filterDialog->widget));
        window->_item(AWIN_NEW_BUTTON, 1);
        // On the screen before it is answered, as a user sees it: the window manager then
        // withdraws a dialog it holds, and a wait for that ends when it has.
        ASSERT_TRUE(pumpPg(pg, [&] { return viewable(window->_filterDialog->widget); }));
        window->_titleField->setText(title);
        window->_ownerField->setText(owner);
        window->_accessOption->setOption(access);
        window->_dateFields[2]->setText(syear);
        window->_nameField->setText(name);
        window->_item(AWIN_OK_BUTTON, 1);
    }

    Pg* pg = nullptr;
    TempDir home;
    AwinOwner owner;
    _Annot* book = nullptr;
    Awin* window = nullptr;
    ToolkitReports reports;
};

#endif
