#include "vordix/widgets/RowButton.h"

#include <Xm/PushBP.h>

namespace {

void classInitialize();

// Everything inherited from the push button, whose resources a user's settings give by its
// name; the event compression is set once the push button's class is known.
XmPushButtonClassRec rowButtonClassRec = {
    {
        reinterpret_cast<WidgetClass>(&xmPushButtonClassRec), // superclass
        const_cast<char*>("XmPushButton"), // class_name
        sizeof(XmPushButtonRec), // widget_size
        classInitialize, // class_initialize
        nullptr, // class_part_initialize
        False, // class_inited
        nullptr, // initialize
        nullptr, // initialize_hook
        XtInheritRealize, // realize
        nullptr, // actions
        0, // num_actions
        nullptr, // resources
        0, // num_resources
        NULLQUARK, // xrm_class
        True, // compress_motion
        XtExposeCompressSeries, // compress_exposure
        True, // compress_enterleave
        False, // visible_interest
        nullptr, // destroy
        XtInheritResize, // resize
        XtInheritExpose, // expose
        nullptr, // set_values
        nullptr, // set_values_hook
        XtInheritSetValuesAlmost, // set_values_almost
        nullptr, // get_values_hook
        XtInheritAcceptFocus, // accept_focus
        XtVersion, // version
        nullptr, // callback_private
        XtInheritTranslations, // tm_table
        XtInheritQueryGeometry, // query_geometry
        XtInheritDisplayAccelerator, // display_accelerator
        nullptr, // extension
    },
    {
        XmInheritBorderHighlight, // border_highlight
        XmInheritBorderUnhighlight, // border_unhighlight
        XtInheritTranslations, // translations
        XmInheritArmAndActivate, // arm_and_activate
        nullptr, // syn_resources
        0, // num_syn_resources
        nullptr, // extension
    },
    {
        XmInheritSetOverrideCallback, // setOverrideCallback
        XmInheritMenuProc, // menuProcs
        XtInheritTranslations, // translations
        nullptr, // extension
    },
    {nullptr}, // push button
};

// The push button's event compression, but for exposures gathered by series only (the
// toolkit initializes the superclass first).
void classInitialize()
{
    CoreClassPart& own = rowButtonClassRec.core_class;
    const CoreClassPart& button = xmPushButtonClassRec.core_class;
    own.compress_motion = button.compress_motion;
    own.compress_enterleave = button.compress_enterleave;
    own.visible_interest = button.visible_interest;
    own.compress_exposure = XtExposeCompressSeries | (button.compress_exposure & ~0x0fu);
}

} // namespace

WidgetClass rowButtonWidgetClass = reinterpret_cast<WidgetClass>(&rowButtonClassRec);
