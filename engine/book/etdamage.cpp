// Damage found in a compiled book or its tables of contents. A walk meets the same damaged
// record again and again, so a book is reported once, at the first damage met; the readers cut
// or refuse what is damaged.
#include "engine/base/err.h"
#include "engine/book/etpriv.h"

void _ETdamaged(_Et* et, EtElement el, const char* what)
{
    if (et->damageReported)
        return;
    et->damageReported = 1;
    ERRraise(et->err, ET_ERR_DAMAGED, et->name ? et->name : "", et->dbase ? et->dbase : "",
             (unsigned long)el, what);
}

void _ETtocDamaged(_Et* et, const char* what)
{
    if (et->damageReported)
        return;
    et->damageReported = 1;
    ERRraise(et->err, ET_ERR_TOC_DAMAGED, et->dir ? et->dir->tocName : "", et->name ? et->name : "",
             et->dbase ? et->dbase : "", what);
}
