// The How-Do-I tab: the verbs and nouns of the How-Do-I model in two lists. Choosing one
// word greys the words of the other list that form no pair with cookies; choosing both
// sends the pair's cookies through the results callback.
#ifndef VORDIX_HOW_TO_VIEW_H
#define VORDIX_HOW_TO_VIEW_H

#include <X11/Intrinsic.h>

#include "vordix/models/HowToModel.h"
#include "vordix/views/HowToViewUI.h"
#include "vordix/widgets/WidgetArray.h"

class HowToView : public HowToViewUI {
public:
    HowToView(const char* name, Widget parent);
    ~HowToView() override;

    const char* className() override;

    int hasSelection() override;
    void selExpandAll() override;
    void selExpand() override;
    void selCollapse() override;
    void selRetrieveDocs() override;
    void selRetrieveAllSubdocs() override;
    void selSearchUnder() override;
    JmStrArray lastEvent() override;
    // Selects the verb and noun of the event's first two words and retrieves.
    void redoEvent(HistoryEvent* event) override;
    VordState* curState() override;
    void clearSelCB(Widget w, void* callData) override;

    void openHowTo(char* path);
    void clearSelection();
    void clearHighlight();
    void highlight(VerbNoun* pair);
    void drawState();
    JmStrArray makeEvent(int verb, int noun);
    HowToModel* model() const { return _model; }

    int selectedVerb() const { return _selectedVerb; }
    int selectedNoun() const { return _selectedNoun; }

protected:
    void discardModel();
    void buildHowToView();
    void setVerbState(int i);
    void setNounState(int i);
    void rethinkVerbs();
    void rethinkNouns();
    void doVerbClick(int i);
    void doNounClick(int i);
    void checkVerbNoun();
    void newHighlightSet();

private:
    // A word of one list has a pair when some word of the other list (the selected one, if
    // any) forms a pair with cookies with it in model.
    int verbHasPair(const HowToModel* model, int verb) const;
    int nounHasPair(const HowToModel* model, int noun) const;
    void setRowState(Widget w, int hasPair, int selected, int highlighted);
    Widget makeRowButton(Widget parent, const char* kind, int i, const JmStr& word,
                         XtCallbackProc activate);

    static Widget noIconCB(Widget parent, int index, void* view);
    static Widget verbTextCB(Widget parent, int index, void* view);
    static Widget nounTextCB(Widget parent, int index, void* view);
    static std::string verbLabelCB(int index, void* view);
    static std::string nounLabelCB(int index, void* view);
    static void destroyCB(Widget w, int index, void* view);
    static void enterCB(Widget w, int index, void* view);
    static void leaveCB(Widget w, int index, void* view);
    static void verbClickCB(Widget w, XtPointer view, XtPointer callData);
    static void nounClickCB(Widget w, XtPointer view, XtPointer callData);

    HowToModel* _model;
    HowToModel* _highlight;
    int _selectedVerb;
    int _selectedNoun;
    Pixel _selectColor;
    Pixel _plainBG;
    Pixel _textColor;
    Pixel _highlightColor;
    WidgetArray _verbRows;
    WidgetArray _nounRows;
};

#endif
