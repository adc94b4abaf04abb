// Generated widget class of the instant-help strip: an etched frame.
#ifndef VORDIX_VORD_INSTANT_HELP_UI_H
#define VORDIX_VORD_INSTANT_HELP_UI_H

#include "platform/wf/WfComponent.h"

class VordInstantHelpUI : public WfComponent {
public:
    VordInstantHelpUI(const char* name, Widget parent);
    explicit VordInstantHelpUI(const char* name);
    ~VordInstantHelpUI() override;

    const char* className() override;

protected:
    void create(Widget parent);

private:
    static const String _defaultVordInstantHelpUIResources[];
};

#endif
