// Generated widget tree of the navigator's main view: a paned window whose upper pane holds
// the title, the tabbed deck and the instant-help strip, and whose lower pane holds the
// results.
#ifndef VORDIX_VORD_UI_H
#define VORDIX_VORD_UI_H

#include "platform/wf/WfComponent.h"

class InfoListView;
class VordDeckTabbedDeck;
class VordInstantHelp;

class VordUI : public WfComponent {
public:
    VordUI(const char* name, Widget parent);
    explicit VordUI(const char* name);
    ~VordUI() override;

    const char* className() override;

    VordDeckTabbedDeck* vordDeck() const { return _vordDeck; }
    VordInstantHelp* vordHelp() const { return _vordHelp; }
    InfoListView* infoListView() const { return _infoListView; }
    Widget bottomPane() const { return _vordBottomPane; }

protected:
    void create(Widget parent);

    VordDeckTabbedDeck* _vordDeck;
    VordInstantHelp* _vordHelp;
    InfoListView* _infoListView;
    Widget _vordBottomPane;
    Widget _vordPanes;
    Widget _vordTopFrame;
    Widget _vordTopPane;
    Widget _vordsLabel;

private:
    static const String _defaultVordUIResources[];
};

#endif
