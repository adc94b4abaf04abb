// Printing a media window's picture.
#include "locations/media/JmImgView.h"

void JmImgView::printCB(Widget, XtPointer, XtPointer)
{
}
void JmImgView::PrintCallback(Widget, XtPointer, XtPointer)
{
}
void JmImgView::PrintJobInfoCB(Widget, XtPointer, XtPointer)
{
}
void JmImgView::PrintErrorCB(Widget, XtPointer, XtPointer)
{
}
void JmImgView::PrintCancelCB(Widget, XtPointer, XtPointer)
{
}
void JmImgView::PrintDestroyCB(Widget, XtPointer, XtPointer)
{
}
void JmImgView::PrintHelpCB(Widget, XtPointer, XtPointer)
{
}
void JmImgView::PipeToggleCB(Widget, XtPointer, XtPointer)
{
}
void JmImgView::print()
{
}
