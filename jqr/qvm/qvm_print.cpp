// Print contexts: PostScript from the printer to a file, the spooler or the caller's stream;
// elements, the sections chosen in a table of contents, whole books and single pictures.
//
// The spooler command is configuration: it is started without a shell with its words as the
// argument vector (OSpopen), and the printer name only selects the configured command, so it
// never becomes part of a command text.
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/annot/ann.h"
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/fal.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/print/prt.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/ftwin/Ftwin.h"
#include "engine/styles/styles.h"
#include "jqr/pg/Pg.h"
#include "jqr/printer/Printer.h"
#include "jqr/qvm/qvm_print.h"
#include "jqr/toc/Toc.h"
#include "platform/ostrel/savedoor.h"

namespace {

enum {
    PRINT_PS_DIR = 44, // "%s/ps"
    PRINT_SHEET_PATH = 70, // "%s/%s.pv"
    PRINT_SPOOLER_NAME = 64,
    PRINT_SPOOLER_ERROR_LINE = 256, // the first line of the spooler's answer or complaint
    PRINT_LEFT_OUT_NAME_MAX = 40, // characters of a name the box shows
    PRINT_LEFT_OUT_LINE = 72 // characters of a line of names in the box
};

// The process-wide control word of section printing.
int printDefaultControl = 0;

// A queue name stays one word of the command and never reads as an option: no blanks, quotes,
// slashes or '#' (which the scheduler refuses in names anyway), no leading '-'.
bool printQueueNameValid(const char* queue)
{
    if (!*queue || *queue == '-')
        return false;
    for (const char* c = queue; *c; c++)
        if ((unsigned char)*c <= ' ' || *c == 0x7f || strchr("\"'\\/#", *c))
            return false;
    return true;
}

// The configured spooler command (option 5 picks its row), sent to the named queue when a
// print dialog named one (a name checked by printQueueNameValid); false when it is too long.
bool printSpoolerCommand(_QvmPrint* print, char* command)
{
    _QvmContext* context = print->context;
    PRINTgetSpoolerCmd(context, static_cast<const char*>(context->options[5]), command);
    if (!print->queue)
        return true;
    size_t length = strlen(command);
    return snprintf(command + length, PRINT_COMMAND_MAX - length, " -d%s", print->queue) <
           (int)(PRINT_COMMAND_MAX - length);
}

// The spooler command said no (no scheduler running, no such printer): the user learns it in
// the window, with the command's own words, which do not go to the terminal.
void printReportSpooler(_QvmPrint* print, int waitStatus, const char* errorLine)
{
    char command[PRINT_COMMAND_MAX];
    printSpoolerCommand(print, command);
    int status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    _QVMerrorBox(print->context, QVM_ERR_PRINT_COMMAND_FAILED, command, status, errorLine);
}

// The files a job left out, for the box at its end: every one named, on lines that keep the
// box narrow; empty when none was.
std::string printLeftOutList(const std::vector<std::string>& names)
{
    std::string list;
    size_t lineStart = 0;
    for (size_t i = 0; i < names.size(); i++) {
        std::string name = names[i].substr(0, PRINT_LEFT_OUT_NAME_MAX);
        if (i)
            list += i + 1 == names.size() ? " and" : ",";
        if (i && list.size() - lineStart + 1 + name.size() > PRINT_LEFT_OUT_LINE) {
            list += '\n';
            lineStart = list.size();
        } else if (i) {
            list += ' ';
        }
        list += name;
    }
    return list;
}

// A job the spooler took is said in the window with what the spooler answered (its request
// id), which does not go to the terminal, and with the files it left out.
void printReportSent(_QvmPrint* print, const char* answer, const std::string& leftOut)
{
    if (print->printFlags & QVM_PRINT_CANCELLED)
        return;
    if (!leftOut.empty() && *answer)
        _QVMinfoBox(print->context, QVM_MSG_PRINT_SENT_SAID_LEFT_OUT, answer, leftOut.c_str());
    else if (!leftOut.empty())
        _QVMinfoBox(print->context, QVM_MSG_PRINT_SENT_LEFT_OUT, leftOut.c_str());
    else if (*answer)
        _QVMinfoBox(print->context, QVM_MSG_PRINT_SENT_SAID, answer);
    else
        _QVMinfoBox(print->context, QVM_MSG_PRINT_SENT);
}

// A file written whole says nothing unless it lacks files that could not be read.
void printReportWritten(_QvmPrint* print, const std::string& leftOut)
{
    if (leftOut.empty() || (print->printFlags & QVM_PRINT_CANCELLED))
        return;
    _QVMinfoBox(print->context, QVM_MSG_PRINT_WRITTEN_LEFT_OUT,
                static_cast<const char*>(print->context->options[0]), leftOut.c_str());
}

// 0, or -1 when the spooler command failed or the file could not be written whole.
int printCloseOutput(_QvmPrint* print, const std::string& leftOut)
{
    if (!print->output)
        return 0;
    int result = 0;
    if (print->printFlags & QVM_PRINT_PIPE) {
        OSfflush(print->output);
        char firstLine[PRINT_SPOOLER_ERROR_LINE];
        int waitStatus = OSpcloseErrorLine(print->output, firstLine, sizeof firstLine);
        if (waitStatus != 0) {
            printReportSpooler(print, waitStatus, firstLine);
            result = -1;
        } else {
            printReportSent(print, firstLine, leftOut);
        }
    } else if (print->printFlags & QVM_PRINT_FILE) {
        char why[SAVEDOOR_WHY_MAX];
        if (SAVEDOORcommit(print->saveFile, why, sizeof why) != 0) {
            _QVMerrorBox(print->context, ENGINE_ERR_FILE_UNWRITABLE, why);
            result = -1;
        } else {
            printReportWritten(print, leftOut);
        }
        print->saveFile = nullptr;
    }
    print->output = nullptr;
    return result;
}

FILE* printOpenOutput(_QvmContext* context, _QvmPrint* print, FILE* stream)
{
    if (stream) {
        print->printFlags |= QVM_PRINT_STREAM;
        return stream;
    }
    const char* file = static_cast<const char*>(context->options[0]);
    if (file && *file) {
        char why[SAVEDOOR_WHY_MAX];
        print->saveFile = SAVEDOORopen(file, SAVEDOOR_DOCUMENT, why, sizeof why);
        if (!print->saveFile) {
            _QVMerrorBox(context, ENGINE_ERR_FILE_UNWRITABLE, why);
            return nullptr;
        }
        print->printFlags |= QVM_PRINT_FILE;
        return SAVEDOORstream(print->saveFile);
    }
    char command[PRINT_COMMAND_MAX];
    if (!printSpoolerCommand(print, command))
        return nullptr;
    print->printFlags |= QVM_PRINT_PIPE;
    return OSpopen(command, "w");
}

void printSpoolerFromResource(_QvmContext* context)
{
    char value[PRINT_SPOOLER_NAME + 1];
    if (context->pg && context->pg->getResource("opt_spooler", value, sizeof value) && *value)
        QVMsetOption(context, 5, value);
}

void printHandleElementStart(void* data, unsigned long element);

void printCancelReply(_DialogReturnStruct*, void* print)
{
    QVMprintCancel(static_cast<_QvmPrint*>(print));
}

} // namespace

