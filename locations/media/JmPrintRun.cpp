#include "locations/media/JmPrintRun.h"

#include <Xm/Form.h>
#include <Xm/LabelG.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "locations/books/JmBookText.h"
#include "locations/sources/WfHelpAPI.h"
#include "platform/fy/FyRefuseControls.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"
#include "platform/wf/WfSimpleWindow.h"
#include "print/ui/PuiPrintBox.h"

namespace {

// Temporary files go to $TMPDIR, or /tmp; the print dialog's file field takes names apart at
// blanks, so a folder with one in its name is passed over.
std::string temporaryFolder()
{
    const char* dir = getenv("TMPDIR");
    if (!dir || !*dir)
        return "/tmp";
    for (const char* c = dir; *c; c++)
        if (isspace(static_cast<unsigned char>(*c)))
            return "/tmp";
    return dir;
}

// The command of the command line: one leading '|' dropped; empty when it holds only blanks.
std::string commandOf(const char* text)
{
    std::string command = text ? text : "";
    if (!command.empty() && command[0] == '|')
        command.erase(0, 1);
    if (command.find_first_not_of(" \t") == std::string::npos)
        command.clear();
    return command;
}

void setBusy(bool on)
{
    if (!theApplication)
        return;
    if (on)
        theApplication->busy(nullptr, nullptr);
    else
        theApplication->notBusy();
}

} // namespace

JmPrintRun::JmPrintRun(WfSimpleWindow* window, Source* source, const Settings& settings)
    : _window(window), _source(source), _settings(settings), _pBox(nullptr), _extra(nullptr),
      _A4On(nullptr), _pipe_form(nullptr), _pipe_toggle(nullptr), _pipe_text(nullptr), _fd(-1),
      _bPrintErr(false), _bNoPrinterList(false), _StartedPrint(0)
{
}

JmPrintRun::~JmPrintRun()
{
    finish();
    releaseDialog();
}

JmStr JmPrintRun::message(const char* resource) const
{
    return jmFormatText(jmResourceOr(resource, _window->className(), resource),
                        _printFileName.c_str());
}

void JmPrintRun::post(bool error, const char* text)
{
    WfMessageDialog* dialog = error ? getTheErrorDialog() : getTheInfoDialog();
    dialog->postModal(text, nullptr, nullptr, nullptr, nullptr, nullptr, _window, nullptr);
}

void JmPrintRun::start()
{
    if (_StartedPrint)
        return;
    setBusy(true);
    if (!makeFile()) {
        setBusy(false);
        _err = message("printFileCreateErr");
        post(true, _err);
        return;
    }
    releaseDialog();
    createDialog();
    XtVaSetValues(_pBox, PuiNfilename, _printFileName.c_str(), nullptr);
    _bNoPrinterList = false;
    XtManageChild(_pBox);
    setBusy(false);
    _StartedPrint = 1;
    if (_bNoPrinterList)
        post(true, "printNoSchedulerErr");
}

bool JmPrintRun::makeFile()
{
    std::string name = temporaryFolder() + "/" + _settings.filePrefix + "XXXXXX";
    _fd = mkostemp(&name[0], O_CLOEXEC);
    _printFileName = name;
    return _fd >= 0;
}

