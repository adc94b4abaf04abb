// The functions of the built-in inline-object scripts, registered with every context.
#ifndef VORDIX_JQR_QVM_BUILTIN_H
#define VORDIX_JQR_QVM_BUILTIN_H

#include "jqr/qvm/qvm_private.h"

// "jqr-launch" (qvm_launch.cpp): keeps no object. The process id, or 0 (2007 reported).
int _QVMlaunchProcess(const char* command);
void* _QVMlaunchConstruct(QvmViewId view, void* data, QvmExrefId exref, unsigned long element,
                          const char* attributes);
void _QVMlaunchRefresh(QvmViewId view, void* object, QvmExrefId exref, unsigned long element);
void _QVMlaunchDestroy(QvmViewId view, void* object, QvmExrefId exref, unsigned long element);

// "jqr-reveal", "jqr-table", "jqr-footnote" (qvm_reveal.cpp); data the default sheet name.
void* _QVMrevealConstruct(QvmViewId view, void* styleName, QvmExrefId exref,
                          unsigned long element, const char* attributes);
void _QVMrevealRefresh(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
void _QVMrevealDestroy(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
// The revelatory view of a reveal object.
QvmViewId _QVMrevealView(void* object);

// "jqr-link" (qvm_link.cpp): an object only for a view of its own (window n or g).
void* _QVMlinkConstruct(QvmViewId view, void* data, QvmExrefId exref, unsigned long element,
                        const char* attributes);
void _QVMlinkRefresh(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
void _QVMlinkDestroy(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
// The view a link object opened.
QvmViewId _QVMlinkView(void* object);
// Completes a database name in place (QVM_SCRATCH bytes) from the context's database list:
// 1 when it is a directory or was replaced, else 0.
int _QVMfixDbase(_QvmContext* context, char* path);

#endif