int _QVMopenStream(_QvmContext* context, _QvmBook* book, _QvmPrint* print, FILE* stream,
                   const char* sheetName)
{
    printSpoolerFromResource(context);
    print->progressDialog = nullptr;
    print->book = book;
    print->context = context;
    // The sheet first: a print that cannot lay out must not leave an empty job at the spooler.
    bool wantSheet = sheetName && book;
    if (wantSheet)
        print->styles = _QVMloadSdb(book, sheetName, PRINT_SHEET_PATH, nullptr, 0);
    if (!wantSheet || print->styles)
        print->output = printOpenOutput(context, print, stream);
    char psDir[PATH_BUFSIZE];
    if (!PATHsprintf(psDir, PRINT_PS_DIR, context->dataDir ? context->dataDir : ""))
        psDir[0] = '\0';
    if (print->output)
        print->printer = new Printer(context->pg, print->output, psDir,
                                     static_cast<const char*>(context->options[5]));
    if (print->printer) {
        print->printer->setCallback(printHandleElementStart, print);
        if (print->styles)
            print->printer->setRenderer(book->tree, print->styles);
    }
    if (print->output && print->printer && print->printer->print && (!wantSheet || print->styles))
        return 1;
    ERRraise(context->err, QVM_ERR_PRINT_OUTPUT);
    _QVMcloseStream(print);
    return 0;
}

int _QVMcloseStream(_QvmPrint* print)
{
    std::string leftOut = print->printer ? printLeftOutList(print->printer->leftOut) : "";
    delete print->printer;
    print->printer = nullptr;
    if (print->styles)
        STYLESdestroy(print->styles);
    print->styles = nullptr;
    int result = printCloseOutput(print, leftOut);
    if (print->progressDialog) {
        print->progressDialog->popdown();
        delete print->progressDialog;
        print->progressDialog = nullptr;
    }
    return result;
}

