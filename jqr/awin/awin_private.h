// Numbers the annotation list's sources share.
#ifndef VORDIX_JQR_AWIN_AWIN_PRIVATE_H
#define VORDIX_JQR_AWIN_AWIN_PRIVATE_H

#include "engine/base/err.h"
#include "jqr/awin/AwinFilter.h"

// Column headings by key.
const int AWIN_HEADINGS[AWIN_KEYS] = {AWIN_MSG_TITLE, AWIN_MSG_OWNER,  AWIN_MSG_DATE,
                                      AWIN_MSG_TYPE,  AWIN_MSG_ACCESS, AWIN_MSG_LOCATION};

#endif
