// Annotations from a view's frame, driven as a reader does: a note made through the frame's
// menu and naming dialog, written in its editor and found again by a new context; another
// user's public file listed in the annotation window without its program starting; the
// popup of a mark and the deletion of one's own note after confirming.
#include "qvmview_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/annot/ann.h"
#include "engine/base/ili.h"
#include "engine/base/stp.h"
#include "engine/base/tree.h"
#include "jqr/awin/Awin.h"
#include "jqr/ctl/CtlList.h"
#include "jqr/ctl/CtlScrolledText.h"
#include "jqr/ctl/CtlTextForm.h"
#include "jqr/edit/Edit.h"
#include "jqr/menu/MenuPopup.h"
#include "jqr/mgr/MgrDialog.h"
#include "jqr/qvm/qvm_builtin.h"

namespace {

namespace fs = std::filesystem;

// The live annotation objects of the book.
int openObjects(QvmBookId book)
{
    int n = 0;
    char* key;
    void* data;
    STRPOOLstartSeq(book->openAnnots);
    while (STRPOOLnextSeq(book->openAnnots, &key, &data))
        n += data != nullptr;
    return n;
}

// Counts the objects a script would build; builds none.
int launched = 0;
void* countLaunch(QvmViewId, void*, QvmExrefId, unsigned long, const char*)
{
    ++launched;
    return nullptr;
}

class QvmAnnotFrameTest : public QvmViewTest {
protected:
    // A framed view of the guide, laid out on the screen.
    QvmViewId framedGuide(QvmBookId* book)
    {
        *book = openGuide();
        if (!*book)
            return nullptr;
        QvmViewId view =
            QVMnewView(*book, "fulltext", nullptr, "fulltext", 1, nullptr, nullptr, 0x61);
        if (!view)
            return nullptr;
        QVMsuggestViewGeometry(view, 700, 500);
        QVMmapView(view);
        return laidOut(view) ? view : nullptr;
    }
    // A text piece of at least 12 characters wholly on the screen, in an element that starts
    // below the view's top when asked.
    static const _BrowserGeomRec* textOnScreen(Browser* browser, bool containerShown = false)
    {
        TREEstartSeq(browser->geomTree, nullptr);
        void* item;
        while (TREEnextSeq(browser->geomTree, &item)) {
            auto* r = static_cast<const _BrowserGeomRec*>(item);
            if (r->kind == RENDER_TEXT && r->length >= 12 && r->y1 > 0 &&
                r->y2 < browser->viewHeight - 10 &&
                (!containerShown ||
                 ETgetContainer(browser->et, (EtElement)r->eid) > browser->top.eid))
                return r;
        }
        return nullptr;
    }
    // The annotation mark of the element on the screen.
    static const _BrowserGeomRec* markOf(Browser* browser, unsigned long element)
    {
        TREEstartSeq(browser->geomTree, nullptr);
        void* item;
        while (TREEnextSeq(browser->geomTree, &item)) {
            auto* r = static_cast<const _BrowserGeomRec*>(item);
            if (r->kind == RENDER_START && r->eid == element && r->y1 >= 0)
                return r;
        }
        return nullptr;
    }
    // Selects a few words of the piece with the pointer; the element they are in.
    unsigned long selectWithPointer(QvmViewId view)
    {
        const _BrowserGeomRec* r = textOnScreen(view->browser);
        if (!r)
            return 0;
        unsigned long element = r->eid;
        int y = (r->y1 + r->y2) / 2, x = r->x1 - view->browser->hOffset;
        if (!drag(XtWindow(view->browser->drawArea->widget), x + 2, y, x + 60, y) ||
            !pumpPg(pg, [&] { return view->browser->isSelected() != 0; }))
            return 0;
        return element;
    }
    // A framed view of the guide with a few words selected with the pointer; the element that
    // holds them, or 0.
    unsigned long selectedInGuide(QvmBookId* book, QvmViewId* view)
    {
        *view = framedGuide(book);
        unsigned long selected = *view ? selectWithPointer(*view) : 0;
        return selected ? ETgetContainer((*book)->tree, (EtElement)selected) : 0;
    }
    // The live note object of the book, once it exists.
    Edit* openNote(QvmBookId book)
    {
        Edit* window = nullptr;
        pumpPg(pg, [&] {
            char* key;
            void* data;
            STRPOOLstartSeq(book->openAnnots);
            while (STRPOOLnextSeq(book->openAnnots, &key, &data))
                if (auto* exref = static_cast<QvmExrefId>(data))
                    if ((window = _QVMnoteWindow(exref->clientData)))
                        return viewable(window->shell);
            return false;
        });
        return window && viewable(window->shell) ? window : nullptr;
    }
    std::string ownDir(const char* base) const
    {
        return dirs.file(base) + "/annots/" + OSgetLoginId() + "/guide";
    }
};

TEST_F(QvmAnnotFrameTest, ANoteMadeThroughTheNamingDialogIsWrittenAndFoundByANewContext)
{
    QvmBookId book;
    QvmViewId view;
    unsigned long element = selectedInGuide(&book, &view);
    ASSERT_NE(element, 0u);

    ASSERT_TRUE(chooseMenu(view->frame->_menubar, {"Notes", "New Note", "New Note"}));
    ASSERT_TRUE(pumpPg(pg, [&] {
        return view->frame->_annotDialog && view->frame->_annotField &&
               viewable(view->frame->_annotField->widget);
    }));
    ASSERT_TRUE(xdo({"type", "--delay", "20", "Check Wiring!"}));
    ASSERT_TRUE(pumpPg(pg, [&] {
        char* text = view->frame->_annotField->getText();
        bool typed = text && std::string(text) == "Check Wiring!";
        free(text);
        return typed;
    }));
    screenshot("annotation-dialog", "qvmview");
    ASSERT_TRUE(xdo({"key", "Return"}));

    // The new note opens at once in its editor, editable, over an empty file of the user's.
    Edit* editor = openNote(book);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->editable);
    std::string file = ownDir("p") + "/check_wi.1";
    EXPECT_TRUE(fs::is_regular_file(file));
    Window text = XtWindow(editor->text->widget);
    ASSERT_TRUE(xdo({"mousemove", "--window", std::to_string(text), "20", "20", "click", "1"}));
    ASSERT_TRUE(xdo({"type", "--delay", "20", "red to red"}));
    ASSERT_TRUE(pumpPg(pg, [&] {
        char* t = editor->getText();
        bool typed = t && std::string(t) == "red to red";
        free(t);
        return typed;
    }));
    screenshot("note-editor", "qvmview");
    // The editor's own Close saves before it closes.
    ASSERT_TRUE(chooseMenu(editor, "File", "Close"));
    ASSERT_TRUE(pumpPg(pg, [&] { return fileText(file) == "red to red"; }));
    EXPECT_TRUE(pumpPg(pg, [&] { return openObjects(book) == 0; }));

