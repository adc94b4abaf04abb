/*
 * Posts a modal help dialog made of paragraphs whose texts come from the application's resources.
 * postWithOpts replaces a dialog still up, lets doTMI or doNRI pick the rows for the tab and
 * flags, and sizes the form from the heights that attach has added up. Continue, closing the
 * window and entering narrowing words all lead to killDialog, which deletes the paragraph objects,
 * clears the widget pointers and destroys the shell. The words entered then go to the
 * ndNarrowCallback callbacks.
 */
#include "vordix/dialogs/VordDialog.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include "jmds/JmStr.h"
#include "vordix/widgets/TCMLText.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfComponentList.h"
#include "platform/wf/WfGetResource.h"
#include "platform/fy/FyRefuseControls.h"

const char* const VordDialog::ndNarrowCallback = "ndNarrowCallback";

// The column wraps to the form's width; the resource file may set another.
const String VordDialog::_defaultVordDialogResources[] = {
    const_cast<String>("*dialogForm.width: 460"),
    nullptr,
};

namespace {

enum Tab { HowToTab = 0, IndexTab = 1, TreeTab = 2, SearchTab = 3 };

// addText takes this off the wrapping width and attach sets it as the right offset, so both must
// use the same value.
const int rightOffset = 10;
const int bottomMargin = 15;

// Fonts of the paragraphs when the resources name none that the server has.
const char* const plainFontDefault = "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1";
const char* const boldFontDefault = "-misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1";

const char* tabWord(int tab)
{
    switch (tab) {
    case HowToTab:
        return "HowTo";
    case IndexTab:
        return "Index";
    case TreeTab:
        return "Tree";
    case SearchTab:
        return "Search";
    default:
        return "";
    }
}

XFontStruct* dialogFont(Widget w, const char* name, const char* fallback)
{
    return reinterpret_cast<XFontStruct*>(
        WfGetResource(w, name, theApplication->className(), XtRFontStruct, fallback));
}

} // namespace

VordDialog::VordDialog(const char* name)
    : WfComponent(name), _form(nullptr), _paragraphCount(0), _paragraphs(nullptr),
      _narrowEntry(nullptr), _columnBottom(0)
{
}

VordDialog::~VordDialog()
{
    killDialog();
}

const char* VordDialog::className()
{
    return "VordDialog";
}

// Clears the pointers into a tree that is gone. The paragraph objects stay in _paragraphs, where
// killDialog deletes them.
void VordDialog::widgetDestroyed()
{
    WfComponent::widgetDestroyed();
    _form = nullptr;
    _narrowEntry = nullptr;
    _paraWidgets.removeAll();
}

