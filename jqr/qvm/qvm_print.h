// The print context shared by the printing sources and the built-in scripts' print functions.
#ifndef VORDIX_JQR_QVM_PRINT_H
#define VORDIX_JQR_QVM_PRINT_H

#include <stdio.h>

#include "jqr/qvm/qvm_private.h"

class Printer;
struct _SaveDoor;

enum {
    QVM_PRINT_PIPE = 1, // output is a spooler pipe
    QVM_PRINT_FILE = 2, // output is a file opened here
    QVM_PRINT_STREAM = 4, // output is the caller's stream, never closed here
    QVM_PRINT_GRAPHICS = 8, // print raster objects
    QVM_PRINT_CANCELLED = 0x10,
    QVM_PRINT_PROGRESS = 0x20, // show the progress dialog
    QVM_PRINT_ANNOTS = 0x40 // print annotation objects
};

struct _QvmPrint {
    FILE* output;
    _SaveDoor* saveFile; // behind output for a file job: the old file stays until the job is whole
    _QvmBook* book; // null for a picture-only print
    _Styles* styles;
    Printer* printer;
    long printFlags;
    DialogMessage* progressDialog;
    _QvmContext* context;
    const char* queue; // the printer a print dialog named, or null for the default printer
};

// 1 when output, printer and any asked-for sheet are there; else 2259 is reported, 0.
int _QVMopenStream(_QvmContext* context, _QvmBook* book, _QvmPrint* print, FILE* stream,
                   const char* sheetName);
// 0, or -1 when the spooler command failed (which the window has been told).
int _QVMcloseStream(_QvmPrint* print);
// 1 when the element was laid out; 0 when the job could not start or was cancelled.
int _QVMprintElement(_QvmPrint* print, unsigned long element);
void _QVMprintControl(_QvmPrint* print, int control);
// The sections selected in toc (the root without one) to the spooler queue named (null: the
// default printer), each with its subsections or without them; with none selected, nothing is
// sent and the window says so. 0, or -1.
int _QVMprintSections(_QvmBook* book, Toc* toc, unsigned long root, const char* sheetName,
                      FILE* stream, int control, const char* queue = nullptr,
                      char subsections = 1);
int _QVMprintAll(_QvmBook* book, const char* sheetName);
// A picture to the file or spooler (the queue named, or null for the default printer): kind 1
// raster, 2 vector picture (object the loaded viewer, or null), 3 equation; 0 when it printed.
int _QVMprintObject(_QvmContext* context, void* object, const char* fileName, int kind,
                    const char* queue = nullptr);

#endif
