// The container of every scrolling view: a Motif scrolled window with up to two scroll bars and
// one drawing canvas as its work area. The view owns scrolling: it sets the bars' range and
// position (_setValues) and answers every action of a bar through one scroll callback (slot 1);
// a bar whose action the view did not confirm springs back to the position last set. With
// MGR_SWIN_AUTOMATIC Motif scrolls the canvas itself.
#ifndef VORDIX_JQR_MGR_MGRSWIN_H
#define VORDIX_JQR_MGR_MGRSWIN_H

#include "jqr/mgr/Mgr.h"
#pragma GCC visibility push(default)

class MgrCanvas;

class MgrSwin : public Mgr {
public:
    // The name must leave room for "_scrollwin" in 63 characters; a longer one is cut.
    MgrSwin(const char* name, Pg* pg, WinObj* parent, unsigned long flags);
    // Without widgets, for a graphic never shown on the screen.
    explicit MgrSwin(Pg* pg);
    ~MgrSwin() override;

    void registerChild(WinObj* child) override;

    // ---- scroll bars (orientation bit 0 set: horizontal, else vertical) ----
    void _setValues(unsigned long orientation, long value, long sliderSize, long maximum,
                    long increment);
    void getView(int* x, int* y, int* width, int* height);
    long getCurrentValue(unsigned long orientation);
    void manageSbar(unsigned long orientation);
    void unmanageSbar(unsigned long orientation);
    void removeScrollbars();
    void addCallback(int index, MgrScrollProc fn, void* data);
    void scrollUp();
    void scrollDown();
    void scrollLeft();
    void scrollRight();
    void lineScrollUp();
    void lineScrollDown();
    void lineScrollLeft();
    void lineScrollRight();

    // ---- drawing canvas ----
    MgrCanvas* getCanvas(const char* name);
    void addCallback(int kind, MgrEventProc fn, void* data);
    void removeCallback(int kind, MgrEventProc fn, void* data);
    void setDrawingBackground(const char* colour);
    void getDrawingRect(WinObj** canvas, short* x, short* y, short* width, short* height);
    void setDrawingRectSize(short width, short height);
    void startDrawingWait();
    void endDrawingWait();
    void setDrawingCursor(const char* name);
    int getMouse(_MgrEvent* event);
    void scrollView(int dx, int dy, int width, int height);

    struct ScrollSlot {
        MgrScrollProc fn = nullptr;
        void* data = nullptr;
    };
    ScrollSlot scrollCallbacks[2];
    Widget hScrollBar;
    Widget vScrollBar;
    long lastValue;
    MgrCanvas* canvas;

    // From the scroll bars' callbacks.
    void _scrolled(Widget bar, int reason);

private:
    Widget _bar(unsigned long orientation) const;
    Widget _makeBar(Widget scrolledWindow, const char* name, unsigned char orientation,
                    unsigned long flags);
    void _notify(long orientation, int action);
};

// The widget name limit of the scrolled window and its parts.
enum { MGR_SWIN_NAME_MAX = 63 };

#pragma GCC visibility pop
#endif
