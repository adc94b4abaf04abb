// The graph node of one topic: a page icon with the number of references below the topic,
// the topic's label, and an arrow that opens or closes a topic with children. Its widgets are
// made when the graph first displays it.
#ifndef VORDIX_VORD_NODE_H
#define VORDIX_VORD_NODE_H

#include <X11/Xlib.h>

#include <cstdint>

#include "vordix/views/ColorNode.h"

class JmTreeNode;
class TreeView;

class VordNode : public ColorNode {
public:
    // Callback names; the call data is the topic (JmTreeNode*).
    static const char* const actionCallback;
    static const char* const selectNodeCallback;
    static const char* const expandNodeCallback;
    static const char* const collapseNodeCallback;

    VordNode(const char* name, const char* label, JmTreeNode* node, TreeView* tab);
    ~VordNode() override;

    const char* className() override;
    void show() override;
    void build(Widget parent) override;
    void setColor(unsigned long pixel) override;
    void setArrowState() override;
    // From the sizes of the tab's nodes built so far and the label's text width.
    bool estimateSize(Dimension* width, Dimension* height) override;

    // Opens a closed topic or closes an open one.
    void expand();
    // Selects the topic and retrieves its references.
    void getDocs();
    void makeSelected();
    void drawDocs();

    // Whether the topic can take the keyboard focus: its label when it leads to references,
    // else its arrow when it has children; a greyed leaf cannot.
    static bool takesFocus(const JmTreeNode* node);
    // The widget that takes the keyboard focus for the topic; null while it has no widgets.
    Widget focusTarget() const;

    JmTreeNode* node() const { return _node; }
    Widget drawArea() const { return _drawArea; }
    Widget labelButton() const { return _labelButton; }
    Widget arrowButton() const { return _arrowButton; }

    static Pixmap rightArrowPixmap();
    static Pixmap leftArrowPixmap();
    static int arrowWidth();
    static int arrowHeight();
    // The widget whose colours the shared arrow pixmaps take.
    static void setRefWidget(Widget w) { _refWidget = w; }

private:
    static void drawExposeCB(Widget, XtPointer, XtPointer);
    static void drawInputCB(Widget, XtPointer, XtPointer);
    static void clickCB(Widget, XtPointer, XtPointer);
    static void arrowClickCB(Widget, XtPointer, XtPointer);
    static void enterMsgCB(Widget, XtPointer, XEvent*, Boolean*);
    static void keyAction(Widget, XEvent*, String*, Cardinal*);
    void takeKeys(Widget w);
    static void leaveMsgCB(Widget, XtPointer, XEvent*, Boolean*);
    static void makePixmaps();

    int anyChildDisplayed() const;
    void makeIcon();
    void makeLabel();
    void makeArrow();
    void addHelp(Widget w);

    TreeView* _tab;
    GC _gc;
    JmTreeNode* _node;
    Pixmap _icon;
    int32_t _iconWidth;
    int32_t _iconHeight;
    Widget _drawArea;
    Widget _frame;
    Widget _bb;
    Widget _labelButton;
    Widget _arrowButton;
    uint16_t _labelWidth;
    uint16_t _labelHeight;
    int32_t _textWidth; // the label's, -1 until known
    bool _connected; // to the tab's callbacks

    static Pixmap _rightArrowPixmap;
    static Pixmap _leftArrowPixmap;
    static uint16_t _arrowWidth;
    static uint16_t _arrowHeight;
    static Widget _refWidget;
};

#endif