void VordDialog::postWithOpts(int kind, int tab, int flags)
{
    // A dialog still up from an earlier post gives way to the new one.
    killDialog();
    createDialog();
    _columnBottom = 0;
    if (kind == TooMuchInfo)
        doTMI(tab, flags);
    else if (kind == NotRightInfo)
        doNRI(tab, flags);
    // Rows without text add nothing, so the column can be empty; the form's height is then left
    // alone. Two rows 20 and 30 high, each with a top offset of 15, give a bottom of 80 and a form
    // height of 95.
    if (_paraWidgets.length() > 0)
        XtVaSetValues(_form, XmNheight, static_cast<Dimension>(_columnBottom + bottomMargin),
                      nullptr);
    XtManageChild(_form);
    // Motif lets the dialog style change only while the dialog is unmanaged, so this precedes
    // XtManageChild.
    XtVaSetValues(_w, XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
    XtManageChild(_w);
}

void VordDialog::createDialog()
{
    Widget parent = theApplication->baseWidget();
    setDefaultResources(parent, _defaultVordDialogResources);
    _w = XmCreateMessageDialog(parent, const_cast<char*>(_name.c_str()), nullptr, 0);
    XtUnmanageChild(XmMessageBoxGetChild(_w, XmDIALOG_MESSAGE_LABEL));
    XtUnmanageChild(XmMessageBoxGetChild(_w, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(_w, XmDIALOG_HELP_BUTTON));
    XmString label = XmStringCreateLocalized(const_cast<char*>("Continue"));
    XtVaSetValues(_w, XmNokLabelString, label, XmNdefaultButtonType, XmDIALOG_OK_BUTTON, nullptr);
    XmStringFree(label);
    XtAddCallback(_w, XmNokCallback, okCallback, this);
    // Closing the window is Continue: the dialog and its paragraphs go.
    Widget shell = XtParent(_w);
    // Motif's default answer to a close would only take the window down; it is turned off so that
    // okCallback does the whole job.
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom deleteAtom = XmInternAtom(XtDisplay(shell), const_cast<char*>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, deleteAtom, okCallback, this);
    installDestroyHandler();
    // Left unmanaged until postWithOpts has added the rows and set the height.
    _form = XtVaCreateWidget("dialogForm", xmFormWidgetClass, _w, nullptr);
}

void VordDialog::setTitle(const char* resource)
{
    // The resource's name doubles as its default, so a title with no resource shows as tmiTitle or
    // nriTitle.
    const char* text = reinterpret_cast<const char*>(
        WfGetResource(_w, resource, theApplication->className(), XtRString, resource));
    XmString title = XmStringCreateLocalized(const_cast<char*>(text ? text : resource));
    XtVaSetValues(_w, XmNdialogTitle, title, nullptr);
    XmStringFree(title);
}

void VordDialog::doTMI(int tab, int flags)
{
    setTitle("tmiTitle");
    const bool search = tab == SearchTab;
    // The array order is the order on screen. The search tab with FullText set shows 11 rows: the
    // intro, four search hints, tmiEcho, tmiTryOther and the four subitems.
    const Paragraph rows[] = {
        {"tmiIntro", Intro, true},
        {"tmiIndexExpand", Hint, (flags & CanExpand) && tab == IndexTab},
        {"tmiTreeExpand", Hint, (flags & CanExpand) && tab == TreeTab},
        {"tmiTitlesOnly", Hint, search && (flags & FullText)},
        {"tmiUseMaxDocs", Hint, search},
        {"tmiLimitSearch", Hint, search},
        {"tmiAddWords", Hint, search},
        {"tmiNarrow", Hint, !search},
        {"tmiEcho", Hint, true},
        {"tmiTryOther", Hint, true},
        {"tmiHowToVord", SubItem, true},
        {"tmiIndexVord", SubItem, true},
        {"tmiTreeVord", SubItem, true},
        {"tmiSearchVord", SubItem, true},
    };
    addParagraphs(rows, sizeof rows / sizeof rows[0]);
    addNarrowRow();
}

void VordDialog::doNRI(int tab, int flags)
{
    setTitle("nriTitle");
    const bool search = tab == SearchTab;
    const std::string word = tabWord(tab);
    // word picks the tab's own texts: the index tab with NoSelection asks for nriIndexNoSel. A tab
    // outside the enum would ask for nriNoSel.
    const Paragraph rows[] = {
        {"nriIntro", Intro, true},
        {"nri" + word + "NoSel", Hint, (flags & NoSelection) != 0},
        {"nri" + word + "HasParent", Hint, (flags & HasParent) != 0},
        {"nriFullText", Hint, search && !(flags & FullText)},
        {"nriKillMaxDocs", Hint, search && (flags & MaxDocsOn)},
        {"nriAddSources", Hint, search},
        {"nriModifyQuery", Hint, search},
        {"nriEcho", Hint, !(flags & NothingFound)},
        {"nriTryOther", Hint, true},
        {"nriHowToVord", SubItem, true},
        {"nriIndexVord", SubItem, true},
        {"nriTreeVord", SubItem, true},
        {"nriSearchVord", SubItem, true},
        {"nriTamberly", Hint, true},
    };
    addParagraphs(rows, sizeof rows / sizeof rows[0]);
}

void VordDialog::addParagraphs(const Paragraph* rows, int count)
{
    for (int i = 0; i < count; i++)
        if (rows[i].shown)
            addText(rows[i].name.c_str(), rows[i].style);
}

// Adds one paragraph from the resource called name, led by a bold text from the resource name +
// "Runin" unless bit 0x1 of style is set. Nothing is added when both texts are missing or either
// font is.
void VordDialog::addText(const char* name, int style)
{
    const char* appClass = theApplication->className();
    const char* text = WfGetResource(name, appClass);
    const char* head = nullptr;
    if (!(style & 0x1))
        head = WfGetResource((std::string(name) + "Runin").c_str(), appClass);
    if (!text && !head)
        return;
    XFontStruct* plain = dialogFont(_w, "dialogFont", plainFontDefault);
    XFontStruct* bold = dialogFont(_w, "dialogBoldFont", boldFontDefault);
    if (!plain || !bold)
        return;

    // The counter is not reset between posts, so the names run on: if one dialog ends with text9,
    // the next starts with text10.
    JmStr componentName = JmStr("text") | JmStr(_paragraphCount++, "%d");
    TCMLText* paragraph = new TCMLText(componentName, _form);
    if (!_paragraphs)
        _paragraphs = new WfComponentList;
    _paragraphs->add(paragraph);
    if (head) {
        paragraph->addText(head, bold, nullptr, nullptr, nullptr, nullptr, nullptr);
        paragraph->addText("  ", plain, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    if (text)
        paragraph->addText(text, plain, nullptr, nullptr, nullptr, nullptr, nullptr);

    // Bit 0x2 wins over 0x4. A style with neither is indented by 30 and, in a form 460 wide, wraps
    // at 460 - 30 - 10 = 420 pixels.
    int left = (style & 0x2) ? 10 : (style & 0x4) ? 50 : 30;
    int top = (style & 0x2) ? 15 : (style & 0x4) ? 8 : 15;
    Dimension formWidth = 0;
    XtVaGetValues(_form, XmNwidth, &formWidth, nullptr);
    int width = static_cast<int>(formWidth) - left - rightOffset;
    Widget w = paragraph->baseWidget();
    // The width goes first, because the height read below depends on where the lines wrap. The
    // floor of 1 keeps a negative width from turning into a huge unsigned Dimension.
    XtVaSetValues(w, XmNwidth, static_cast<Dimension>(width > 1 ? width : 1), nullptr);
    paragraph->resize();
    attach(w, left, top, paragraph->layoutHeight());
    paragraph->show();
}

void VordDialog::attach(Widget w, int left, int top, Dimension height)
{
    // Each row hangs from the one appended before it, so rows stack in call order; the first hangs
    // from the form.
    unsigned int n = _paraWidgets.length();
    if (n > 0)
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, _paraWidgets[n - 1],
                      nullptr);
    else
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, nullptr);
    XtVaSetValues(w, XmNtopOffset, top, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, left,
                  XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, rightOffset, nullptr);
    _columnBottom += top + height;
    _paraWidgets.append(w);
}

// Too much information: a field for words that narrow the shown results.
void VordDialog::addNarrowRow()
{
    Widget row = XtVaCreateWidget("narrowRow", xmRowColumnWidgetClass, _form, XmNorientation,
                                  XmHORIZONTAL, nullptr);
    XtVaCreateManagedWidget("narrowLabel", xmLabelWidgetClass, row, nullptr);
    _narrowEntry = XtVaCreateManagedWidget("narrowEntry", xmTextFieldWidgetClass, row, nullptr);
    Widget button = XtVaCreateManagedWidget("narrowButton", xmPushButtonWidgetClass, row, nullptr);
    FyRefuseControls(_narrowEntry);
    XtAddCallback(_narrowEntry, XmNactivateCallback, narrowCallback, this);
    XtAddCallback(button, XmNactivateCallback, narrowCallback, this);
    XtWidgetGeometry size = {};
    // The row is not managed yet, so it is asked for its preferred size; its children must exist
    // by now to be counted in the height.
    XtQueryGeometry(row, nullptr, &size);
    attach(row, 30, 15, size.height);
    XtManageChild(row);
}

// Can be called when no dialog is up. The paragraph objects go before the shell that holds their
// widgets; destroying the shell, the message box's parent, takes the rest of the tree with it.
void VordDialog::killDialog()
{
    if (_paragraphs) {
        for (int i = 0; i < _paragraphs->size(); i++)
            delete (*_paragraphs)[i];
        delete _paragraphs;
        _paragraphs = nullptr;
    }
    if (!_w)
        return;
    // Forget the widgets now: a destroy inside a callback finishes only after it returns.
    Widget shell = XtParent(_w);
    // With the handler left in place, the delayed destroy could clear the pointers of a dialog
    // that postWithOpts has created in the meantime.
    removeDestroyHandler();
    widgetDestroyed();
    XtDestroyWidget(shell);
}

void VordDialog::okCallback(Widget, XtPointer clientData, XtPointer)
{
    static_cast<VordDialog*>(clientData)->killDialog();
}

void VordDialog::narrowCallback(Widget, XtPointer clientData, XtPointer)
{
    VordDialog* self = static_cast<VordDialog*>(clientData);
    // The string is a copy, fetched before killDialog clears _narrowEntry. When it is empty the
    // dialog stays up.
    char* words = self->_narrowEntry ? XmTextFieldGetString(self->_narrowEntry) : nullptr;
    if (words && *words) {
        self->killDialog();
        // The dialog is already gone here, so a callback that posts again starts afresh. words is
        // freed on return and must be copied to be kept.
        self->callCallbacks(ndNarrowCallback, words);
    }
    XtFree(words);
}
