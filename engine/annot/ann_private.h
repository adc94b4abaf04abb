/* Inside the annotation store.
 *
 * ANNOTLIST file (text, SGML-coded, no document type declaration; names without case):
 *
 *   <ANNOTLIST name="…" owner="…" book="…" rev="N">
 *   <LINK type="…" access="N" time="N" title="…" comment="">      one per item
 *   \t<SOURCE value="ELEMENT" type="eid" handler="jqr">            empty element
 *   \t<TARGET value="…" type="…" handler="jqr">                    empty element
 *   </LINK>
 *   </ANNOTLIST>
 *
 * Attribute values are written in double quotes with '"', '&', '<', tab, newline and carriage
 * return as decimal character references, and character references are replaced on reading;
 * older files (single-quoted TARGET values, raw text) read as before. */
#ifndef VORDIX_ENGINE_ANN_PRIVATE_H
#define VORDIX_ENGINE_ANN_PRIVATE_H

#include "engine/annot/ann.h"

typedef struct _Err _Err;
typedef struct _Strpool _Strpool;
typedef struct _Falloc _Falloc;
typedef struct _Hash _Hash;

/* Reading limits: the tokenizer's buffers hold at most 32767 bytes. Attribute lists are read
 * whole up to ANNOT_ATTRS_MAX, and saving refuses an item that would not read back whole. */
enum { ANNOT_NAME_MAX = 256, ANNOT_TEXT_MAX = 512, ANNOT_ATTRS_MAX = 32767 };

typedef struct _AnnotItem {
    int access;
    long time;
    const char* owner;
    const char* title;
    const char* linkType;
    const char* targetType;
    const char* targetValue;
    struct _AnnotItem* nextFree;
} _AnnotItem;

struct _Annot {
    _Err* err;
    _Strpool* pool;
    _Falloc* arena;
    _Hash* items;
    const char* name;
    const char* owner;
    const char* book;
    int rev;
    _AnnotItem* freeItems;
};

/* A cleared item (free chain first, then the arena); null when memory runs out. */
_AnnotItem* _ANNOTnewNode(_Annot* store);
void _ANNOTdelNode(_Annot* store, _AnnotItem* item);
/* The pooled copy of a text, null giving an empty text (never null while memory lasts). */
const char* _ANNOTpool(_Annot* store, const char* text);

#endif
