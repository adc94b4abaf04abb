// The book frame's dialogs answered with real clicks: print and export (with the overwrite
// question), the annotation title with its link and access choices, the deletion question.
#include "FtwinFixture.h"
#include "engine/base/ili.h"
#include "jqr/ctl/CtlCombo.h"
#include "jqr/ctl/CtlToggleButton.h"
#include "jqr/mgr/MgrDialog.h"

namespace {

// Drives the frame's print, export, annotation and deletion dialogs and checks which messages
// reach the owner. SetUp makes a frame with contents and lookup panel and shows it, so a test
// starts with the window on the screen. Clicks and keys go through the X server, so the tests pump
// events until an effect is visible before reading the records. Records compare by message, a, b
// and text; c and file have to be checked separately.
class FtwinDialogsTest : public FtwinTest {
protected:
    void SetUp() override
    {
        FtwinTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function alone; without this check make
        // would run with no usable screen.
        if (IsSkipped())
            return;
        make(FTWIN_HAS_TOC, FTWIN_HAS_TOC | FTWIN_HAS_LOOKUP);
        ASSERT_TRUE(show());
    }
    _Ilist* listOf(const std::vector<std::string>& names)
    {
        _Ilist* list = ILISTnew(0, 1, nullptr, nullptr);
        for (const std::string& n : names)
            ILISTaddL(list, n.c_str(), nullptr);
        lists.push_back(list);
        return list;
    }
    void TearDown() override
    {
        // The base deletes the frame first, so a frame that still refers to a list never meets a
        // freed one.
        FtwinTest::TearDown();
        for (_Ilist* l : lists)
            ILISTdestroy(l);
    }
    bool click(const char* label) { return clickLabelled(frame->shell, label); }
    std::vector<_Ilist*> lists;
};

} // namespace

TEST_F(FtwinDialogsTest, PrintSendsTheStyleAndNoFileWhenPrintingToThePrinter)
{
    frame->setDialogList(listOf({"Default", "Compact"}));
    // The first list stays: replacing it would leave one entry and appending would give three, but
    // the count below is still 2.
    frame->setDialogList(listOf({"Other"}));
    ASSERT_TRUE(frame->_printCombo);
    EXPECT_EQ(frame->_printCombo->itemCount, 2);
    frame->showPrintDialog(0);
    // Message 5 is sent during showPrintDialog itself, so no wait is needed; its a is 1 on opening
    // and 0 on closing.
    ASSERT_EQ(owner.said().size(), 1u);
    EXPECT_EQ(owner.said()[0].message, 5);
    EXPECT_EQ(owner.said()[0].a, 1);
    // A file name typed while the printer is chosen is not sent.
    frame->_fileField->setText("/tmp/ignored.ps");
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(frame->_printDialog->widget); }));
    screenshot("print-dialog");
    ASSERT_TRUE(click("Continue"));
    // Three messages in order: 5 for opening, 3 for the print, 5 for closing.
    ASSERT_TRUE(heard(3));
    std::vector<FtwinRecord> said = owner.said();
    EXPECT_EQ(said[1].message, 3);
    EXPECT_EQ(said[1].text, "Default");
    // The recorder writes "(null)" for a null pointer, which keeps it apart from an empty name.
    EXPECT_EQ(said[1].file, "(null)");
    EXPECT_EQ(said[1].c, 0);
    EXPECT_EQ(said[2], (FtwinRecord {5, 0, 0, 0, "", ""}));
}

