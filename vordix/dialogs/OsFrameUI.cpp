/*
 * Creates the frame, its title, the explanatory lines and the scrolled list, then lays them out
 * from top to bottom by form attachments. The widgets are made first and attached afterwards, so
 * the order of creation does not set the order on screen. A double click in the list reaches the
 * virtual osListClick through a static callback.
 */
#include "vordix/dialogs/OsFrameUI.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/ScrolledW.h>
#include <Xm/Separator.h>

namespace {

Widget makeInfoLine(const char* name, Widget form)
{
    return XtVaCreateManagedWidget(name, xmLabelWidgetClass, form, XmNlabelType, XmSTRING,
                                   XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                   XmATTACH_FORM, XmNwidth, 411, XmNheight, 20, nullptr);
}

void below(Widget w, Widget above)
{
    XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, nullptr);
}

} // namespace

// Xt-style resource lists end with a null entry; this one holds nothing else, so no defaults are
// added.
const String OsFrameUI::_defaultOsFrameUIResources[] = {nullptr};

// Delegates first, so that each widget pointer is null before create starts to fill them in.
OsFrameUI::OsFrameUI(const char* name, Widget parent) : OsFrameUI(name)
{
    create(parent);
}

OsFrameUI::OsFrameUI(const char* name)
    : WfComponent(name), _osForm(nullptr), _osFrame(nullptr), _osFrameLabel(nullptr),
      _osInfoLabel1(nullptr), _osInfoLabel2(nullptr), _osInfoLabel3(nullptr),
      _osInfoLabel4(nullptr), _osList(nullptr), _osScroll(nullptr), _separator4(nullptr)
{
}

OsFrameUI::~OsFrameUI() = default;

const char* OsFrameUI::className()
{
    return "OsFrameUI";
}

void OsFrameUI::osListClick(Widget, XtPointer)
{
}

void OsFrameUI::create(Widget parent)
{
    setDefaultResources(parent, _defaultOsFrameUIResources);
    // The frame is left unmanaged while its children are managed: the whole tree appears together
    // once the frame itself is managed.
    _osFrame = _w = XtVaCreateWidget(_name.c_str(), xmFrameWidgetClass, parent, nullptr);
    installDestroyHandler();
    _osFrameLabel = XtVaCreateManagedWidget("osFrameLabel", xmLabelWidgetClass, _w, XmNlabelType,
                                            XmSTRING, XmNchildType, XmFRAME_TITLE_CHILD, XmNwidth,
                                            140, XmNheight, 20, nullptr);
    // The height is the sum of the parts: four lines of 20, the separator's 10, and the list's 195
    // with 5 above and below make 295.
    _osForm = XtVaCreateManagedWidget("osForm", xmFormWidgetClass, _w, XmNresizePolicy,
                                      XmRESIZE_GROW, XmNwidth, 411, XmNheight, 295, nullptr);
    _osScroll = XtVaCreateManagedWidget("osScroll", xmScrolledWindowWidgetClass, _osForm,
                                        XmNscrollingPolicy, XmAPPLICATION_DEFINED, XmNvisualPolicy,
                                        XmVARIABLE, XmNscrollBarDisplayPolicy, XmSTATIC, XmNwidth,
                                        247, XmNheight, 195, nullptr);
    _osList = XtVaCreateManagedWidget("osList", xmListWidgetClass, _osScroll, XmNselectionPolicy,
                                      XmSINGLE_SELECT, XmNwidth, 241, XmNheight, 189, nullptr);
    // Motif's default action is a double click, or its keyboard equivalent; a plain selection does
    // not come here.
    XtAddCallback(_osList, XmNdefaultActionCallback, osListClickCallback, this);
    _separator4 = XtVaCreateManagedWidget("separator4", xmSeparatorWidgetClass, _osForm,
                                          XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                          XmATTACH_FORM, XmNwidth, 411, XmNheight, 10, nullptr);
    _osInfoLabel4 = makeInfoLine("osInfoLabel4", _osForm);
    _osInfoLabel3 = makeInfoLine("osInfoLabel3", _osForm);
    _osInfoLabel2 = makeInfoLine("osInfoLabel2", _osForm);
    _osInfoLabel1 = makeInfoLine("osInfoLabel1", _osForm);

    XtVaSetValues(_osInfoLabel1, XmNtopAttachment, XmATTACH_FORM, nullptr);
    below(_osInfoLabel2, _osInfoLabel1);
    below(_osInfoLabel3, _osInfoLabel2);
    below(_osInfoLabel4, _osInfoLabel3);
    below(_separator4, _osInfoLabel4);
    // From 20 to 80 hundredths the list is centred: three fifths of 411 is about 247, the width
    // asked for above. Being tied to the bottom as well, it grows with the form.
    XtVaSetValues(_osScroll, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, _separator4,
                  XmNtopOffset, 5, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 5,
                  XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 20, XmNrightAttachment,
                  XmATTACH_POSITION, XmNrightPosition, 80, nullptr);
}

void OsFrameUI::osListClickCallback(Widget w, XtPointer clientData, XtPointer callData)
{
    // Cast back to the very type that create passed as this; the virtual call then reaches the
    // override of a derived class.
    static_cast<OsFrameUI*>(clientData)->osListClick(w, callData);
}
