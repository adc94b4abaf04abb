// Where a movie is drawn: a view rectangle in the window (GL's bottom-left origin), the image
// magnified by the largest whole factor that fits and centred in it, the rest painted in the
// background colour.

#include "movie/playback/mvpb.h"

#include "movie/mv_core.h"

#include <algorithm>

namespace {

// Reads the view's position and size and the zoomed size from the instance, so those must be
// stored first.
void setOrigin(MVplayback pb)
{
    int x, y;
    __mvPBapi_CalcActualOrigin(pb, pb->viewX, pb->viewY, &x, &y);
    pb->originX = static_cast<int16_t>(x);
    pb->originY = static_cast<int16_t>(y);
}

} // namespace

// The tighter direction decides: a 320x240 movie in 1000x600 gives min(3.125, 2.5), cut to 2. A
// view smaller than the image still gives 1, as images are not shrunk.
double __mvPBapi_CalcZoom(MVplayback pb, int w, int h)
{
    double zoom = std::min(static_cast<double>(w) / pb->width, static_cast<double>(h) / pb->height);
    return zoom < 1.0 ? 1.0 : static_cast<double>(static_cast<int>(zoom));
}

// With x 10, a view 1000 wide and an image 640 wide, the origin is 10 + 500 - 320 = 190. An image
// wider than the view starts left of it: 200 against 320 gives x - 60.
void __mvPBapi_CalcActualOrigin(MVplayback pb, int x, int y, int* ox, int* oy)
{
    *ox = x + pb->viewWidth / 2 - pb->zoomedWidth / 2;
    *oy = y + pb->viewHeight / 2 - pb->zoomedHeight / 2;
}

// The words arrive already measured from the bottom left; mvSetViewOffset has converted them.
void __mvPBmain_SetViewOffset(const MVplayCommand& cmd)
{
    MVplayback pb = cmd.instance;
    pb->viewX = static_cast<int16_t>(cmd.words[0]);
    pb->viewY = static_cast<int16_t>(cmd.words[1]);
    setOrigin(pb);
    __mvPBmain_Paint(pb);
}

// Each step feeds the next: zoom from the view size, zoomed size from the zoom, origin from both
// sizes. viewX and viewY stay, so a height change moves the view's top edge.
void __mvPBmain_SetViewSize(const MVplayCommand& cmd)
{
    MVplayback pb = cmd.instance;
    pb->viewWidth = static_cast<uint16_t>(cmd.words[0]);
    pb->viewHeight = static_cast<uint16_t>(cmd.words[1]);
    pb->zoom = __mvPBapi_CalcZoom(pb, cmd.words[0], cmd.words[1]);
    pb->zoomedWidth = static_cast<uint16_t>(pb->width * pb->zoom);
    pb->zoomedHeight = static_cast<uint16_t>(pb->height * pb->zoom);
    setOrigin(pb);
    __mvPBmain_Paint(pb);
}

void __mvPBmain_SetViewBackground(const MVplayCommand& cmd)
{
    MVplayback pb = cmd.instance;
    pb->backgroundRed = cmd.rgb[0];
    pb->backgroundGreen = cmd.rgb[1];
    pb->backgroundBlue = cmd.rgb[2];
    __mvPBmain_Paint(pb);
}

// In a 600-pixel window, a 240-pixel view placed 20 from the top gets y = 600 - 20 - 240 = 340.
// The conversion uses the view height of the moment, so a caller counting from the top sets the
// size first.
int mvSetViewOffset(MVid movie, int x, int y, int bottomLeft)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    if (pb && !bottomLeft)
        y = pb->windowHeight - y - pb->viewHeight;
    MVplayCommand cmd {};
    cmd.command = MV_CMD_VIEW_OFFSET;
    cmd.words[0] = x;
    cmd.words[1] = y;
    cmd.words[2] = bottomLeft;
    return __mvPB_SendToInstance(pb, cmd);
}

int mvGetViewOffset(MVid movie, int* x, int* y, int bottomLeft)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    if (!pb)
        return -1;
    *x = pb->viewX;
    *y = bottomLeft ? pb->viewY : pb->windowHeight - pb->viewY - pb->viewHeight;
    return 0;
}

// Tells where the image would start for a view at x, y, using the present view and zoomed sizes;
// nothing is moved.
int mvQueryViewOffset(MVid movie, int x, int y, int* imageX, int* imageY, int bottomLeft)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    if (!pb)
        return -1;
    __mvPBapi_CalcActualOrigin(pb, x, y, imageX, imageY);
    if (!bottomLeft)
        *imageY = pb->windowHeight - *imageY - pb->zoomedHeight;
    return 0;
}

int mvSetViewSize(MVid movie, int width, int height)
{
    MVplayCommand cmd {};
    cmd.command = MV_CMD_VIEW_SIZE;
    cmd.words[0] = width;
    cmd.words[1] = height;
    return __mvPB_SendToInstance(__mvPB_InstanceOf(movie), cmd);
}

int mvGetViewSize(MVid movie, int* width, int* height)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    if (!pb)
        return -1;
    *width = pb->viewWidth;
    *height = pb->viewHeight;
    return 0;
}

// Answers the magnified image's size, not the view's: 1000x600 for a 320x240 movie gives 640x480.
int mvQueryViewSize(MVid movie, int width, int height, int* imageWidth, int* imageHeight)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    if (!pb)
        return -1;
    float zoom = static_cast<float>(__mvPBapi_CalcZoom(pb, width, height));
    *imageWidth = static_cast<int>(pb->width * zoom);
    *imageHeight = static_cast<int>(pb->height * zoom);
    return 0;
}

// Painting narrows each component to a byte, so useful values run from 0 to 255.
int mvSetViewBackground(MVid movie, int red, int green, int blue)
{
    MVplayCommand cmd {};
    cmd.command = MV_CMD_VIEW_BACKGROUND;
    cmd.rgb[0] = static_cast<uint16_t>(red);
    cmd.rgb[1] = static_cast<uint16_t>(green);
    cmd.rgb[2] = static_cast<uint16_t>(blue);
    return __mvPB_SendToInstance(__mvPB_InstanceOf(movie), cmd);
}

int mvGetViewBackground(MVid movie, int* red, int* green, int* blue)
{
    MVplayback pb = __mvPB_InstanceOf(movie);
    if (!pb)
        return -1;
    *red = pb->backgroundRed;
    *green = pb->backgroundGreen;
    *blue = pb->backgroundBlue;
    return 0;
}

// The command names a window instead of a movie, so it bypasses __mvPB_SendToInstance and checks
// initialization itself. Its handler also refreshes windowHeight, on which the top-left
// conversions here depend; call this after each change of the window's size.
int mvResizeOpenGLWindow(Display* display, Window window, GLXContext context)
{
    if (!__mvPB_IsInitialized())
        return __mvFail(MV_ERR_BAD_ID);
    MVplayCommand cmd {};
    cmd.command = MV_CMD_RESIZE_WINDOW;
    cmd.display = display;
    cmd.window = window;
    cmd.context = context;
    return __mvPB_Command(cmd);
}