TEST_F(FtwinDialogsTest, ExportAsksBeforeReplacingAFileAndExportsOnlyOnYes)
{
    std::string existing = home.path() + "/sections.txt";
    FILE* f = fopen(existing.c_str(), "w");
    fputs("old", f);
    fclose(f);
    // "No" goes first. The recording owner writes nothing, so the file is still there to be asked
    // about when "Yes" has its turn.
    for (const char* answer : {"No", "Yes"}) {
        owner.clear();
        owner.placeSections = 0;
        if (frame->_printDialog) {
            // On the second pass the dialog exists already and twm may still be withdrawing it;
            // shown too early, it could be lost.
            ASSERT_TRUE(letGo(frame->_printDialog->widget));
        }
        frame->showPrintDialog(1);
        // The field below names a file, not a printer.
        EXPECT_TRUE(pumpPg(pg, [&] { return shownLabelled(frame->shell, "File:") != nullptr; }));
        EXPECT_EQ(shownLabelled(frame->shell, "Printer:"), nullptr);
        ASSERT_TRUE(click("Write to the file below"));
        ASSERT_TRUE(pumpPg(pg, [&] { return frame->_printTarget == 0; }));
        frame->_fileField->setText(existing.c_str());
        ASSERT_TRUE(click("Export"));
        ASSERT_TRUE(click(answer)) << answer;
        // Waits for the closing message instead of a count, because the count depends on the
        // answer: opening and closing for "No", with the export between them for "Yes".
        ASSERT_TRUE(pumpPg(pg, [&] {
            return !owner.said().empty() && owner.said().back().message == 5 &&
                   owner.said().back().a == 0;
        }));
        std::vector<FtwinRecord> said = owner.said();
        if (!strcmp(answer, "No")) {
            ASSERT_EQ(said.size(), 2u);
        } else {
            ASSERT_EQ(said.size(), 3u);
            EXPECT_EQ(said[1].message, 4);
            // No format was chosen, so titles are what the dialog exports by default.
            EXPECT_EQ(said[1].a, FTWIN_EXPORT_TITLES);
            EXPECT_EQ(said[1].file, existing);
        }
    }
}

TEST_F(FtwinDialogsTest, ExportFormatsAreChosenInTheDialog)
{
    frame->showPrintDialog(1);
    // Switches the format through the frame's item handler, with 1 for "on", instead of a click.
    frame->_item(FTWIN_EXPORT_CONTENT, 1);
    EXPECT_EQ(frame->_exportFormat, FTWIN_EXPORT_CONTENT);
    ASSERT_TRUE(click("Export"));
    ASSERT_TRUE(heard(3));
    EXPECT_EQ(owner.said()[1].message, 4);
    EXPECT_EQ(owner.said()[1].a, FTWIN_EXPORT_CONTENT);
    EXPECT_EQ(owner.said()[1].file, "(null)");
}

TEST_F(FtwinDialogsTest, AnnotationModesFollowTheChoices)
{
    struct Case {
        int from, choice, to;
    } cases[] = {{-2, 1, -1}, {2, 1, 1}, {1, -2, -1}, {-1, 2, -2}, {-2, -1, 2}, {1, 2, 2}};
    // The mode holds two choices, one in its size and one in its sign. A positive choice sets the
    // size and keeps the sign: -2 with 1 gives -1. A negative choice sets the sign and keeps the
    // size: -1 makes it positive, so -2 becomes 2, and -2 makes it negative, so 1 becomes -1.
    for (const Case& c : cases) {
        frame->_annotMode = c.from;
        frame->_chooseAnnotMode(c.choice);
        EXPECT_EQ(frame->_annotMode, c.to) << c.from << " " << c.choice;
    }
    frame->_annotMode = 1;
    frame->showAnnotDialog("Introduction", 1, "Old title", 0);
    ASSERT_TRUE(frame->_annotField);
    char* text = frame->_annotField->getText();
    EXPECT_STREQ(text, "Old title");
    free(text);
    frame->_annotField->setText("My note");
    // These two clicks change one half of the mode each and together take it from 1 to -2, the b
    // of the message below.
    ASSERT_TRUE(click("Attach to the whole element"));
    ASSERT_TRUE(click("Shared"));
    screenshot("annotation-dialog");
    ASSERT_TRUE(click("OK"));
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(owner.said()[0], (FtwinRecord {6, 0, -2, 0, "My note", ""}));
    EXPECT_EQ(frame->_annotDialog, nullptr);
    // Cancel sends nothing; the mode stays for the next showing.
    frame->showAnnotDialog("Introduction", 0, nullptr, 1);
    ASSERT_TRUE(click("Cancel"));
    pumpPg(pg, [&] { return frame->_annotDialog == nullptr; });
    // The owner was not cleared, so the one message is still that of the OK above.
    EXPECT_EQ(owner.said().size(), 1u);
    EXPECT_EQ(frame->_annotMode, -2);
}

