#include "platform/fy/FyCoreClass.h"

CoreClassPart FyCoreClassPart(WidgetClass superclass, const char* className, Cardinal widgetSize,
                              XtInitProc initialize, XtResourceList resources,
                              Cardinal numResources, XtWidgetProc destroy, XtExposeProc expose,
                              XtSetValuesFunc setValues)
{
    return {
        superclass, // superclass
        const_cast<char*>(className), // class_name
        widgetSize, // widget_size
        nullptr, // class_initialize
        nullptr, // class_part_initialize
        False, // class_inited
        initialize, // initialize
        nullptr, // initialize_hook
        XtInheritRealize, // realize
        nullptr, // actions
        0, // num_actions
        resources, // resources
        numResources, // num_resources
        NULLQUARK, // xrm_class
        True, // compress_motion
        XtExposeCompressMaximal, // compress_exposure
        True, // compress_enterleave
        False, // visible_interest
        destroy, // destroy
        XtInheritResize, // resize
        expose, // expose
        setValues, // set_values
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
    };
}
