// Drawing on the main playback thread: a frame from the image buffer, and the strips of the
// view that the image leaves uncovered. Both hold the GL lock, since the application may draw
// into the same window with the same context between them.

#include "movie/playback/mvpb.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// GL on a window that is not on the screen makes Mesa read it back, which the server refuses
// (and Xlib's default handler ends the process): such windows are not drawn into.
bool viewable(Display* display, Window window)
{
    XWindowAttributes attrs;
    return display && XGetWindowAttributes(display, window, &attrs) &&
           attrs.map_state == IsViewable;
}

void makeCurrent(MVplayback pb)
{
    mvGrabUlmoGL();
    glXMakeCurrent(pb->display, pb->window, pb->glContext);
}

void releaseCurrent(MVplayback pb)
{
    glFlush();
    glXMakeCurrent(pb->display, None, nullptr);
    mvReleaseUlmoGL();
}

} // namespace

// A frame is 32-bit pixels with red in the least significant byte, rows from the bottom up:
// read as words in reverse component order, that is RGBA on every byte order, so it is drawn
// straight from the buffer.
void __mvPBmain_PaintFrame(MVplayback pb)
{
    if (!mvGetFrameDisplay() || !pb->imageBuffer || !viewable(pb->display, pb->window))
        return;
    makeCurrent(pb);
    glPixelZoom(static_cast<GLfloat>(pb->zoom), static_cast<GLfloat>(pb->zoom));
    glRasterPos2f(-0.5f, -0.5f);
    glBitmap(0, 0, 0, 0, pb->originX, pb->originY, nullptr);
    glDrawPixels(pb->width, pb->height, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, pb->imageBuffer);
    releaseCurrent(pb);
}

void __mvPBmain_PaintBackground(MVplayback pb)
{
    if (!viewable(pb->display, pb->window))
        return;
    makeCurrent(pb);
    glClearColor(0, 0, 0, 0);
    glColor3ub(static_cast<GLubyte>(pb->backgroundRed), static_cast<GLubyte>(pb->backgroundGreen),
               static_cast<GLubyte>(pb->backgroundBlue));
    int right = pb->viewX + pb->viewWidth - 1, top = pb->viewY + pb->viewHeight - 1;
    int imageRight = pb->originX + pb->zoomedWidth - 1;
    int imageTop = pb->originY + pb->zoomedHeight - 1;
    if (pb->originX > pb->viewX)
        glRecti(pb->viewX, pb->viewY, pb->originX, top);
    if (right > imageRight)
        glRecti(imageRight, pb->viewY, right, top);
    if (top > imageTop)
        glRecti(pb->viewX, imageTop, right, top);
    if (pb->originY > pb->viewY)
        glRecti(pb->viewX, pb->viewY, right, pb->originY);
    releaseCurrent(pb);
}

// The background, then the frame unless playback is drawing frames anyway.
void __mvPBmain_Paint(MVplayback pb)
{
    __mvPBmain_PaintBackground(pb);
    if (pb->playing && mvGetFrameDisplay())
        return;
    int display = mvGetFrameDisplay();
    mvSetFrameDisplay(1);
    __mvPBmain_PaintFrame(pb);
    mvSetFrameDisplay(display);
}

void __mvPBmain_ResizeWindow(const MVplayCommand& cmd)
{
    XWindowAttributes attrs;
    if (!cmd.display || !XGetWindowAttributes(cmd.display, cmd.window, &attrs))
        return;
    int w = attrs.width, h = attrs.height;
    mvGrabUlmoGL();
    glXMakeCurrent(cmd.display, cmd.window, cmd.context);
    glViewport(0, 0, w, h);
    glScissor(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-0.5, w - 0.5, -0.5, h - 0.5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glFlush();
    glXMakeCurrent(cmd.display, None, nullptr);
    mvReleaseUlmoGL();
    MVplayback pb;
    __mvPB_GetPlaybackList(&pb);
    for (pb = pb ? pb->next : nullptr; pb; pb = pb->next)
        if (pb->display == cmd.display && pb->window == cmd.window) {
            __mvPBmain_PaintBackground(pb);
            pb->windowHeight = static_cast<uint16_t>(h);
        }
}