void JmPrintRun::createDialog()
{
    XmString label =
        XmStringCreateLocalized(const_cast<char*>(jmResourceOr("tmpFname", "print", "")));
    Arg args[11];
    Cardinal n = 0;
    XtSetArg(args[n], XmNautoUnmanage, True), n++;
    XtSetArg(args[n], PuiNjobType, PuiJOB_FILENAME), n++;
    XtSetArg(args[n], PuiNfilename, ""), n++;
    XtSetArg(args[n], PuiNfilenameLabelString, label), n++;
    XtSetArg(args[n], PuiNshowFilename, _settings.showFilename), n++;
    XtSetArg(args[n], PuiNshowOptionsButton, False), n++;
    XtSetArg(args[n], PuiNshowSaveButton, False), n++;
    XtSetArg(args[n], PuiNfilenameSensitive, False), n++;
    XtSetArg(args[n], PuiNprintingPolicy, PuiWIDGET_PRINTING), n++;
    // The spooler takes a copy: the file is ours and goes as soon as the job is accepted, so
    // the choice of linking it into the spool folder is not offered.
    XtSetArg(args[n], PuiNcopy, True), n++;
    XtSetArg(args[n], PuiNshowHandling, False), n++;
    _pBox = PuiCreatePrintDialog(*_window, "Print Box", args, n);
    XmStringFree(label);
    XtVaSetValues(XtParent(_pBox), XmNtitle, jmResourceOr("printBoxTitle", "print", "Print"),
                  nullptr);
    XtAddCallback(_pBox, PuiNprintCallback, printCB, this);
    XtAddCallback(_pBox, PuiNjobInfoCallback, jobInfoCB, this);
    XtAddCallback(_pBox, PuiNerrorCallback, errorCB, this);
    XtAddCallback(_pBox, PuiNcancelCallback, cancelCB, this);
    XtAddCallback(_pBox, PuiNhelpCallback, helpCB, this);
    XtAddCallback(_pBox, XmNdestroyCallback, destroyedCB, this);
    XtVaSetValues(XtParent(_pBox), XmNdeleteResponse, XmUNMAP, nullptr);
    XtAddCallback(_pBox, XmNunmapCallback, unmapCB, this);
    _extra = XtVaCreateManagedWidget("extra", xmFormWidgetClass, _pBox, nullptr);
    _A4On =
        XtVaCreateManagedWidget(jmResourceOr("prnA4", "print", "A4"), xmToggleButtonWidgetClass,
                                _extra, XmNtopAttachment, XmATTACH_FORM, XmNset, False, nullptr);
    if (_settings.commandLine)
        createCommandLine();
}

void JmPrintRun::createCommandLine()
{
    _pipe_form = XtVaCreateManagedWidget("pipe_form", xmFormWidgetClass, _extra, XmNtopAttachment,
                                         XmATTACH_WIDGET, XmNtopWidget, _A4On, XmNleftAttachment,
                                         XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                         XmNborderWidth, 1, nullptr);
    _pipe_toggle = XtVaCreateManagedWidget(jmResourceOr("prnPipe", "print", "Print to command"),
                                           xmToggleButtonWidgetClass, _pipe_form, XmNleftAttachment,
                                           XmATTACH_FORM, XmNset, False, nullptr);
    XtAddCallback(_pipe_toggle, XmNvalueChangedCallback, PipeToggleCB, this);
    Widget label = XtVaCreateManagedWidget(
        jmResourceOr("prnCmd", "print", "Command:"), xmLabelGadgetClass, _pipe_form,
        XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, _pipe_toggle, XmNmarginTop, 3, nullptr);
    _pipe_text = XtVaCreateManagedWidget(
        "text", xmTextFieldWidgetClass, _pipe_form, XmNleftAttachment, XmATTACH_WIDGET,
        XmNleftWidget, label, XmNrightAttachment, XmATTACH_FORM, XmNsensitive, False, nullptr);
    FyRefuseControls(_pipe_text);
}

void JmPrintRun::pipeToggled()
{
    Widget printButton = PuiPrintBoxGetChild(_pBox, PuiDIALOG_PRINT_BUTTON);
    int printers = 0;
    XtVaGetValues(_pBox, PuiNnumPrinters, &printers, nullptr);
    bool on = XmToggleButtonGetState(_pipe_toggle);
    XtSetSensitive(_pipe_text, on);
    const char* label = on ? jmResourceOr("pipeLabel", "print", "Run")
                           : jmResourceOr("printLabel", "print", "Print");
    XmString text = XmStringCreateLocalized(const_cast<char*>(label));
    XtVaSetValues(_pBox, PuiNprintLabelString, text, nullptr);
    XmStringFree(text);
    if (!on)
        XmTextFieldSetString(_pipe_text, const_cast<char*>(" "));
    // Without printers only a command can take the content.
    if (printers <= 0 && printButton)
        XtSetSensitive(printButton, on);
}

