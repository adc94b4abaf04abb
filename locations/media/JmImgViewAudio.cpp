// The media window's sound panel: start and stop buttons over the sound clip player.
#include "locations/media/JmImgView.h"

#include <audiofile.h>
#include <fcntl.h>
#include <unistd.h>

#include "locations/media/JmMediaText.h"

bool JmImgView::isSoundClip(const char* path)
{
    int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return false;
    int format = afIdentifyFD(fd);
    ::close(fd);
    return format >= 0;
}

Widget JmImgView::updateAudio(Widget)
{
    _err = JmMediaFormat("objUnsupportedErr", "Audio");
    return nullptr;
}

void JmImgView::closeAudio()
{
}

void JmImgView::startAudioCB(Widget, XtPointer, XtPointer)
{
}

void JmImgView::stopAudioCB(Widget, XtPointer, XtPointer)
{
}
