// The media window's sound panel: start and stop buttons over the sound clip player.
#include "locations/media/JmImgView.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include "locations/media/JmAifc.h"
#include "locations/media/JmMediaText.h"
#include "platform/wf/WfMessageDialog.h"
#include "platform/wf/WfSharedDialogs.h"

bool JmImgView::isSoundClip(const char* path)
{
    JmAifc probe;
    return probe.init(path) == 1;
}

Widget JmImgView::updateAudio(Widget parent)
{
    _audio = new JmAifc;
    if (!_audio->init(_fname)) {
        _err = JmMediaFormat("objUnsupportedErr", "Audio");
        return nullptr;
    }
    _grfxrc = XtVaCreateWidget("grfxrc", xmRowColumnWidgetClass, parent, XmNorientation,
                               XmHORIZONTAL, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                               XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                               XmATTACH_FORM, XmNentryAlignment, XmALIGNMENT_CENTER, XmNpacking,
                               XmPACK_COLUMN, XmNwidth, 180, XmNheight, 36, nullptr);
    addButton("start", startAudioCB);
    addButton("stop", stopAudioCB);
    if (!_bInline) {
        XtManageChild(_grfxrc);
        addButton("close", quitCB, &_close);
    }
    return _grfxrc;
}

void JmImgView::closeAudio()
{
    if (!_audio)
        return;
    _audio->stop();
    _audio->close();
    delete _audio;
    _audio = nullptr;
}

void JmImgView::startAudioCB(Widget, XtPointer view, XtPointer)
{
    auto* self = static_cast<JmImgView*>(view);
    JmAifc* audio = self->_audio;
    // A clip the output cannot take (samples wider than 24 bits or of floating point, more than
    // two channels, no usable rate) is said so; while another clip plays, start does nothing.
    if (!audio || audio->play() || JmAifc::playing())
        return;
    self->_err = JmMediaFormat("objUnsupportedErr", "Audio");
    getTheWarningDialog()->post(self->_err, nullptr, nullptr, nullptr, nullptr, nullptr, self);
}

void JmImgView::stopAudioCB(Widget, XtPointer view, XtPointer)
{
    if (JmAifc* audio = static_cast<JmImgView*>(view)->_audio)
        audio->stop();
}