static void printShowProgress(_QvmPrint* print)
{
    _QvmContext* context = print->context;
    if (!context->pg || print->progressDialog)
        return;
    const char* file = static_cast<const char*>(context->options[0]);
    char text[QVM_SCRATCH_LARGE];
    if (file && *file)
        snprintf(text, sizeof text, QVMlookupString(context, QVM_MSG_PRINTING_TO_FILE, 0), file);
    else
        snprintf(text, sizeof text, "%s", QVMlookupString(context, QVM_MSG_PRINTING, 0));
    print->progressDialog = new DialogMessage(context->pg, "dialog", "Print", DIALOG_WORKING,
                                              DIALOG_CANCEL_ONLY, context->frameWindow);
    print->progressDialog->setMessage(text);
    print->progressDialog->popup(-1, -1, printCancelReply, print);
    QVMnextEvents(context);
}

// Before each element: the job started, the progress shown, no cancel; false otherwise.
static bool printReadyForElement(_QvmPrint* print)
{
    if (!print->printer->startJob()) {
        print->printFlags |= QVM_PRINT_CANCELLED;
        print->printer->cancel();
        return false;
    }
    if (print->printFlags & QVM_PRINT_PROGRESS)
        printShowProgress(print);
    if (print->printFlags & QVM_PRINT_CANCELLED)
        return false;
    QVMnextEvents(print->context);
    return true;
}

int _QVMprintElement(_QvmPrint* print, unsigned long element)
{
    if (!printReadyForElement(print))
        return 0;
    print->printer->printElement(element);
    return 1;
}

namespace {

void printScriptObject(_QvmPrint* print, unsigned long element)
{
    char name[64], arguments[256];
    name[0] = arguments[0] = '\0';
    if (_QVMgetScriptProp(nullptr, print->book, nullptr, print->styles, element, name, arguments,
                          sizeof arguments) != 0 ||
        !*name)
        return;
    QvmScriptPrintProc function = nullptr;
    void* data = nullptr;
    if (_QVMgetScriptFunctions(print->context->scripts, nullptr, name, nullptr, nullptr, nullptr,
                               &function, &data) != 0)
        return;
    if (function)
        function(print, data, element, arguments);
    else
        ERRraise(print->context->err, QVM_ERR_SCRIPT_CANNOT_PRINT, name);
}

// The annotation scripts print the element's annotations, in store order.
void printAnnotObjects(_QvmPrint* print, unsigned long element)
{
    _Annot* store = print->book->annotations;
    if (!store || !ANNOTcheckElement(store, (long)element))
        return;
    const char *title, *linkType, *targetValue;
    for (int n = 1; ANNOTgetItem(store, (long)element, n, &title, nullptr, nullptr, nullptr,
                                 &linkType, nullptr, &targetValue);
         n++) {
        auto* entry = static_cast<_QvmAnnotScriptEntry*>(
            ILISTinqDataByFName(print->context->annotScripts, linkType));
        if (entry && entry->print)
            entry->print(print, entry->data, element, title, targetValue);
    }
}

void printHandleElementStart(void* data, unsigned long element)
{
    auto* print = static_cast<_QvmPrint*>(data);
    QVMnextEvents(print->context);
    if (print->printFlags & QVM_PRINT_CANCELLED)
        return;
    if (print->book && print->styles)
        printScriptObject(print, element);
    if (print->book && (print->printFlags & QVM_PRINT_ANNOTS))
        printAnnotObjects(print, element);
}

char printVisitSection(void* data, unsigned long element, const unsigned long* without, int count)
{
    auto* print = static_cast<_QvmPrint*>(data);
    QVMnextEvents(print->context);
    if (!printReadyForElement(print))
        return 0;
    print->printer->printElement(element, without, count);
    return 1;
}

_QvmPrint* printNewRecord()
{
    return static_cast<_QvmPrint*>(OScalloc(sizeof(_QvmPrint)));
}

// A job for a book (or none) to the queue named (null: the default printer), with the print
// sheet named (or none); null, with the reason in the context's error box, when it cannot open.
_QvmPrint* printOpenJob(_QvmContext* context, _QvmBook* book, FILE* stream, const char* sheetName,
                        const char* queue)
{
    if (queue && !printQueueNameValid(queue)) {
        _QVMerrorBox(context, QVM_ERR_PRINT_BAD_PRINTER_NAME, queue);
        return nullptr;
    }
    _QvmPrint* print = printNewRecord();
    if (print)
        print->queue = queue;
    if (!print || !_QVMopenStream(context, book, print, stream, sheetName)) {
        OSfree(print);
        _QVMerrorBox(context, QVM_ERR_PRINT_NO_OUTPUT);
        return nullptr;
    }
    return print;
}

} // namespace

void _QVMprintControl(_QvmPrint* print, int control)
{
    print->printFlags &= ~(QVM_PRINT_GRAPHICS | QVM_PRINT_ANNOTS);
    if (control & 1)
        print->printFlags |= QVM_PRINT_GRAPHICS;
    if (control & 2)
        print->printFlags |= QVM_PRINT_ANNOTS;
    if (print->printer)
        print->printer->toggleGraphics((char)(control & 1));
}

