// A text field with a label to its left, in a form; the label shows once it has a text.
#ifndef VORDIX_JQR_CTL_CTLTEXTFORM_H
#define VORDIX_JQR_CTL_CTLTEXTFORM_H

#include "jqr/ctl/CtlTextField.h"
#pragma GCC visibility push(default)

class CtlTextForm : public CtlTextField {
public:
    CtlTextForm(const char* name, Pg* pg, Mgr* container);

    void setLabel(const char* text);
    void setLabel(int message);
    void setFocus();

    Widget label;
};

#pragma GCC visibility pop
#endif