TEST_F(FtwinDialogsTest, AConfirmedDeletionIsReported)
{
    frame->confirmAnnotDeletion("guide", "private", "My note");
    Widget yes = nullptr;
    // The question is looked for under the application's shell, not the frame's, so the fixture's
    // click helper does not serve here.
    ASSERT_TRUE(pumpPg(pg, [&] { return (yes = shownLabelled(pg->shell, "Yes")) != nullptr; }));
    ASSERT_TRUE(clickOn(yes));
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(owner.said()[0], (FtwinRecord {9, 0, 0, 0, "", ""}));
}

// Escape hides the lookup panel's query list, as its Dismiss button does.
TEST_F(FtwinDialogsTest, EscapeHidesTheQueryList)
{
    ASSERT_TRUE(frame->_lookup);
    frame->_lookup->showQueryList();
    Widget dialog = frame->_lookup->_listDialog->widget;
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(dialog); }));
    // The key goes to the window with the focus, so the dialog's parent gets it first. X refuses
    // the focus to a window that is not viewable, hence the wait before.
    XSetInputFocus(pg->display, XtWindow(XtParent(dialog)), RevertToParent, CurrentTime);
    ASSERT_TRUE(xdo({"key", "Escape"}));
    ASSERT_TRUE(pumpPg(pg, [&] { return !viewable(dialog); }));
}

// Escape in the print dialog cancels it, as its Cancel button does: nothing is printed.
TEST_F(FtwinDialogsTest, EscapeCancelsThePrintDialog)
{
    frame->setDialogList(listOf({"Default"}));
    frame->showPrintDialog(0);
    Widget dialog = frame->_printDialog->widget;
    ASSERT_TRUE(pumpPg(pg, [&] { return viewable(dialog); }));
    // Drops the opening message; closing may still send a 5, so only message 3 is ruled out below.
    owner.clear();
    XSetInputFocus(pg->display, XtWindow(XtParent(dialog)), RevertToParent, CurrentTime);
    ASSERT_TRUE(xdo({"key", "Escape"}));
    ASSERT_TRUE(pumpPg(pg, [&] { return !viewable(dialog); }));
    for (const FtwinRecord& said : owner.said())
        EXPECT_NE(said.message, 3);
}

// Print names a printer and Export a file: each form comes back with its own choice and field,
// whatever the other form was last given.
TEST_F(FtwinDialogsTest, PrintAndExportKeepTheirOwnTargetAndField)
{
    std::string path = home.path() + "/sections.txt";
    auto field = [&] {
        char* text = frame->_fileField->getText();
        std::string s = text ? text : "";
        free(text);
        return s;
    };
    // Shows a form, picks its named target, fills the field and accepts. Both forms send the name
    // as the second of three messages, so one check serves printer and file. It returns nothing
    // because the ASSERT macros need a void function.
    auto answer = [&](int form, const char* target, const char* accept, const std::string& text) {
        owner.clear();
        if (frame->_printDialog) {
            ASSERT_TRUE(letGo(frame->_printDialog->widget));
        }
        frame->showPrintDialog(form);
        ASSERT_TRUE(pumpPg(pg, [&] { return viewable(frame->_printDialog->widget); }));
        ASSERT_TRUE(click(target));
        ASSERT_TRUE(pumpPg(pg, [&] { return frame->_printTarget == 0; }));
        frame->_fileField->setText(text.c_str());
        ASSERT_TRUE(click(accept));
        ASSERT_TRUE(heard(3));
        EXPECT_EQ(owner.said()[1].file, text);
    };
    // Shows a form without answering it and checks what it came back with: target 0 goes with a
    // named printer or file, 1 with none, and exactly one of the two toggles is on.
    auto expectShown = [&](int form, bool named, const std::string& text) {
        ASSERT_TRUE(letGo(frame->_printDialog->widget));
        frame->showPrintDialog(form);
        EXPECT_EQ(frame->_printTarget, named ? 0 : 1) << form;
        EXPECT_EQ(frame->_fileToggle->getState(), named) << form;
        EXPECT_EQ(frame->_noFileToggle->getState(), !named) << form;
        EXPECT_EQ(field(), text) << form;
    };
    answer(0, "Printer named below", "Continue", "nullq");
    // Export starts at the clipboard, its field empty: the printer is no file name.
    expectShown(1, false, "");
    // The file does not exist, so no overwrite question comes between Export and its message.
    answer(1, "Write to the file below", "Export", path);
    // Print gets its printer back, and Export its file.
    expectShown(0, true, "nullq");
    expectShown(1, true, path);
}
