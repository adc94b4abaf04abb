// Generated widget tree of the release chooser: four lines of explanation, a separator and
// the list of releases.
#ifndef VORDIX_OS_FRAME_UI_H
#define VORDIX_OS_FRAME_UI_H

#include "platform/wf/WfComponent.h"

class OsFrameUI : public WfComponent {
public:
    OsFrameUI(const char* name, Widget parent);
    explicit OsFrameUI(const char* name);
    ~OsFrameUI() override;

    const char* className() override;

    virtual void osListClick(Widget w, XtPointer callData);

protected:
    void create(Widget parent);

    Widget _osForm;
    Widget _osFrame;
    Widget _osFrameLabel;
    Widget _osInfoLabel1;
    Widget _osInfoLabel2;
    Widget _osInfoLabel3;
    Widget _osInfoLabel4;
    Widget _osList;
    Widget _osScroll;
    Widget _separator4;

private:
    static void osListClickCallback(Widget w, XtPointer clientData, XtPointer callData);

    static const String _defaultOsFrameUIResources[];
};

#endif
