// What the book frame's dialogs share: the catalogue labels of their buttons and the answer of
// a question dialog that means yes.
#ifndef VORDIX_JQR_FTWIN_FTWIN_PRIVATE_H
#define VORDIX_JQR_FTWIN_FTWIN_PRIVATE_H

enum { FTWIN_LABEL_OK = 1, FTWIN_LABEL_CANCEL = 2 };
enum { FTWIN_ANSWER_YES = 1 };

#endif
