/* A single-line text field (a query, a name, a path) takes no control characters: a control
 * key that no translation of the field takes (Ctrl+A, say) would otherwise enter its
 * character, unseen, into the text. */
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
