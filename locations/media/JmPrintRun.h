// One print request of a window: a print dialog with an A4 toggle of the window's own, a
// private temporary file that the window's content is formatted into when the user presses
// Print, the dialog's submission of that file to the spooler, and the outcome reported in the
// application's message dialogs. The file is removed however the request ends; content that
// could not be formatted whole is reported and never submitted. A window may also offer a
// command line: the content is then written to the standard input of the user's command, run
// by the shell, and the dialog submits nothing.
#ifndef LOCATIONS_MEDIA_JMPRINTRUN_H
#define LOCATIONS_MEDIA_JMPRINTRUN_H

#include <X11/Intrinsic.h>

#include <cstdio>
#include <string>

#include "jmds/JmStr.h"
#include "jqr/qvm/qvm.h"
#pragma GCC visibility push(default)

class WfSimpleWindow;

class JmPrintRun {
public:
    // What the window prints.
    class Source {
    public:
        virtual ~Source() = default;
        // Formats what the window shows into out (A4 paper when a4 is set). Answers the text
        // of the failure to report, empty when the content was written whole.
        virtual JmStr printTo(JmPrintRun& run, FILE* out, bool a4) = 0;
    };

    struct Settings {
        const char* filePrefix; // start of the temporary file's name
        const char* helpKey; // help card when the resource "printHelp" is unset
        bool showFilename; // the dialog shows the temporary file's name
        bool commandLine; // the dialog offers printing to a command
    };

    JmPrintRun(WfSimpleWindow* window, Source* source, const Settings& settings);
    ~JmPrintRun();
    JmPrintRun(const JmPrintRun&) = delete;
    JmPrintRun& operator=(const JmPrintRun&) = delete;

    // Builds and posts a print dialog for the window, unless one of this run is up already.
    void start();
    // Ends the request (a dialog cancelled, closed or gone with its window).
    void cancel();

    // A message resource of the window's class, its one conversion filled with the file name.
    JmStr message(const char* resource) const;
    // Formats element of book with its print sheet "fulltext.pv" into out, pictures drawn when
    // graphics is set: -1 when no print context can be made, 0 when the element did not print,
    // 1 when it did. For the windows' Source::printTo.
    static int printElement(QvmBookId book, unsigned long element, FILE* out, bool graphics);
    // Prints the picture file alone (a vector picture when vector is set), with no print sheet:
    // for a window that stands for no element of the book. Returns as printElement.
    static int printPicture(QvmBookId book, const char* path, bool vector, FILE* out);

    int started() const { return _StartedPrint; }
    bool failed() const { return _bPrintErr; }
    const JmStr& error() const { return _err; }
    const std::string& fileName() const { return _printFileName; }
    Widget box() const { return _pBox; }
    Widget a4Toggle() const { return _A4On; }
    // The form above the dialog's controls that holds the A4 toggle; more controls may join.
    Widget extra() const { return _extra; }
    Widget pipeToggle() const { return _pipe_toggle; }
    Widget pipeText() const { return _pipe_text; }

private:
    void print();
    // id: the request id the print scheduler gave the job, or null when it gave none.
    void jobAccepted(const char* id);
    void jobFailed();
    // A press whose content failed: reported, and the dialog told to submit nothing.
    void refuse(const JmStr& text);
    bool makeFile();
    void removeFile();
    void finish();
    void createDialog();
    void createCommandLine();
    void pipeToggled();
    // Writes the content into the command of the command line; true when it was chosen.
    bool printToCommand(bool a4);
    void releaseDialog();
    void post(bool error, const char* text);

    static void printCB(Widget, XtPointer client, XtPointer);
    static void jobInfoCB(Widget, XtPointer client, XtPointer);
    static void errorCB(Widget, XtPointer client, XtPointer);
    static void cancelCB(Widget, XtPointer client, XtPointer);
    static void unmapCB(Widget, XtPointer client, XtPointer);
    static void helpCB(Widget, XtPointer client, XtPointer);
    static void destroyedCB(Widget, XtPointer client, XtPointer);
    static void PipeToggleCB(Widget, XtPointer client, XtPointer);

    WfSimpleWindow* _window;
    Source* _source;
    Settings _settings;
    Widget _pBox;
    Widget _extra;
    Widget _A4On;
    Widget _pipe_form;
    Widget _pipe_toggle;
    Widget _pipe_text;
    int _fd;
    std::string _printFileName;
    bool _bPrintErr;
    bool _bNoPrinterList; // the box could not list printers as it was shown
    JmStr _err;
    int _StartedPrint;
};

#pragma GCC visibility pop
#endif
