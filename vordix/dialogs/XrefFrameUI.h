// Generated widget class of the cross-reference frame: a titled frame holding a label, a
// separator, the outline list and, under it, the tabs.
#ifndef VORDIX_XREF_FRAME_UI_H
#define VORDIX_XREF_FRAME_UI_H

#include "platform/wf/WfComponent.h"

class WfTabPanel;
class xList;

class XrefFrameUI : public WfComponent {
public:
    XrefFrameUI(const char* name, Widget parent);
    explicit XrefFrameUI(const char* name);
    ~XrefFrameUI() override;

    const char* className() override;

protected:
    void create(Widget parent);

    Widget _xrefFrameLabel;
    Widget _xrefForm;
    Widget _xrefLabel;
    Widget _separator;
    xList* _xrefList;
    WfTabPanel* _xrefTabs;

private:
    static const String _defaultXrefFrameUIResources[];
};

#endif
