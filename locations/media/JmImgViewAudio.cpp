// The media window's sound panel: start and stop buttons over the sound clip player.
#include "locations/media/JmImgView.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include "locations/media/JmAifc.h"
#include "locations/media/JmMediaText.h"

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
    if (JmAifc* audio = static_cast<JmImgView*>(view)->_audio)
        audio->play();
}

void JmImgView::stopAudioCB(Widget, XtPointer view, XtPointer)
{
    if (JmAifc* audio = static_cast<JmImgView*>(view)->_audio)
        audio->stop();
}
