/*
 * Shows a message with an icon in a frame and remembers a standing message behind temporary ones.
 * showText resolves the text, records it and then fills the icon and label widgets; clear goes
 * through showText too, so the recorded state and the widgets change in one place. The icons are
 * made by the constructor that takes a parent, one for each message type, and freed in the
 * destructor. An object made from a name alone has no label and only keeps the texts.
 */
#include "vordix/views/VordInstantHelp.h"

#include <X11/StringDefs.h>
#include <cstring>
#include <string>

#include <X11/xpm.h>
#include <Xm/Form.h>
#include <Xm/Label.h>

#include "vordix/controller/Vord.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"

#include "vordix/icons/helpInfo.xpm"
#include "vordix/icons/helpWarning.xpm"

VordInstantHelp::VordInstantHelp(const char* name, Widget parent)
    : VordInstantHelpUI(name, parent), _curType(MsgNoIcon), _standingType(MsgNoIcon),
      _helpForm(nullptr), _helpIcon(nullptr), _helpLabel(nullptr)
{
    // Every slot gets a value first, because setupPixmap may leave without making an icon and the
    // destructor frees whatever is not XmUNSPECIFIED_PIXMAP.
    for (int i = 0; i < numIcons; i++) {
        _pixmaps[i] = XmUNSPECIFIED_PIXMAP;
        _widths[i] = _heights[i] = 0;
    }
    setupPixmap(MsgNote, const_cast<char**>(helpInfo_xpm));
    setupPixmap(MsgWarning, const_cast<char**>(helpWarning_xpm));
    // Errors share the warning picture but get a pixmap of their own, so that the destructor frees
    // each one once.
    setupPixmap(MsgError, const_cast<char**>(helpWarning_xpm));

    _helpForm = XtVaCreateManagedWidget("helpForm", xmFormWidgetClass, _w, XmNresizePolicy,
                                        XmRESIZE_NONE, nullptr);
    _helpIcon = XtVaCreateManagedWidget(
        "helpIcon", xmLabelWidgetClass, _helpForm, XmNlabelType, XmPIXMAP, XmNlabelPixmap,
        XmUNSPECIFIED_PIXMAP, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNtopAttachment,
        XmATTACH_FORM, XmNtopOffset, 0, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 0,
        nullptr);
    _helpLabel = XtVaCreateManagedWidget(
        "helpLabel", xmLabelWidgetClass, _helpForm, XmNleftAttachment, XmATTACH_WIDGET,
        XmNleftWidget, _helpIcon, XmNleftOffset, 5, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset,
        0, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 0, XmNrightAttachment,
        XmATTACH_FORM, XmNrightOffset, 5, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
}

VordInstantHelp::VordInstantHelp(const char* name)
    : VordInstantHelpUI(name), _curType(MsgNoIcon), _standingType(MsgNoIcon), _helpForm(nullptr),
      _helpIcon(nullptr), _helpLabel(nullptr)
{
    for (int i = 0; i < numIcons; i++) {
        _pixmaps[i] = XmUNSPECIFIED_PIXMAP;
        _widths[i] = _heights[i] = 0;
    }
}

VordInstantHelp::~VordInstantHelp()
{
    if (!theApplication)
        return;
    for (Pixmap p : _pixmaps)
        if (p != XmUNSPECIFIED_PIXMAP)
            XFreePixmap(theApplication->display(), p);
}

const char* VordInstantHelp::className()
{
    return "VordInstantHelp";
}

void VordInstantHelp::setupPixmap(MessageType type, char** xpm)
{
    _pixmaps[type] = XmUNSPECIFIED_PIXMAP;
    if (Vord::noIcons() || !_w)
        return;
    Display* dpy = XtDisplay(_w);
    int depth = 0;
    Colormap colormap = 0;
    Pixel background = 0;
    XtVaGetValues(_w, XmNdepth, &depth, XmNcolormap, &colormap, XmNbackground, &background,
                  nullptr);
    // Parts of the picture in the symbolic colour "background" take the pixel of the frame's own
    // background, so the icon blends into the strip.
    XpmColorSymbol symbol = {const_cast<char*>("background"), nullptr, background};
    XpmAttributes attrs;
    attrs.valuemask = XpmVisual | XpmColormap | XpmDepth | XpmColorSymbols;
    attrs.visual = DefaultVisual(dpy, DefaultScreen(dpy));
    attrs.colormap = colormap;
    attrs.depth = static_cast<unsigned int>(depth);
    attrs.colorsymbols = &symbol;
    attrs.numsymbols = 1;
    Pixmap pixmap = 0, mask = 0;
    int status = XpmCreatePixmapFromData(dpy, RootWindow(dpy, DefaultScreen(dpy)), xpm, &pixmap,
                                         &mask, &attrs);
    // Only the picture is kept; the mask is a second pixmap on the server and would leak.
    if (mask)
        XFreePixmap(dpy, mask);
    if (status == XpmNoMemory || status == XpmColorFailed)
        Vord::setNoIcons();
    if (pixmap) {
        _pixmaps[type] = pixmap;
        _widths[type] = static_cast<int>(attrs.width);
        _heights[type] = static_cast<int>(attrs.height);
    }
    XpmFreeAttributes(&attrs);
}

void VordInstantHelp::showText(JmStr text, unsigned char temporary, MessageType type)
{
    if (text.length() > 0 && !std::strchr(text, ' ') && _w)
        text = reinterpret_cast<char*>(
            WfGetResource(_w, text, theApplication->className(), XtRString, text));
    // Stored after the resource lookup, so clear brings back the resolved text and not the
    // resource's name.
    if (!temporary) {
        _standingText = text;
        _standingType = type;
    }
    _curType = type;
    _shownText = text;
    if (!_helpLabel)
        return;
    // A type outside this range gets no icon and must not index _pixmaps.
    Pixmap icon = (type >= MsgNote && type <= MsgError) ? _pixmaps[type] : XmUNSPECIFIED_PIXMAP;
    XmString s = fitted(text);
    XtVaSetValues(_helpIcon, XmNlabelPixmap, icon, nullptr);
    XtVaSetValues(_helpLabel, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

// The strip is one line high for short texts, but a result summary or a hint may be wider
// than the window: it is broken at blanks into lines as wide as the label.
XmString VordInstantHelp::fitted(const JmStr& text)
{
    XmString whole = XmStringCreateLocalized(text);
    Dimension width = 0;
    XmFontList font = nullptr;
    XtVaGetValues(_helpLabel, XmNwidth, &width, XmNfontList, &font, nullptr);
    // An unknown font or a width of 0 gives nothing to measure against, so the text stays in one
    // piece. The caller frees the string, whether it is returned here or below.
    if (!font || width == 0 || XmStringWidth(font, whole) <= width)
        return whole;
    XmStringFree(whole);
    std::string rest(static_cast<const char*>(text)), out, line;
    auto fits = [&](const std::string& candidate) {
        XmString s = XmStringCreateLocalized(const_cast<char*>(candidate.c_str()));
        bool ok = XmStringWidth(font, s) <= width;
        XmStringFree(s);
        return ok;
    };
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(' ', start);
        std::string word = rest.substr(start, end == std::string::npos ? end : end - start);
        std::string candidate = line.empty() ? word : line + " " + word;
        // A word moves to a new line only when the current one is not empty, so a single word
        // wider than the label stays whole on its own line. With room for ten equal characters,
        // "one two three" becomes "one two" and "three", as the whole needs 13.
        if (!line.empty() && !fits(candidate)) {
            out += line + "\n";
            line = word;
        } else {
            line = candidate;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    out += line;
    // Read left to right with each newline a line break.
    return XmStringCreateLtoR(const_cast<char*>(out.c_str()),
                              const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
}

void VordInstantHelp::clear(unsigned char restore)
{
    // The standing text is shown as temporary so that it is not stored again. With restore 0 the
    // empty text is not temporary and therefore wipes the standing text too.
    if (restore && _standingText.length() > 0)
        showText(_standingText, 1, _standingType);
    else
        showText(JmStr(), restore, MsgNoIcon);
}

Pixmap VordInstantHelp::iconShown() const
{
    Pixmap icon = XmUNSPECIFIED_PIXMAP;
    if (_helpIcon)
        XtVaGetValues(_helpIcon, XmNlabelPixmap, &icon, nullptr);
    return icon;
}
