// A multi-line text in a Motif scrolled window with a vertical scroll bar; the widget of the
// control is the scrolled window.
#ifndef VORDIX_JQR_CTL_CTLSCROLLEDTEXT_H
#define VORDIX_JQR_CTL_CTLSCROLLEDTEXT_H

#include "jqr/ctl/CtlText.h"
#pragma GCC visibility push(default)

class CtlScrolledText : public CtlText {
public:
    CtlScrolledText(const char* name, Pg* pg, Mgr* container);
};

#pragma GCC visibility pop
#endif
