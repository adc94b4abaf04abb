// Printing a media window's picture through the shared print run: the element holding an
// engine-drawn picture as PostScript, a raster image file's bytes as they are.
#include "locations/media/JmImgView.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/os.h"
#include "locations/media/JmImage.h"
#include "platform/wf/WfGetResource.h"

namespace {

const size_t PRINT_BLOCK = 10240;

// Copies the file into out whole; false when it cannot be read or a write fails.
bool copyFileTo(const char* path, FILE* out)
{
    int fd = OSopenChecked(path, O_RDONLY);
    if (fd < 0)
        return false;
    char block[PRINT_BLOCK];
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(fd, block, sizeof block);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (fwrite(block, 1, size_t(got), out) != size_t(got)) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

void JmImgView::printCB(Widget, XtPointer view, XtPointer)
{
    static_cast<JmImgView*>(view)->_printRun.start();
}

JmStr JmImgView::printTo(JmPrintRun&, FILE* out, bool a4)
{
    QvmBookId book = _vId ? QVMinqBook(_vId) : nullptr;
    if (book)
        QVMsetOption(QVMinqContext(book), 5, a4 ? "A4" : nullptr);
    JmStr failure(WfResolveMessage("printGrfxErr"));
    if (_image && _image->gId()) {
        // A picture opened from a hotspot stands for no element, and a CGM picture is what its
        // window prints whatever element holds it: each prints alone.
        if (!_eid || _itype == VECTOR)
            return JmPrintRun::printPicture(book, _fname, _itype == VECTOR, out) == 1 ? JmStr()
                                                                                      : failure;
        unsigned long parent = book ? QVMgetParent(book, _eid) : 0;
        return JmPrintRun::printElement(book, parent, out, true) == 1 ? JmStr() : failure;
    }
    if (_itype == RGB_FILE)
        return copyFileTo(_fname, out) ? JmStr() : failure;
    return JmStr();
}
