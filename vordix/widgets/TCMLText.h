// A text label that flows runs of words in different fonts to the widget's width, grows or
// shrinks its height to fit, makes runs into links with enter, leave and activate procedures,
// and lets the user select characters with the first button, offered as PRIMARY.
#ifndef VORDIX_TCML_TEXT_H
#define VORDIX_TCML_TEXT_H

#include <X11/Intrinsic.h>

#include "vordix/widgets/HotPtrArray.h"
#include "jmds/JmStr.h"
#include "platform/wf/WfComponent.h"
#include "vordix/widgets/_textSeg.h"
#include "vordix/widgets/tsPtrArray.h"

class HotStuff;

class TCMLText : public WfComponent {
public:
    // The text of the last selection taken by any label.
    static char* selection;

    TCMLText(const char* name, Widget parent);
    ~TCMLText() override;

    // Appends text as words separated by blanks; a link when any procedure or callData is set.
    void addText(JmStr text, XFontStruct* font, TCMLProc enterProc, TCMLProc leaveProc,
                 TCMLProc activateProc, void* callData, void* clientData);
    void addHot(_textSeg* seg, int x0, int y0, int x1, int y1);
    // Lays out and draws.
    void expose();
    // Lays out only: the height follows the text.
    void resize();

    // The character position under a pixel, -1 when no segment holds it.
    int pixel2CharPos(int px, int py);

    Dimension layoutHeight() const { return _height; }
    int selectionAnchor() const { return _anchor; }
    int selectionEnd() const { return _end; }
    const HotPtrArray& hotRegions() const { return _hots; }
    // The words and blanks in text order, with their fonts.
    const tsPtrArray& segments() const { return _segs; }

private:
    void createGC();
    void display(int draw);
    void drawSegment(_textSeg* s, int x, int baseline, Pixel foreground, int position);
    void drawChars(const char* str, int n, int x, int y, Pixel foreground, Pixel background,
                   Font font);
    void placeHot(_textSeg* s, int x, int baseline, int w);
    void button(XEvent* event);
    void motion(XEvent* event);
    void trackHot(int x, int y);
    HotStuff* hotAt(int x, int y);
    void saveSelection(Time time);
    void selectionLost();
    void clearHots();

    static void exposeCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void motionHandler(Widget w, XtPointer clientData, XEvent* event, Boolean* go_on);
    static void buttonHandler(Widget w, XtPointer clientData, XEvent* event, Boolean* go_on);
    static Boolean selectionConvert(Widget w, Atom* selection, Atom* target, Atom* type,
                                    XtPointer* value, unsigned long* length, int* format);
    static void selectionLostCallback(Widget w, Atom* selection);

    Dimension _width;
    Dimension _height;
    int _underline;
    char* _linkColorName;
    int _anchor;
    int _end;
    Pixel _linkPixel;
    Pixel _textPixel;
    Pixel _backgroundPixel;
    Pixel _selectionPixel;
    tsPtrArray _segs;
    HotStuff* _currentHot;
    HotPtrArray _hots;
};

#endif
