// The trademark notice of the library's current release in a scrolled, read-only text.
#ifndef VORDIX_TRADEMARK_DIALOG_H
#define VORDIX_TRADEMARK_DIALOG_H

#include "platform/wf/WfGenericDialog.h"

class TrademarkDialog : public WfGenericDialog {
public:
    explicit TrademarkDialog(const char* name);
    ~TrademarkDialog() override;

    Widget createDialog(Widget parent) override;
    // Keeps a copy of text and shows it at once when the dialog exists.
    void setInfo(const char* text);

    const char* info() const { return _text; }
    Widget textWidget() const { return _textWidget; }

private:
    char* _text;
    Widget _textWidget;
};

#endif