    restartAsServer();
    book = openGuide();
    ASSERT_NE(book, nullptr);
    QvmAnnotationInfo info;
    ASSERT_EQ(QVMgetAnnotationInfo(book, &info, element, 1), 0);
    EXPECT_STREQ(info.title, "Check Wiring!");
    EXPECT_STREQ(info.linkType, "note");
    EXPECT_STREQ(info.owner, OSgetLoginId());
    EXPECT_EQ(info.isPublic, 0);
    EXPECT_NE(std::string(info.targetValue).find("filename=\"check_wi.1\""), std::string::npos);
}

TEST_F(QvmAnnotFrameTest, AnEmptyOrTakenTitleBringsTheDialogBackAndStoresNothing)
{
    QvmBookId book;
    QvmViewId view;
    unsigned long element = selectedInGuide(&book, &view);
    ASSERT_NE(element, 0u);
    ASSERT_EQ(QVMaddAnnotation(book, element, "taken", 0, "bookmark", "", ""), 0);
    _QvmAnnotScriptEntry* bookmark =
        static_cast<_QvmAnnotScriptEntry*>(ILISTinqDataByFName(context->annotScripts, "bookmark"));
    ASSERT_NE(bookmark, nullptr);

    struct Case {
        const char* title;
        int stored; // annotations of the element after the answer
    } cases[] = {{"", 1}, {"taken", 1}, {"it's \"new\"", 2}};
    for (const Case& c : cases) {
        _QVMhandleViewSelection(view->browser, view, 1, 0, 0, 1, 0);
        view->frame->_send(FTWIN_MSG_ANNOT_ITEM, bookmark);
        ASSERT_NE(view->frame->_annotDialog, nullptr) << c.title;
        view->frame->_answerAnnot(0);
        _QVMhandleAnnotNaming(view, c.title, 2);
        int n = 0;
        QvmAnnotationInfo info;
        while (QVMgetAnnotationInfo(book, &info, element, n + 1) == 0)
            ++n;
        EXPECT_EQ(n, c.stored) << c.title;
        // A refused title brings the dialog back; a stored one does not.
        EXPECT_EQ(view->frame->_annotDialog != nullptr, c.stored == 1) << c.title;
        if (view->frame->_annotDialog)
            view->frame->_answerAnnot(0);
    }
    // Quotes in a title become '_'; a bookmark opens nothing and is public when asked.
    QvmAnnotationInfo info;
    ASSERT_EQ(QVMgetAnnotationInfo(book, &info, element, 1), 0);
    EXPECT_STREQ(info.title, "it_s _new_");
    EXPECT_EQ(info.isPublic, 1);
    EXPECT_TRUE(fs::exists(ownDir("q") + "/index.cat"));
}

