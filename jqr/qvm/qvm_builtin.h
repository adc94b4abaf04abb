// The functions of the built-in inline-object scripts, registered with every context.
#ifndef VORDIX_JQR_QVM_BUILTIN_H
#define VORDIX_JQR_QVM_BUILTIN_H

#include <stddef.h>

#include <string>

#include "jqr/qvm/qvm_private.h"

// "jqr-launch" (qvm_launch.cpp): keeps no object. The process id, or 0 (2007 reported).
int _QVMlaunchProcess(const char* command);
void* _QVMlaunchConstruct(QvmViewId view, void* data, QvmExrefId exref, unsigned long element,
                          const char* attributes);
void _QVMlaunchRefresh(QvmViewId view, void* object, QvmExrefId exref, unsigned long element);
void _QVMlaunchDestroy(QvmViewId view, void* object, QvmExrefId exref, unsigned long element);

// "jqr-reveal", "jqr-table", "jqr-footnote" (qvm_reveal.cpp); data the default sheet name.
void* _QVMrevealConstruct(QvmViewId view, void* styleName, QvmExrefId exref, unsigned long element,
                          const char* attributes);
void _QVMrevealRefresh(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
void _QVMrevealDestroy(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
// The revelatory view of a reveal object.
QvmViewId _QVMrevealView(void* object);
// Prints the revealed element with its own full-text sheet.
int _QVMrevealPrint(QvmPrintId print, void* styleName, unsigned long element,
                    const char* attributes);

// "jqr-raster", "jqr-vector" (qvm_figure.cpp); data the script's name.
void* _QVMrasterConstruct(QvmViewId view, void* scriptName, QvmExrefId exref, unsigned long element,
                          const char* attributes);
void _QVMrasterRefresh(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
void _QVMrasterDestroy(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
// Print the figure's picture (a raster image; a CGM picture) when the job prints graphics.
int _QVMrasterPrint(QvmPrintId print, void* data, unsigned long element, const char* attributes);
int _QVMvectorPrint(QvmPrintId print, void* data, unsigned long element, const char* attributes);
// The picture path of a figure element's "filename" into out (256 bytes), as QVMfigureFile
// finds it; empty when the name is refused.
char* _QVMderiveRasterFilename(_QvmBook* book, unsigned long element, const char* attributes,
                               char* out);
// The graphic of a figure object (0), or of its n-th spawned window (n from 1); else null.
QvmGraphicId _QVMfigureGraphic(void* object, size_t spawnedIndex);

// "jqr-link" (qvm_link.cpp): an object only for a view of its own (window n or g).
void* _QVMlinkConstruct(QvmViewId view, void* data, QvmExrefId exref, unsigned long element,
                        const char* attributes);
void _QVMlinkRefresh(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
void _QVMlinkDestroy(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
// The view a link object opened.
QvmViewId _QVMlinkView(void* object);
// "jqr-note" (qvm_noteedit.cpp): the note file in a text window, editable for its owner.
void* _QVMnoteConstruct(QvmViewId view, void* data, QvmExrefId exref, unsigned long element,
                        const char* attributes);
void _QVMnoteRefresh(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
// Closes the window without saving.
void _QVMnoteDestroy(QvmViewId view, void* record, QvmExrefId exref, unsigned long element);
// The window manager's close: the object goes without saving.
void _QVMhandleNoteClose(void* record);
// Writes the window's text to the note file; nothing for a note the user may only read.
void _QVMsaveNote(void* record);
// The whole note file at path, a regular file by that very name (never a link's target) of at
// most the notes' bound; false with why naming the file and the reason.
bool _QVMreadNote(const char* path, std::string& text, std::string* why = nullptr);
// The text window of a note object.
class Edit;
Edit* _QVMnoteWindow(void* record);

// Completes a database name in place (QVM_SCRATCH bytes) from the context's database list:
// 1 when it is a directory or was replaced, else 0.
int _QVMfixDbase(_QvmContext* context, char* path);

#endif
