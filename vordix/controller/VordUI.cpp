/*
 * Builds the widget tree of the main view, sized once to the screen it opens on. The constructor
 * that takes a parent runs create, which works from the outside in: the form, the paned window,
 * then each pane with its contents, because a widget needs its parent first. A height cut is
 * worked out before any widget exists and shared between the two panes. The deck, the help strip
 * and the results list are separate components, made here and deleted by the destructor.
 */
#include "vordix/controller/VordUI.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PanedW.h>

#include <algorithm>

#include "vordix/views/InfoListView.h"
#include "vordix/controller/VordDeckTabbedDeck.h"
#include "vordix/views/VordInstantHelp.h"

// Holds only the null that ends the list, so no defaults come from here.
const String VordUI::_defaultVordUIResources[] = {nullptr};

namespace {

// Heights of the window's parts as designed, for a screen that holds them.
enum {
    // The two panes take 469 + 288 = 757 of these 771, which leaves 14 for what the paned window
    // puts around and between them.
    PANES_HEIGHT = 771,
    TOP_PANE = 469,
    TOP_FRAME = 402,
    BOTTOM_PANE = 288,
    MENU_BAR = 31,
    WINDOW_FRAME = 60, // the window manager's title bar and borders
    MOST_CUT = 320 // the panes keep room for the tabs and a few results
};

// What the panes give up so that the window, with its menu bar and the window manager's
// frame, fits the screen: the results pane's buttons at its foot must stay on the screen.
int heightShortfall(Widget w)
{
    // On a screen 768 high, room is 768 - 31 - 60 = 677 and the shortfall is 771 - 677 = 94. From
    // 862 upwards the result is 0, so the panes never grow past their designed height. Below 542
    // it stays at 320, and the window may then be taller than the screen.
    int room = HeightOfScreen(XtScreen(w)) - MENU_BAR - WINDOW_FRAME;
    return std::min<int>(MOST_CUT, std::max(0, PANES_HEIGHT - room));
}

} // namespace

// The delegated constructor nulls the pointers before create fills them, so the destructor can
// delete them even if create is left halfway by an exception.
VordUI::VordUI(const char* name, Widget parent) : VordUI(name)
{
    create(parent);
}

VordUI::VordUI(const char* name)
    : WfComponent(name), _vordDeck(nullptr), _vordHelp(nullptr), _infoListView(nullptr),
      _vordBottomPane(nullptr), _vordPanes(nullptr), _vordTopFrame(nullptr), _vordTopPane(nullptr),
      _vordsLabel(nullptr)
{
}

// After the constructor without a parent these are still null unless create has run, and deleting
// null does nothing.
VordUI::~VordUI()
{
    delete _infoListView;
    delete _vordDeck;
    delete _vordHelp;
}

const char* VordUI::className()
{
    return "VordUI";
}

void VordUI::create(Widget parent)
{
    setDefaultResources(parent, _defaultVordUIResources);
    int cut = heightShortfall(parent);
    // The upper pane gives up two thirds. A cut of 94 becomes 62 above and 32 below, so the panes
    // get 407 and 256. Taking the rest by subtraction keeps the sum exact despite the integer
    // division.
    int topCut = cut * 2 / 3, bottomCut = cut - topCut;
    // Unlike its children, the form is created unmanaged, so nothing appears until it is managed.
    _w = XtVaCreateWidget(_name.c_str(), xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                          XmNwidth, 662, XmNheight, PANES_HEIGHT - cut, nullptr);
    installDestroyHandler();

    _vordPanes = XtVaCreateManagedWidget(
        "vordPanes", xmPanedWindowWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM,
        XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
        XmATTACH_FORM, XmNtopOffset, 0, XmNbottomOffset, 0, XmNleftOffset, 0, XmNrightOffset, 0,
        XmNwidth, 662, XmNheight, PANES_HEIGHT - cut, nullptr);

    _vordTopPane =
        XtVaCreateManagedWidget("vordTopPane", xmFormWidgetClass, _vordPanes, XmNresizePolicy,
                                XmRESIZE_GROW, XmNwidth, 656, XmNheight, TOP_PANE - topCut, nullptr);
    _vordsLabel = XtVaCreateManagedWidget(
        "vordsLabel", xmLabelWidgetClass, _vordTopPane, XmNalignment, XmALIGNMENT_BEGINNING,
        XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5,
        XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5, XmNbottomAttachment, XmATTACH_NONE,
        XmNwidth, 646, XmNheight, 20, nullptr);
    _vordTopFrame =
        XtVaCreateManagedWidget("vordTopFrame", xmFrameWidgetClass, _vordTopPane, XmNtopAttachment,
                                XmATTACH_WIDGET, XmNtopWidget, _vordsLabel, XmNleftAttachment,
                                XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment, XmATTACH_FORM,
                                XmNrightOffset, 5, XmNwidth, 646, XmNheight, TOP_FRAME - topCut,
                                nullptr);
    _vordDeck = new VordDeckTabbedDeck("vordDeck", _vordTopFrame);
    _vordDeck->show();
    _vordHelp = new VordInstantHelp("vordHelp", _vordTopPane);
    _vordHelp->show();
    // The frame's lower edge can be tied only now, as the help strip it refers to did not exist
    // when the frame was made.
    XtVaSetValues(_vordTopFrame, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                  _vordHelp->baseWidget(), XmNbottomOffset, 5, nullptr);
    // With its top left free the strip keeps its own height at the foot of the pane, and extra
    // height goes to the frame above. Tying the top to the frame would make the two attachments
    // circular.
    XtVaSetValues(_vordHelp->baseWidget(), XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 5,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 5, XmNtopAttachment, XmATTACH_NONE, XmNwidth, 646,
                  XmNheight, 37, nullptr);

    _vordBottomPane =
        XtVaCreateManagedWidget("vordBottomPane", xmFormWidgetClass, _vordPanes, XmNresizePolicy,
                                XmRESIZE_GROW, XmNwidth, 656, XmNheight, BOTTOM_PANE - bottomCut,
                                nullptr);
    _infoListView = new InfoListView("infoListView", _vordBottomPane);
    _infoListView->show();
    XtVaSetValues(_infoListView->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5,
                  XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5, XmNwidth, 646, XmNheight,
                  BOTTOM_PANE - bottomCut, nullptr);
    _paneShare = std::make_unique<PaneShare>(_vordPanes, _vordTopPane, _vordBottomPane);
}
