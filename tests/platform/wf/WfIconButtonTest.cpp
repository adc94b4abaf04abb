/*
 * Builds an icon button from a picture held in memory, reads its pixmap back from the X server to
 * check the colours, and checks that a picture that cannot be parsed leaves the old one in place.
 */
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/Xutil.h>
#include <Xm/Form.h>

#include "platform/wf/WfApp.h"
#include "platform/wf/WfIconButton.h"

namespace {

// Two columns: the left one in the symbolic colour "background", the right one black.
const char* const icon[] = {
    "4 2 2 1", "b c #FFFFFF s background", "k c #000000", "bbkk", "bbkk",
};

} // namespace

TEST(WfIconButton, ShowsThePictureInTheButtonsBackground)
{
    Widget form =
        XtVaCreateWidget("iconForm", xmFormWidgetClass, theApplication->baseWidget(), nullptr);
    WfIconButton button("Play", form, const_cast<char**>(icon));
    ASSERT_NE(button.icon(), static_cast<Pixmap>(None));
    unsigned char type = 0;
    Pixmap shown = None;
    Pixel background = 0;
    XtVaGetValues(button.baseWidget(), XmNlabelType, &type, XmNlabelPixmap, &shown, XmNbackground,
                  &background, nullptr);
    EXPECT_EQ(type, XmPIXMAP);
    EXPECT_EQ(shown, button.icon());
    Display* dpy = theApplication->display();
    XImage* img = XGetImage(dpy, button.icon(), 0, 0, 4, 2, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    // Pixel (0,0) is a "b", whose symbolic name makes it take the button's own background instead
    // of #FFFFFF; pixel (3,1), the last of the lower row, is a "k" and stays black.
    EXPECT_EQ(XGetPixel(img, 0, 0), background);
    EXPECT_EQ(XGetPixel(img, 3, 1), BlackPixel(dpy, DefaultScreen(dpy)));
    XDestroyImage(img);
    // An XPM begins with a line of numbers for its size and colours, so parsing fails on this
    // first string.
    const char* broken[] = {"not an xpm"};
    EXPECT_FALSE(button.setIcon(const_cast<char**>(broken)));
    EXPECT_EQ(button.icon(), shown);
    XtDestroyWidget(form);
}
