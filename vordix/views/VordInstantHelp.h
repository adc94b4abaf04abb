// The one-line message strip under the tabs: a standing message (welcome text, result
// summaries) that a temporary one (pointer help) covers until it is cleared.
#ifndef VORDIX_VORD_INSTANT_HELP_H
#define VORDIX_VORD_INSTANT_HELP_H

#include <X11/Intrinsic.h>

#include "jmds/JmStr.h"
#include "vordix/views/MsgInfo.h"
#include "vordix/views/VordInstantHelpUI.h"

class VordInstantHelp : public VordInstantHelpUI {
public:
    VordInstantHelp(const char* name, Widget parent);
    explicit VordInstantHelp(const char* name);
    ~VordInstantHelp() override;

    const char* className() override;

    // A text without a blank names a resource, shown by its value (by its name when unset).
    void showText(JmStr text, unsigned char temporary, MessageType type);
    // restore: bring the standing message back; otherwise empty the strip and the standing text.
    void clear(unsigned char restore);
    void setupPixmap(MessageType type, char** xpm);

    // What the strip shows now.
    const JmStr& shownText() const { return _shownText; }
    MessageType curType() const { return _curType; }
    const JmStr& standingText() const { return _standingText; }
    Pixmap iconShown() const;
    Pixmap icon(MessageType type) const { return _pixmaps[type]; }

private:
    enum { numIcons = 3 };

    MessageType _curType;
    Pixmap _pixmaps[numIcons];
    int _widths[numIcons];
    int _heights[numIcons];
    JmStr _standingText;
    MessageType _standingType;
    Widget _helpForm;
    Widget _helpIcon;
    Widget _helpLabel;
    JmStr _shownText;
};

#endif
