// Books inside the engine interface: finding a book's database, opening with sharing and open
// counts, and the order of destruction. Private to jqr/qvm/.
#ifndef VORDIX_JQR_QVM_BOOK_H
#define VORDIX_JQR_QVM_BOOK_H

#include "jqr/qvm/qvm_private.h"

// The database directory holding the book, copied into buffer (QVM_SCRATCH bytes); null.
char* _QVMfindDbase(_QvmContext* context, char* buffer, const char* name);
_QvmBook* _QVMnewBookHook(_QvmContext* context, const char* database, const char* name,
                          const char* alias, uint32_t flags);
_QvmBook* _QVMnewBook(_QvmContext* context, const char* database, const char* name,
                      const char* alias, uint32_t flags, int showDialog);
void _QVMdestroyBookWithFlags(_QvmBook* book, int showDialog, uint32_t option);
void _QVMdestroyBook(_QvmBook* book, int showDialog);
void _QVMhandleDestroyBook(_QvmBook* book, uint32_t option);
// 1 for a plain name (no '/', not "." or ".."), which can stand in a path without leaving
// the directory it is joined to.
int _QVMisPlainName(const char* name);

// Book callbacks (qvm_bookcb.cpp).
void _QVMcallBookCallbackVector(_QvmBook* book, _Ilist* list, void* a, void* b);
void _QVMdestroyAllBookCallbackVectors(_QvmBook* book);

// What a book needs of its views until the views land (qvm_view_pending.cpp): the first view
// of an open with a display, and the destruction of the book's views and toc views.
QvmViewId _QVMopenFirstView(_QvmBook* book);
void _QVMdestroyBookViews(_QvmBook* book);

#endif
