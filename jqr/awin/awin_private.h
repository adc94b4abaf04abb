// Numbers the annotation list's sources share.
#ifndef VORDIX_JQR_AWIN_AWIN_PRIVATE_H
#define VORDIX_JQR_AWIN_AWIN_PRIVATE_H

#include "jqr/awin/AwinFilter.h"

// Catalogue texts: the access column and the untitled group file.
enum { AWIN_MSG_UNTITLED = 15, AWIN_MSG_ACCESS0 = 17, AWIN_MSG_ACCESS1 = 18 };
// Column headings by key.
const int AWIN_HEADINGS[AWIN_KEYS] = {550, 551, 555, 554, 553, 552};

#endif
