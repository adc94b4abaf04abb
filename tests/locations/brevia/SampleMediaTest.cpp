// The sample library's book of figures as its reader meets it in a view: every object it
// refers to is in the book's figures folder, and the picture and the plot open in windows of
// their own, titled by their files.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>
#include <unistd.h>

#include <string>

#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "platform/wf/WfApp.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"
#include "support/XTestSupport.h"
#include "vordix_build_paths.h"

#include "SampleLibrary.h"

namespace {

const char kFigures[] =
    VORDIX_BINARY_DIR "/samples/brevia/KWB_bookshelves/manuals/books/media/figures";

// Waits until a window whose title begins with name shows (a picture's window may add its
// page to the file's name).
bool windowShown(const std::string& name)
{
    Display* dpy = theApplication->display();
    return pumpUntil([&] {
        Window w = findTitled(dpy, DefaultRootWindow(dpy), name, true);
        return w != None && viewable(dpy, w);
    });
}

class SampleMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        JmStr config(("defaultLib=" + std::string(kLibrary) +
                      "|dataDir=" VORDIX_SOURCE_DIR "/data/jqr|privDir=" + dir.file("private") +
                      "|publicDir=" + dir.file("public") + "|viewer=/bin/true")
                         .c_str());
        ASSERT_TRUE(mgr.init(nullptr, config));
        media = mgr.lib()->find("media", nullptr);
        ASSERT_NE(media, nullptr) << "the sample book of figures was not built";
        ASSERT_TRUE(media->bId() || media->open(1));
    }
    void TearDown() override
    {
        if (view)
            QVMdestroyView(view);
        if (shell)
            XtDestroyWidget(shell);
    }
    // The n-th element of that type in the book, 0 when there is none.
    unsigned long element(const char* type, int n = 1)
    {
        QvmBookId book = media->bId();
        char tag[64];
        for (unsigned long e = 1; e <= static_cast<unsigned long>(QVMgetNumElements(book, 1)); e++)
            if (QVMgetTag(book, e, tag, sizeof tag) && std::string(tag) == type && --n == 0)
                return e;
        return 0;
    }

    TempDir dir;
    BreviaLocMgr mgr;
    JmBook* media = nullptr;
    Widget shell = nullptr;
    QvmViewId view = nullptr;
};

TEST_F(SampleMediaTest, EveryObjectIsInTheFiguresFolder)
{
    for (const char* file : {"penguin.gif", "penguin.gif.hot", "squares.cgm", "chime.aiff",
                             "testcard.mov", "shamrock.iv"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(access((std::string(kFigures) + "/" + file).c_str(), R_OK), 0);
    }
    // The movie begins as the movie reader takes it, with its data atom.
    EXPECT_EQ(readFile(std::string(kFigures) + "/testcard.mov").substr(4, 4), "mdat");
}

TEST_F(SampleMediaTest, ThePictureAndThePlotOpenInWindowsOfTheirOwn)
{
    shell = makeShell("sampleMedia", 600, 500);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, NULL);
    XtRealizeWidget(shell);
    ASSERT_TRUE(waitViewable(shell));
    QvmGui gui = {theApplication->display(), theApplication->appContext(), form};
    view = QVMnewViewFromGUI(media->bId(), &gui, "fulltext", 1, nullptr, nullptr, 0);
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* type;
        const char* window;
    } cases[] = {
        {"GRAPHIC", "penguin.gif"},
        {"IMAGEDATA", "squares.cgm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        unsigned long e = element(c.type);
        ASSERT_NE(e, 0u);
        EXPECT_EQ(QVMlaunchScript(view, e), 0);
        EXPECT_TRUE(windowShown(c.window));
    }
}

} // namespace
