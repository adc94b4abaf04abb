// The topic tab by keyboard: the arrow keys move the selection and the focus through the
// topics shown, in the tree's order; Return and Space act as a click on the topic's label.
#include "vordix/views/TreeView.h"

#include <Xm/Xm.h>

#include "vordix/models/JmTreeNode.h"
#include "vordix/views/IVordGraph.h"
#include "vordix/views/VordNode.h"

namespace {

int positionAmongSiblings(const JmTreeNode* node)
{
    const JmTreeNode* parent = node->parent();
    for (int i = 0; parent && i < parent->numImmediateChildren(); i++)
        if (parent->children(i) == node)
            return i;
    return -1;
}

bool isOpen(const JmTreeNode* node)
{
    return node->numImmediateChildren() > 0 && node->anyChildDisplayed();
}

} // namespace

void TreeView::topicKey(JmTreeNode* node, TopicKey key)
{
    if (!_model || !node)
        return;
    JmTreeNode* to = node;
    switch (key) {
    case TopicUp:
        do
            to = shownBefore(to);
        while (to && !VordNode::takesFocus(to));
        break;
    case TopicDown:
        do
            to = shownAfter(to);
        while (to && !VordNode::takesFocus(to));
        break;
    case TopicLeft:
        if (isOpen(node))
            collapseNode(node);
        else
            to = node->parent();
        break;
    case TopicRight:
        if (node->numImmediateChildren() > 0 && !isOpen(node))
            expandNode(node);
        else
            to = firstFocusableChild(node);
        break;
    }
    if (!to)
        return;
    selectNode(to);
    // A topic opened stays where it is while its children are shown.
    if (to == node)
        giveFocus(to);
    else
        focusNode(to);
}

// The next topic shown below node in the tree's order (children before siblings).
JmTreeNode* TreeView::shownAfter(JmTreeNode* node)
{
    if (isOpen(node))
        return node->children(0);
    for (JmTreeNode* n = node; n->parent(); n = n->parent()) {
        int at = positionAmongSiblings(n);
        if (at + 1 < n->parent()->numImmediateChildren())
            return n->parent()->children(at + 1);
    }
    return nullptr;
}

JmTreeNode* TreeView::shownBefore(JmTreeNode* node)
{
    int at = positionAmongSiblings(node);
    if (at <= 0)
        return node->parent();
    JmTreeNode* n = node->parent()->children(at - 1);
    while (isOpen(n))
        n = n->children(n->numImmediateChildren() - 1);
    return n;
}

JmTreeNode* TreeView::firstFocusableChild(JmTreeNode* node)
{
    for (int i = 0; i < node->numImmediateChildren(); i++)
        if (VordNode::takesFocus(node->children(i)))
            return node->children(i);
    return nullptr;
}

// The topic's widgets are made if it has none yet, and scrolled into view.
void TreeView::focusNode(JmTreeNode* node)
{
    tvGraph->reveal(_graphNodes[static_cast<size_t>(node->index())]);
    giveFocus(node);
}

void TreeView::giveFocus(JmTreeNode* node)
{
    if (Widget target = _graphNodes[static_cast<size_t>(node->index())]->focusTarget())
        XmProcessTraversal(target, XmTRAVERSE_CURRENT);
}

JmTreeNode* TreeView::focusedNode()
{
    Widget graph = tvGraph->graphWidget();
    Widget focus = graph ? XmGetFocusWidget(graph) : nullptr;
    Widget w = focus;
    while (w && w != graph)
        w = XtParent(w);
    if (!w || focus == graph)
        return nullptr;
    // Only a topic's label and arrow take the focus inside the graph.
    XtPointer data = nullptr;
    XtVaGetValues(focus, XmNuserData, &data, nullptr);
    return data ? static_cast<VordNode*>(data)->node() : nullptr;
}
