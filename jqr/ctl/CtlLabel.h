// A label (widget or gadget) with a text or a bitmap; kind 0 reports a mouse button press on
// it with (1, 0).
#ifndef VORDIX_JQR_CTL_CTLLABEL_H
#define VORDIX_JQR_CTL_CTLLABEL_H

#include "jqr/ctl/Ctl.h"
#pragma GCC visibility push(default)

class CtlLabel : public Ctl {
public:
    CtlLabel(const char* name, Pg* pg, Mgr* container, char asWidget);
    ~CtlLabel() override;

    void setLabel(const char* text);
    void setLabel(int message);
    // Shared buffer; null without widget.
    char* getLabel();
    // CtlAlignment; other values: beginning.
    void setAlignment(int alignment);
    // A bitmap from the display context's cache, greyed (stippled) when insensitive.
    void setBitmap(const char* file);
    void addCallback(int kind, CtlCallback fn, void* data);

    CtlCallbackPair labelCallback;

protected:
    // For the buttons, which build their own widget.
    explicit CtlLabel(Pg* pg);
};

// The greyed version of a bitmap: a copy with every other pixel painted in the background.
Pixmap _CTLstipplePixmap(Pg* pg, Pixmap source, unsigned width, unsigned height, unsigned depth,
                         unsigned long background);

#pragma GCC visibility pop
#endif
