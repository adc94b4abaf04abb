// The media window's sound panel: start and stop buttons over the sound clip player.
#include "locations/media/JmImgView.h"

#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include "locations/media/JmAifc.h"
#include "locations/media/JmMediaText.h"
#include "platform/hdsp/hdsp.h"
#include "platform/wf/WfSharedDialogs.h"

// A clip is a clip whether or not there is an output to play it on.
bool JmImgView::isSoundClip(const char* path)
{
    return JmAifc::isClip(path);
}

Widget JmImgView::updateAudio(Widget parent)
{
    _audio = new JmAifc;
    bool playable = _audio->init(_fname);
    if (!playable && !(JmAifc::isClip(_fname) && !hdspDeviceAvailable())) {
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
    // Without a sound device the panel says so, and start has nothing to start. The notice is
    // wider than a button: the row packs tight so the buttons keep their size.
    if (!playable) {
        XtVaSetValues(_grfxrc, XmNpacking, XmPACK_TIGHT, nullptr);
        XtSetSensitive(XtNameToWidget(_grfxrc, "start"), False);
        JmStr notice = JmMediaFormat("objNoSoundDevice", hdspDevice());
        XmString text = XmStringCreateLocalized(static_cast<char*>(notice));
        XtVaCreateManagedWidget("noSoundDevice", xmLabelWidgetClass, _grfxrc, XmNlabelString, text,
                                nullptr);
        XmStringFree(text);
    }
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
    postWarningAndSay(self->_err, self->baseWidget());
}

void JmImgView::stopAudioCB(Widget, XtPointer view, XtPointer)
{
    if (JmAifc* audio = static_cast<JmImgView*>(view)->_audio)
        audio->stop();
}