TEST_F(QvmAnnotFrameTest, AnotherUsersPublicFileIsListedButItsLaunchTargetIsRefused)
{
    launched = 0;
    ASSERT_EQ(QVMaddScript(context, "jqr-launch", countLaunch, nullptr, nullptr, nullptr), 0);
    QvmBookId book = openGuide();
    ASSERT_NE(book, nullptr);
    unsigned long element = firstOfType(book, "sect");
    ASSERT_NE(element, 0u);
    // Another user's public file: written as the user's, then moved into that user's directory
    // and handed to that user.
    ASSERT_EQ(QVMaddAnnotation(book, element, "Run me", 1, "bookmark", "jqr-launch",
                               "cmd=\"touch pwned\""),
              0);
    QVMdestroyBook(book);
    std::string theirs = dirs.file("q") + "/annots/" + kOtherUser;
    fs::create_directories(theirs);
    fs::rename(ownDir("q"), theirs + "/guide");
    if (!handToOtherUser(theirs))
        GTEST_SKIP() << "handing files to another user needs root";

    QvmViewId view = framedGuide(&book);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(chooseMenu(view->frame->_menubar, "Notes", "Show Note List"));
    ASSERT_TRUE(
        pumpPg(pg, [&] { return view->annotWindow && viewable(view->annotWindow->shell); }));
    auto* list = static_cast<Awin*>(view->annotWindow);
    ASSERT_EQ(list->_rows.size(), 1u);
    EXPECT_EQ(list->_rows[0].owner, kOtherUser);
    EXPECT_EQ(list->_rows[0].element, element);
    screenshot("annotation-list", "qvmview");

    // Opening the row asks for the launch and is refused; the program never starts.
    list->_tabList->selectItem(1);
    list->_item(AWIN_SHOW, 1);
    EXPECT_EQ(messages.count(4268), 1);
    EXPECT_EQ(launched, 0);
    // Deleting it is refused too: it is the other user's.
    list->_item(AWIN_DELETE, 1);
    EXPECT_TRUE(fs::exists(theirs + "/guide/index.cat"));
    QvmAnnotationInfo info;
    EXPECT_EQ(QVMgetAnnotationInfo(book, &info, element, 1), 0);

    // Hidden, the list stays; closed, it gives the browser the book's own annotations back.
    ASSERT_EQ(QVMperformViewMenuAction(view, "hide-annots"), 0);
    EXPECT_TRUE(pumpPg(pg, [&] { return !viewable(view->annotWindow->shell); }));
    EXPECT_EQ(view->browser->annots, list->_annots);
    list->_item(AWIN_CLOSE, 1);
    EXPECT_EQ(view->annotWindow, nullptr);
    EXPECT_EQ(view->browser->annots, book->annotations);
    EXPECT_EQ(view->annots, book->annotations);
}

