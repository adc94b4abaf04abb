// What the book frame's dialogs share: the answer of a question dialog that means yes.
#ifndef VORDIX_JQR_FTWIN_FTWIN_PRIVATE_H
#define VORDIX_JQR_FTWIN_FTWIN_PRIVATE_H

enum { FTWIN_ANSWER_YES = 1 };

#endif
