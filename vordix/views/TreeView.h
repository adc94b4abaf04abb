// The topic-tree tab: reads a ".tree" structure file into a JmTreeModel and draws it as a graph
// of topic nodes that the user opens, closes, selects and retrieves from.
#ifndef VORDIX_TREE_VIEW_H
#define VORDIX_TREE_VIEW_H

#include <vector>

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "vordix/views/TreeViewUI.h"
#include "vordix/views/VordNodeMetrics.h"

class JmTreeModel;
class JmTreeNode;
class VordNode;
class WfCallbackObject;

class TreeView : public TreeViewUI {
public:
    TreeView(const char* name, Widget parent);
    ~TreeView() override;

    const char* className() override;

    void openTree(const char* path);
    // Brings the graph in line with the model's marks and lays it out; with a node, then
    // scrolls to that node's children.
    void drawTreeState(JmTreeNode* node);
    void clearHighlight();
    void clearSelection();
    void highlight(JmTreeNode* node);
    int selCouldExpand();
    int selHasParent();
    void setCurState(const JmStr& text);
    // History words: the node's id, then the labels from the root down to the node.
    JmStrArray makeEvent(JmTreeNode* node);
    JmTreeModel* model() const { return _model; }
    IVordGraph* graph() const { return tvGraph; }
    JmTreeNode* selectedNode() const { return _selectedNode; }
    // The sizes of the nodes built so far, from which the graph places those not built yet.
    VordNodeMetrics& nodeMetrics() { return _metrics; }
    // Makes the tab hear a node's clicks; a node is connected once, when its widgets are first
    // made (the nodes of a deep tree mostly never are).
    void connectNode(VordNode* node);
    // The background a node's marks give it, from the colours looked up at the last drawing.
    unsigned long nodeColor(JmTreeNode* node) const { return nodeColor(node, _colors); }

    // The arrow keys on a topic: up and down to the topic shown before or after it, left
    // closes an open topic or goes to its parent, right opens a closed one or goes to its first
    // child. The topic gone to is selected and takes the keyboard focus.
    enum TopicKey { TopicUp, TopicDown, TopicLeft, TopicRight };
    void topicKey(JmTreeNode* node, TopicKey key);

    void selectNode(JmTreeNode* node);
    // Hands the references of node and its whole subtree to the controller.
    void doRetrieve(JmTreeNode* node);

    int hasSelection() override;
    void selExpandAll() override;
    void selExpand() override;
    void selCollapse() override;
    void selRetrieveDocs() override;
    void selRetrieveAllSubdocs() override;
    void selSearchUnder() override;
    JmStrArray lastEvent() override;
    void redoEvent(HistoryEvent* event) override;
    VordState* curState() override;

private:
    void actionWFCB(WfCallbackObject*, void*, void* callData);
    void selectNodeWFCB(WfCallbackObject*, void*, void* callData);
    void expandNodeWFCB(WfCallbackObject*, void*, void* callData);
    void collapseNodeWFCB(WfCallbackObject*, void*, void* callData);

    void expandNode(JmTreeNode* node);
    void collapseNode(JmTreeNode* node);
    void closeModel();
    void buildTreeGraph();
    void setNodeStates();
    void showNodes(const std::vector<JmTreeNode*>& shown);
    // The node backgrounds, looked up once for all nodes.
    struct NodeColors {
        unsigned long plain, selected, highlighted;
    };
    NodeColors nodeColors();
    static unsigned long nodeColor(JmTreeNode* node, const NodeColors& colors);
    void expandContext(JmTreeNode* parent);
    void scrollToChildren(JmTreeNode* node);
    // The keyboard's moves (TreeViewKeys.cpp).
    static JmTreeNode* shownAfter(JmTreeNode* node);
    static JmTreeNode* shownBefore(JmTreeNode* node);
    static JmTreeNode* firstFocusableChild(JmTreeNode* node);
    void focusNode(JmTreeNode* node);
    // The same for a topic that has its widgets, without scrolling.
    void giveFocus(JmTreeNode* node);
    // The topic whose widget has the keyboard focus; null when the focus is elsewhere.
    JmTreeNode* focusedNode();

    JmTreeModel* _model;
    VordNode* _rootNode;
    JmTreeNode* _selectedNode;
    // The graph node of every model node, by line index: ids need not be unique.
    std::vector<VordNode*> _graphNodes;
    NodeColors _colors;
    VordNodeMetrics _metrics;
};

#endif
