// The display area of media windows: the widgets of each kind, the GL drawing area made only
// when asked and removed with its GL context, and the process's X error handler left as it
// was by the GL calls of a media window.
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/ScrolledW.h>

#include <GL/gl.h>

#include "locations/media/JmDocDisplayArea.h"
#include "support/XTestSupport.h"

namespace {

int countedErrors = 0;

int countingHandler(Display*, XErrorEvent*)
{
    countedErrors++;
    return 0;
}

class JmDocDisplayAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell = makeShell("displayAreaTest", 300, 200);
        form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    }
    void TearDown() override
    {
        if (shell)
            XtDestroyWidget(shell);
    }

    Widget shell = nullptr;
    Widget form = nullptr;
};

TEST_F(JmDocDisplayAreaTest, KindsMakeTheirWidgets)
{
    JmDocDisplayArea document(form, JmDocDisplayArea::DOCUMENT, "doc");
    EXPECT_STREQ(XtName(document.baseWidget()), "doc");
    EXPECT_NE(document.sgmlDoc(), nullptr);
    EXPECT_NE(document.vsb(), nullptr);
    EXPECT_EQ(document.imgDoc(), nullptr);
    JmDocDisplayArea picture(form, JmDocDisplayArea::PICTURE, "pic");
    EXPECT_EQ(picture.sgmlDoc(), nullptr);
    EXPECT_EQ(picture.vsb(), nullptr);
    ASSERT_NE(picture.imgDoc(), nullptr);
    EXPECT_FALSE(XtIsManaged(picture.imgDoc()));
    JmDocDisplayArea other(form, 5, "other");
    EXPECT_NE(other.baseWidget(), nullptr);
    EXPECT_EQ(other.imgDoc(), nullptr);
    EXPECT_EQ(other.sgmlDoc(), nullptr);
    EXPECT_STREQ(other.className(), "JmDocDisplayArea");
}

TEST_F(JmDocDisplayAreaTest, GlAreaAndContextComeAndGoTogether)
{
    JmDocDisplayArea area(form, JmDocDisplayArea::PICTURE, "pic");
    area.buildGlDoc(0);
    EXPECT_EQ(area.glDoc(), nullptr);
    area.buildGlDoc(1);
    ASSERT_NE(area.glDoc(), nullptr);
    EXPECT_FALSE(XtIsManaged(area.glDoc()));
    XtManageChild(area.imgDoc());
    XtManageChild(area.glDoc());
    XtManageChild(area.baseWidget());
    XtRealizeWidget(shell);
    ASSERT_TRUE(waitViewable(area.glDoc()));
    // The GL calls below run with errors ignored, and the handler before comes back.
    countedErrors = 0;
    XErrorHandler before = XSetErrorHandler(countingHandler);
    ASSERT_EQ(area.initGl(), 1);
    GLXContext context = area.glContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(area.initGl(), 1);
    EXPECT_EQ(area.glContext(), context); // one context per area
    EXPECT_TRUE(area.makeGlCurrent());
    area.closeGlDoc();
    EXPECT_EQ(area.glDoc(), nullptr);
    EXPECT_EQ(area.glContext(), nullptr);
    EXPECT_FALSE(XtIsManaged(area.imgDoc()));
    EXPECT_FALSE(area.makeGlCurrent());
    EXPECT_EQ(XSetErrorHandler(before), countingHandler);
    // Errors outside the GL calls still reach the application's handler.
    XSetErrorHandler(countingHandler);
    XUnmapWindow(XtDisplay(shell), 0x7fffffe);
    XSync(XtDisplay(shell), False);
    XSetErrorHandler(before);
    EXPECT_EQ(countedErrors, 1);
}

// A picture window's tree may go before its area: the context that drew into it goes with the
// windows, while they are still there, and GL works on afterwards.
TEST_F(JmDocDisplayAreaTest, ContextGoesWithTheWindowsTree)
{
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        if (!shell) {
            shell = makeShell("displayAreaTest", 300, 200);
            form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
        }
        auto* area = new JmDocDisplayArea(form, JmDocDisplayArea::PICTURE, "pic");
        area->buildGlDoc(1);
        ASSERT_NE(area->glDoc(), nullptr);
        XtManageChild(area->imgDoc());
        XtManageChild(area->glDoc());
        XtManageChild(area->baseWidget());
        XtRealizeWidget(shell);
        ASSERT_TRUE(waitViewable(area->glDoc()));
        ASSERT_EQ(area->initGl(), 1);
        ASSERT_TRUE(area->makeGlCurrent());
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
        XtDestroyWidget(shell);
        shell = nullptr;
        EXPECT_EQ(area->glContext(), nullptr);
        EXPECT_EQ(area->glDoc(), nullptr);
        delete area;
    }
}

} // namespace