int JmPrintRun::printElement(QvmBookId book, unsigned long element, FILE* out, bool graphics)
{
    QvmPrintId job = book ? QVMnewPrintContext(book, "fulltext.pv", out) : nullptr;
    if (!job)
        return -1;
    if (graphics)
        QVMprintControl(job, 1);
    bool printed = element && QVMprintElement(job, element) != -1;
    QVMdestroyPrintContext(job);
    return printed ? 1 : 0;
}

int JmPrintRun::printPicture(QvmBookId book, const char* path, bool vector, FILE* out)
{
    QvmPrintId job = book ? QVMnewPrintContext(book, nullptr, out) : nullptr;
    if (!job)
        return -1;
    QVMprintControl(job, 1);
    bool printed = path && QVMprintGraphicImage(job, path, vector ? 1 : 0) == 0;
    QVMdestroyPrintContext(job);
    return printed ? 1 : 0;
}

bool JmPrintRun::printToCommand(bool a4)
{
    if (!_pipe_toggle || !XmToggleButtonGetState(_pipe_toggle))
        return false;
    // The user's own command line, run by the shell as typed: that is what the line is for.
    XtVaSetValues(_pBox, PuiNprintingPolicy, PuiAPPLICATION_PRINTING, nullptr);
    char* text = XmTextFieldGetString(_pipe_text);
    std::string command = commandOf(text);
    XtFree(text);
    if (command.empty()) {
        finish();
        post(true, "printNoPipeErr");
        return true;
    }
    setBusy(true);
    XtSetSensitive(PuiPrintBoxGetChild(_pBox, PuiDIALOG_CANCEL_BUTTON), False);
    // A command that stops reading must not end the program.
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    FILE* pipe = popen(command.c_str(), "we");
    JmStr failure;
    int status = -1;
    if (pipe) {
        failure = _source->printTo(*this, pipe, a4);
        bool written = fflush(pipe) == 0 && !ferror(pipe);
        status = pclose(pipe);
        if (failure.length() == 0 && !written)
            failure = JmStr(WfResolveMessage("printCmdErr"));
    }
    sigaction(SIGPIPE, &old, nullptr);
    setBusy(false);
    finish();
    if (!pipe || (failure.length() == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)))
        failure = JmStr(WfResolveMessage("printCmdErr"));
    _bPrintErr = failure.length() > 0;
    _err = failure;
    if (_bPrintErr)
        post(true, _err);
    else
        post(false, "printPipeMsg");
    return true;
}

void JmPrintRun::releaseDialog()
{
    if (!_pBox)
        return;
    Widget box = _pBox;
    XtRemoveCallback(box, XmNdestroyCallback, destroyedCB, this);
    XtRemoveCallback(box, XmNunmapCallback, unmapCB, this);
    for (const char* list : {PuiNprintCallback, PuiNjobInfoCallback, PuiNerrorCallback,
                             PuiNcancelCallback, PuiNhelpCallback})
        XtRemoveAllCallbacks(box, const_cast<char*>(list));
    _pBox = _extra = _A4On = _pipe_form = _pipe_toggle = _pipe_text = nullptr;
    XtDestroyWidget(box);
}

void JmPrintRun::print()
{
    if (!_StartedPrint || _fd < 0) {
        XtVaSetValues(_pBox, PuiNprintingPolicy, PuiAPPLICATION_PRINTING, nullptr);
        return;
    }
    _bPrintErr = false;
    bool a4 = XmToggleButtonGetState(_A4On);
    if (printToCommand(a4))
        return;
    setBusy(true);
    XtSetSensitive(PuiPrintBoxGetChild(_pBox, PuiDIALOG_CANCEL_BUTTON), False);
    FILE* out = fdopen(_fd, "w");
    if (!out) {
        setBusy(false);
        return refuse(message("printFileCreateErr"));
    }
    _fd = -1;
    JmStr failure = _source->printTo(*this, out, a4);
    bool written = fflush(out) == 0 && !ferror(out);
    written = fclose(out) == 0 && written;
    if (failure.length() == 0 && !written)
        failure = message("printErr");
    setBusy(false);
    if (failure.length())
        refuse(failure);
}

