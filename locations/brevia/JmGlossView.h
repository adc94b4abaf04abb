// The glossary and reveal window: one sub-tree of a book (a glossary entry, or a table or
// figure a reveal link names) in an engine view inside an automatic scrolled window, with an
// optional locked table header above the scrolling body.
#ifndef LOCATIONS_BREVIA_JMGLOSSVIEW_H
#define LOCATIONS_BREVIA_JMGLOSSVIEW_H

#include <stdint.h>

#include <X11/Intrinsic.h>

#include "jmds/JmStr.h"
#include "jqr/qvm/qvm.h"
#include "locations/media/JmPrintRun.h"
#include "platform/wf/WfSimpleWindow.h"

class JmLibrary;

class JmGlossView : public WfSimpleWindow, private JmPrintRun::Source {
public:
    explicit JmGlossView(const char* name);
    ~JmGlossView() override;

    Widget setUpInterface(Widget parent) override;
    void handleWmDeleteMessage() override;
    void handleWmQuitMessage() override;

    void glossary(JmLibrary* lib, QvmViewId view, const char* attrs, double zoom);
    void reveal(QvmViewId view, unsigned long eid, const char* attrs, double zoom);
    void update(QvmBookId book, const char* styleSheet, unsigned long root, int height, int width,
                int revealMode, int hscrollOn, double zoom);
    void createHdr(QvmBookId book, const char* styleSheet, unsigned long hdrRoot, double zoom);
    void checkResize();
    void hscroll();
    void closeBook(QvmBookId book);

    // A glossary root made of digits only names an element id.
    static JmStr glossRoot(const char* root);

    QvmViewId vId() const { return _vId; }
    QvmViewId hdrvId() const { return _hdrvId; }
    QvmBookId bId() const { return _bId; }
    unsigned long root() const { return _root; }
    int increment() const { return _increment; }
    int hdrH() const { return _hdrH; }
    int width() const { return _width; }
    Widget clipW() const { return _clipW; }
    Widget vsb() const { return _vsb; }
    Widget hsb() const { return _hsb; }
    Widget printB() const { return _printB; }
    JmPrintRun& printRun() { return _print; }

protected:
    static void quitCB(Widget, XtPointer client, XtPointer);
    static void checkResizeCB(Widget, XtPointer client, XtPointer);
    static void hscrollCB(Widget, XtPointer client, XtPointer);
    static void printCB(Widget, XtPointer client, XtPointer);
    // Takes down the main and header engine views.
    void releaseViews();

    Widget _sw;
    Widget _form;
    Widget _formHdr;
    Widget _clipW;
    Widget _printB;
    Widget _vsb;
    Widget _hsb;
    QvmBookId _bId;
    QvmViewId _vId;
    QvmViewId _hdrvId;
    uint32_t _root;
    int32_t _hdrH;
    uint16_t _width;
    int32_t _increment;
    JmStr _err;

private:
    // The shown element (with its locked header, the element holding both) as the engine
    // prints it with the book's print sheet.
    JmStr printTo(JmPrintRun& run, FILE* out, bool a4) override;

    JmPrintRun _print;
    void dropHeader();
    void setScrollValue(int value, int increment);
    static void bell();
};

#endif
