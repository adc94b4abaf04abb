// Private: the answers of a virtual book, each mapping the number down to the subdocument
// that holds it and the answer back up.
#pragma once
#include "engine/book/etpriv.h"

EtElement _ETvdGetParent(_Et* vbook, EtElement v);
EtElement _ETvdGetFChild(_Et* vbook, EtElement v);
EtElement _ETvdGetRSister(_Et* vbook, EtElement v);
EtElement _ETvdGetLSister(_Et* vbook, EtElement v);
int _ETvdGetFNonChild(_Et* vbook, EtElement v, EtElement* out);
int _ETvdGetTagNum(_Et* vbook, EtElement v);
int _ETvdGetWordNum(_Et* vbook, EtElement v);
// Each subdocument keeps its own word numbers: the word is found in the subdocument that holds
// v (the first one for the virtual root), its text element numbered as the virtual book has it.
int _ETvdGetWordPosition(_Et* vbook, EtElement v, int n, EtElement* textEl, int* wordInText,
                         int* charOffset, int toEnd);
int _ETvdGetElementType(_Et* vbook, EtElement v);
long _ETvdGetOffset(_Et* vbook, EtElement top, EtElement v);
int _ETvdGetTocElement(_Et* vbook, int idx, EtElement* el, EtElement* bearer, int* level,
                       int* firstChild, int* rightSibling, int* storedFirstChild);
// The subdocument and element that answer content questions about v (the first
// subdocument's root for the virtual root); null after reporting 4191.
_Et* _ETvdContentHolder(_Et* vbook, EtElement v, EtElement* e);
