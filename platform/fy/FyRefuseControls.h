/* A single-line text field (a query, a name, a path) takes no control characters, neither C0
 * nor C1 (U+0080 to U+009F, or the bytes 0x80 to 0x9F in an 8-bit locale): a control key that
 * no translation of the field takes (Ctrl+A, say) would otherwise enter its character, unseen,
 * into the text. */
#ifndef FY_REFUSE_CONTROLS_H
#define FY_REFUSE_CONTROLS_H

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

/* From now on, text typed, pasted or set into field (an XmTextField or a single-line XmText)
 * loses its control characters; a tab or a line end becomes a blank, so that pasted words
 * stay apart. Text made only of control characters changes nothing. */
void FyRefuseControls(Widget field);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