void JmPrintRun::refuse(const JmStr& text)
{
    _bPrintErr = true;
    _err = text;
    XtVaSetValues(_pBox, PuiNprintingPolicy, PuiAPPLICATION_PRINTING, nullptr);
    finish();
    post(true, _err);
}

void JmPrintRun::jobAccepted(const char* id)
{
    if (!_StartedPrint)
        return;
    if (unlink(_printFileName.c_str()) != 0 && errno != ENOENT) {
        _err = message("printFileErr");
        post(true, _err);
    } else if (id && *id) {
        post(false, jmFormatText(jmResourceOr("printOkMsg", _window->className(), "printOkMsg"),
                                 id));
    } else {
        // The scheduler's lp prints no request id when asked to write to the console.
        post(false, "printOkNoIdMsg");
    }
    _printFileName.clear();
    finish();
}

void JmPrintRun::jobFailed()
{
    // Before a job, the box reports that it could not list printers as it is first shown: no
    // print scheduler answers. That is said once the box shows, above it.
    if (!_StartedPrint) {
        _bNoPrinterList = true;
        return;
    }
    _bPrintErr = true;
    _err = message("printErr");
    post(true, _err);
    finish();
}

void JmPrintRun::removeFile()
{
    if (_fd >= 0)
        close(_fd);
    _fd = -1;
    if (!_printFileName.empty())
        unlink(_printFileName.c_str());
    _printFileName.clear();
}

void JmPrintRun::finish()
{
    if (!_StartedPrint)
        return;
    _StartedPrint = 0;
    if (_pBox)
        XtRemoveCallback(_pBox, XmNunmapCallback, unmapCB, this);
    removeFile();
}

void JmPrintRun::cancel()
{
    finish();
}

void JmPrintRun::printCB(Widget, XtPointer client, XtPointer)
{
    static_cast<JmPrintRun*>(client)->print();
}

void JmPrintRun::jobInfoCB(Widget, XtPointer client, XtPointer call)
{
    auto* info = static_cast<PuiPrintBoxCallbackStruct*>(call);
    static_cast<JmPrintRun*>(client)->jobAccepted(info && info->job ? info->job->id : nullptr);
}

void JmPrintRun::errorCB(Widget, XtPointer client, XtPointer)
{
    static_cast<JmPrintRun*>(client)->jobFailed();
}

void JmPrintRun::cancelCB(Widget, XtPointer client, XtPointer)
{
    static_cast<JmPrintRun*>(client)->cancel();
}

void JmPrintRun::unmapCB(Widget, XtPointer client, XtPointer)
{
    static_cast<JmPrintRun*>(client)->cancel();
}

void JmPrintRun::helpCB(Widget, XtPointer client, XtPointer)
{
    JmPrintRun* self = static_cast<JmPrintRun*>(client);
    // The library's own text in every program that shows the dialog: the navigator's help
    // requests go to a help server of its own.
    WfHelpShowText(jmResourceOr("printHelp", "print", self->_settings.helpKey), nullptr);
}

void JmPrintRun::destroyedCB(Widget, XtPointer client, XtPointer)
{
    JmPrintRun* self = static_cast<JmPrintRun*>(client);
    self->_pBox = self->_extra = self->_A4On = nullptr;
    self->_pipe_form = self->_pipe_toggle = self->_pipe_text = nullptr;
    self->finish();
}

void JmPrintRun::PipeToggleCB(Widget, XtPointer client, XtPointer)
{
    static_cast<JmPrintRun*>(client)->pipeToggled();
}
