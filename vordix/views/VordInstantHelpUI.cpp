/*
 * Gives the strip its frame and nothing inside it; the default resources go in before the frame is
 * created, because a widget reads its resources at creation.
 */
#include "vordix/views/VordInstantHelpUI.h"

#include <Xm/Frame.h>

const String VordInstantHelpUI::_defaultVordInstantHelpUIResources[] = {nullptr};

VordInstantHelpUI::VordInstantHelpUI(const char* name, Widget parent) : WfComponent(name)
{
    create(parent);
}

// Without a parent there is no create call and so no frame.
VordInstantHelpUI::VordInstantHelpUI(const char* name) : WfComponent(name)
{
}

VordInstantHelpUI::~VordInstantHelpUI() = default;

const char* VordInstantHelpUI::className()
{
    return "VordInstantHelpUI";
}

void VordInstantHelpUI::create(Widget parent)
{
    setDefaultResources(parent, _defaultVordInstantHelpUIResources);
    _w = XtVaCreateWidget(_name.c_str(), xmFrameWidgetClass, parent, XmNshadowType,
                          XmSHADOW_ETCHED_OUT, nullptr);
    installDestroyHandler();
}
