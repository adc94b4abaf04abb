// The retrieval-hints dialog: a modal column of short paragraphs of advice, chosen by the
// kind of complaint, the tab in use and a few facts about the current state. Every text is a
// resource; the dialog only picks, orders and indents them. The too-much-information dialog
// also offers a field to narrow the shown results by further words.
#ifndef VORDIX_VORD_DIALOG_H
#define VORDIX_VORD_DIALOG_H

#include <string>

#include "platform/wf/WfComponent.h"
#include "vordix/widgets/WidgetArray.h"

class WfComponentList;

class VordDialog : public WfComponent {
public:
    // Call data: the typed words (char*), released after the announcement.
    static const char* const ndNarrowCallback;

    enum Kind { TooMuchInfo = 0, NotRightInfo = 1 };
    enum Flag {
        CanExpand = 0x001, // the selected index or tree entry can be expanded further
        FullText = 0x002, // the search tab searches the full text
        NoSelection = 0x020, // the tab in use has no selection
        HasParent = 0x040, // the selected index or tree entry has a parent
        MaxDocsOn = 0x100, // the search tab limits the number of documents
        NothingFound = 0x200 // the results list is empty
    };

    explicit VordDialog(const char* name);
    ~VordDialog() override;

    const char* className() override;
    void widgetDestroyed() override;

    // Builds and shows a new dialog, modal for the whole application. tab: 0 How-Do-I,
    // 1 index, 2 topic tree, 3 search, -1 none.
    void postWithOpts(int kind, int tab, int flags);

    // The form holding the column, its widgets top to bottom, the paragraph components and
    // the narrowing field, while a dialog is up.
    Widget form() const { return _form; }
    const WidgetArray& paragraphWidgets() const { return _paraWidgets; }
    WfComponentList* paragraphs() const { return _paragraphs; }
    Widget narrowEntry() const { return _narrowEntry; }

private:
    // Bit 0x1: no run-in head; 0x2: introduction; 0x4: sub-item.
    enum Style { Hint = 0, Intro = 2, SubItem = 5 };
    struct Paragraph {
        std::string name;
        int style;
        bool shown;
    };

    void createDialog();
    void doTMI(int tab, int flags);
    void doNRI(int tab, int flags);
    void setTitle(const char* resource);
    void addParagraphs(const Paragraph* rows, int count);
    void addText(const char* name, int style);
    // Puts w under the last widget of the column (the form's top when there is none).
    void attach(Widget w, int left, int top, Dimension height);
    void addNarrowRow();
    void killDialog();

    static void okCallback(Widget w, XtPointer clientData, XtPointer callData);
    static void narrowCallback(Widget w, XtPointer clientData, XtPointer callData);

    static const String _defaultVordDialogResources[];

    Widget _form;
    int _paragraphCount;
    WidgetArray _paraWidgets;
    WfComponentList* _paragraphs;
    Widget _narrowEntry;
    // Where the column ends in the form, as the attachments lay it out.
    int _columnBottom;
};

#endif
