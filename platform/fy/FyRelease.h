/* The care a widget takes before it is destroyed: the keyboard focus held in it moves on, a
 * dialog that shows it as its default button forgets it, and the siblings attached to it in a
 * form take over its own attachments (with their positions and offsets). The toolkit would
 * otherwise move the focus, or redraw the old default button, from the freed widget, and a
 * form would lay its children out again from it. */
#ifndef FY_RELEASE_H
#define FY_RELEASE_H

#include <X11/Intrinsic.h>
#pragma GCC visibility push(default)

void FyReleaseWidget(Widget w);

#pragma GCC visibility pop
#endif