TEST_F(QvmAnnotFrameTest, AMarksPopupOffersTheUsersNoteWhichIsDeletedAfterConfirming)
{
    QvmBookId book;
    QvmViewId view = framedGuide(&book);
    ASSERT_NE(view, nullptr);
    const _BrowserGeomRec* text = textOnScreen(view->browser, true);
    ASSERT_NE(text, nullptr);
    unsigned long element = ETgetContainer(book->tree, (EtElement)text->eid);
    char title[] = "Mine";
    ASSERT_EQ(QVMaddAnnotationAsUser(view, element, title, 1, "note"), 0);
    Edit* editor = openNote(book);
    ASSERT_NE(editor, nullptr);
    std::string file = ownDir("q") + "/mine.1";
    ASSERT_TRUE(fs::exists(file));
    // The note's window hides with the view's other objects, out of the pointer's way.
    _QVMshowHideAllChildren(view, 0);
    ASSERT_TRUE(pumpPg(pg, [&] { return !viewable(editor->shell); }));

    // The element's mark: the third button pops up opening and deleting the user's note.
    const _BrowserGeomRec* shown = nullptr;
    ASSERT_TRUE(pumpPg(pg, [&] { return (shown = markOf(view->browser, element)) != nullptr; }));
    _BrowserGeomRec mark = *shown;
    int x = (mark.x1 + mark.x2) / 2 - view->browser->hOffset, y = (mark.y1 + mark.y2) / 2;
    std::string area = std::to_string(XtWindow(view->browser->drawArea->widget));
    // (Held while looked at: a release over the menu would choose its first item.)
    ASSERT_TRUE(xdo(
        {"mousemove", "--window", area, std::to_string(x), std::to_string(y), "mousedown", "3"}));
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(view->annotMenu->pane); }));
    EXPECT_EQ(view->annotMenu->count, 2);
    EXPECT_NE(shownLabelled(view->annotMenu->pane, "Delete \"Mine\" (note)"), nullptr);
    ASSERT_TRUE(xdo({"key", "Escape", "mouseup", "3"}));
    ASSERT_TRUE(pumpPg(pg, [&] { return !viewable(view->annotMenu->pane); }));

    // A selected mark turns the frame's delete item on (with one pointer button, which the
    // canvas assumes by default, every click on a mark pops the menu up, so the mark is
    // selected as the browser's own selection does it); the item asks, and yes deletes: the
    // open note closes, its file and the annotation go.
    std::vector<Widget> found;
    findLabelled(view->frame->_menubar->widget, "Delete Note", &found);
    ASSERT_EQ(found.size(), 1u);
    Widget deleteItem = found[0];
    EXPECT_FALSE(XtIsSensitive(deleteItem));
    view->browser->setSelectedRange(element, -3, element, -3);
    EXPECT_TRUE(XtIsSensitive(deleteItem));
    ASSERT_TRUE(chooseMenu(view->frame->_menubar, "Notes", "Delete Note"));
    Widget yes = nullptr;
    ASSERT_TRUE(
        pumpPg(pg, [&] { return (yes = shownLabelled(context->pg->shell, "Yes")) != nullptr; }));
    EXPECT_TRUE(fs::exists(file));
    ASSERT_TRUE(clickOn(yes));
    EXPECT_TRUE(pumpPg(pg, [&] { return !fs::exists(file); }));
    EXPECT_EQ(openObjects(book), 0);
    QvmAnnotationInfo info;
    EXPECT_EQ(QVMgetAnnotationInfo(book, &info, element, 1), -1);
    // A second confirmation has nothing left to delete.
    view->frame->_send(FTWIN_MSG_ANNOT_CONFIRM);
    EXPECT_EQ(messages.count(4261), 0);
}

} // namespace