QvmPrintId QVMnewPrintContext(QvmBookId book, const char* sheetName, FILE* stream)
{
    if (!book || !book->context)
        return nullptr;
    _QvmPrint* print = printNewRecord();
    if (!print)
        return nullptr;
    if (!_QVMopenStream(book->context, book, print, stream, sheetName)) {
        OSfree(print);
        return nullptr;
    }
    if (!print->printer->startJob()) {
        _QVMcloseStream(print);
        OSfree(print);
        return nullptr;
    }
    return print;
}

void QVMdestroyPrintContext(QvmPrintId print)
{
    if (!print)
        return;
    _QVMcloseStream(print);
    OSfree(print);
}

int QVMprintElement(QvmPrintId print, unsigned long element)
{
    if (!print || !print->printer)
        return -1;
    return _QVMprintElement(print, element) ? 0 : -1;
}

int QVMprintControl(QvmPrintId print, int control)
{
    if (!print)
        printDefaultControl = control;
    else
        _QVMprintControl(print, control);
    return 0;
}

void QVMprintCancel(QvmPrintId print)
{
    if (!print)
        return;
    print->printFlags |= QVM_PRINT_CANCELLED;
    if (print->printer)
        print->printer->cancel();
}

static int printPicture(QvmPrintId print, const char* fileName, int kind)
{
    if (!print || !print->printer || !fileName)
        return -1;
    return print->printer->printObject(const_cast<char*>(fileName), nullptr, nullptr, kind) ? 0
                                                                                            : -1;
}

int QVMprintGraphic(QvmPrintId print, const char* fileName)
{
    return printPicture(print, fileName, PRINTER_RASTER);
}

int QVMprintGraphicImage(QvmPrintId print, const char* fileName, int cgm)
{
    return printPicture(print, fileName, cgm ? PRINTER_VECTOR : PRINTER_RASTER);
}

int _QVMprintSections(_QvmBook* book, Toc* toc, unsigned long root, const char* sheetName,
                      FILE* stream, int control, const char* queue, char subsections)
{
    _QvmContext* context = book->context;
    // An empty job would still reach the printer as pages of nothing.
    if (toc && !toc->isSelected()) {
        _QVMerrorBox(context, QVM_ERR_PRINT_NOTHING_CHOSEN);
        return -1;
    }
    _QvmPrint* print = printOpenJob(context, book, stream, sheetName, queue);
    if (!print)
        return -1;
    _QVMprintControl(print, control);
    print->printFlags |= QVM_PRINT_PROGRESS;
    int complete = toc ? toc->walkSections(subsections, printVisitSection, print)
                       : _QVMprintElement(print, root);
    bool cancelled = print->printFlags & QVM_PRINT_CANCELLED;
    int spooled = _QVMcloseStream(print);
    OSfree(print);
    return complete && !cancelled && spooled == 0 ? 0 : -1;
}

int QVMprintSections(QvmBookId book, const char* sheetName, FILE* stream)
{
    if (!book || !book->context || !book->activeView || !book->activeView->toc)
        return -1;
    QvmViewId view = book->activeView;
    return _QVMprintSections(book, view->toc, view->root, sheetName, stream, printDefaultControl);
}

int QVMprintTocViewSections(QvmTocViewId tocView, const char* sheetName, FILE* stream)
{
    if (!tocView || !tocView->book || !tocView->toc)
        return -1;
    return _QVMprintSections(tocView->book, tocView->toc, tocView->root, sheetName, stream,
                             printDefaultControl);
}

int _QVMprintAll(_QvmBook* book, const char* sheetName)
{
    _QvmPrint* print = printOpenJob(book->context, book, nullptr, sheetName, nullptr);
    if (!print)
        return -1;
    _QVMprintControl(print, 1);
    if (print->printer->startJob())
        print->printer->printElement(1);
    int spooled = _QVMcloseStream(print);
    OSfree(print);
    return spooled;
}

int _QVMprintObject(_QvmContext* context, void* object, const char* fileName, int kind,
                    const char* queue)
{
    _QvmPrint* print = printOpenJob(context, nullptr, nullptr, nullptr, queue);
    if (!print)
        return -1;
    _QVMprintControl(print, 1);
    int printed = 0;
    if (print->printer->startJob())
        printed = print->printer->printObject(const_cast<char*>(fileName), nullptr, object, kind);
    int spooled = _QVMcloseStream(print);
    OSfree(print);
    return printed && spooled == 0 ? 0 : -1;
}

int QVMprintViewSections(QvmViewId view)
{
    if (!view || !view->frame)
        return -1;
    view->frame->showPrintDialog(0);
    return 0;
}
