/*
 * Keeps a tree model and a graph of it in step. openTree reads the file, builds one graph node per
 * model node and draws. User actions and restored states first change marks in the model;
 * drawTreeState then carries these to the graph, lays it out and puts back the keyboard focus.
 * Graph nodes are found through _graphNodes by the model node's index, so that list, the model and
 * the graph must be built and dropped together. Retrieval gathers references from a subtree and
 * passes them to the registered results callbacks.
 */
#include "vordix/views/TreeView.h"

#include <Xm/Xm.h>

#include <cstdio>
#include <string>

#include "platform/fy/FyGraph.h"
#include "vordix/models/HistoryEvent.h"
#include "vordix/views/IVordGraph.h"
#include "vordix/models/JmTreeModel.h"
#include "vordix/models/JmTreeNode.h"
#include "vordix/models/StructsFile.h"
#include "vordix/models/TreeState.h"
#include "vordix/models/SettingsHold.h"
#include "vordix/views/VordNode.h"
#include "platform/wf/WfWheelScroll.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfMessageDialog.h"
#include "platform/wf/WfSharedDialogs.h"

TreeView::TreeView(const char* name, Widget parent)
    : TreeViewUI(name, parent), _model(nullptr), _rootNode(nullptr),
      _selectedNode(nullptr), _colors {}
{
    if (tvGraph->graphWidget()) {
        // Automatic layout is switched off; drawTreeState calls doLayout itself once the marks of
        // a whole change are in place.
        XtVaSetValues(tvGraph->graphWidget(), FyNautoLayoutMode, 0, FyNarcDrawMode, 0, nullptr);
        // The topic nodes pass the wheel on too (see VordNode::build).
        WfAddWheelScroll(tvGraph->graphWidget());
    }
    tvGraph->makeNormal();
    VordNode::setRefWidget(baseWidget());
}

TreeView::~TreeView()
{
    // The graph goes first because its nodes were built with pointers to the model's nodes.
    tvGraph->tearDownGraph();
    delete _model;
}

const char* TreeView::className()
{
    return "TreeView";
}

void TreeView::closeModel()
{
    if (!_model)
        return;
    // The order matters: the marks are cleared while the model still exists, and the graph is torn
    // down before the nodes it refers to are deleted. The pointers left over are then cleared, so
    // hasSelection reports nothing.
    clearSelection();
    tvGraph->tearDownGraph();
    _graphNodes.clear();
    delete _model;
    _model = nullptr;
    _selectedNode = nullptr;
    _rootNode = nullptr;
}

void TreeView::openTree(const char* path)
{
    // The old tree is closed before the new file is read, so after a failed read the tab has no
    // tree and _model stays null.
    closeModel();
    JmStr text;
    std::string why;
    if (!StructsFile::read(path, text, &why)) {
        getTheErrorDialog()->post(StructsFile::cannotOpen("tree", why));
        return;
    }
    _model = new JmTreeModel;
    _model->init(static_cast<char*>(text));
    if (JmTreeNode* root = _model->root()) {
        // The tree opens with only the root and its immediate children marked as shown. The marks
        // are set after everything is switched off, or they would be lost.
        root->setDisplayed(0);
        root->setNodeDisplayed(1);
        for (int i = 0; i < root->numImmediateChildren(); i++)
            root->children(i)->setNodeDisplayed(1);
    }
    buildTreeGraph();
    drawTreeState(nullptr);
}

void TreeView::buildTreeGraph()
{
    // Sized to the whole model first, because nodes are stored by index and not appended.
    _graphNodes.assign(static_cast<size_t>(_model->numNodes()), nullptr);
    if (!_model->root())
        return;
    // The walk has to reach a parent before its children: each child looks up its parent's graph
    // node in _graphNodes to attach itself.
    _model->root()->walk([this](JmTreeNode* n) {
        VordNode* gn = new VordNode(n->id(), n->label(), n, this);
        _graphNodes[static_cast<size_t>(n->index())] = gn;
        if (!n->parent()) {
            tvGraph->add(gn, -1);
            _rootNode = gn;
        } else {
            tvGraph->add(_graphNodes[static_cast<size_t>(n->parent()->index())], gn, nullptr);
        }
        return true;
    });
}

void TreeView::connectNode(VordNode* gn)
{
    // The handlers cast their call data to JmTreeNode, so the graph node must pass its model node
    // when it makes these calls.
    gn->addCallback(VordNode::actionCallback, this, &TreeView::actionWFCB);
    gn->addCallback(VordNode::selectNodeCallback, this, &TreeView::selectNodeWFCB);
    gn->addCallback(VordNode::expandNodeCallback, this, &TreeView::expandNodeWFCB);
    gn->addCallback(VordNode::collapseNodeCallback, this, &TreeView::collapseNodeWFCB);
}

void TreeView::drawTreeState(JmTreeNode* node)
{
    if (!_model)
        return;
    // Taking the graph off and on again moves the keyboard focus out of it: it goes back to
    // the topic that had it.
    JmTreeNode* focused = focusedNode();
    // The states are set before the layout, so that it works on the nodes now shown; scrolling
    // follows the layout because it reads the new positions.
    setNodeStates();
    Widget graph = tvGraph->graphWidget();
    tvGraph->makeNormal();
    XtUnmanageChild(graph);
    XtVaSetValues(graph, FyNchildSpacing, 30, FyNsiblingSpacing, 8, nullptr);
    tvGraph->doLayout();
    XtManageChild(graph);
    if (node)
        scrollToChildren(node);
    // A topic hidden by this change does not get the focus back.
    if (focused && focused->displayed())
        giveFocus(focused);
}

// The graph's nodes change all at once: a deep tree opened to its last topic shows every level.
void TreeView::setNodeStates()
{
    if (!_model || !_model->root())
        return;
    // The walk only sorts the nodes into two lists, and the graph then gets each list in one call,
    // hidden nodes first.
    std::vector<JmTreeNode*> shown;
    std::vector<WfNode*> hidden;
    _model->root()->walk([&](JmTreeNode* n) {
        if (n->displayed())
            shown.push_back(n);
        else
            hidden.push_back(_graphNodes[static_cast<size_t>(n->index())]);
        return true;
    });
    tvGraph->undisplay(hidden);
    showNodes(shown);
}

// The graph makes the widgets of the nodes near its view only, as they come into it (each
// takes its arrow and colour as it is built); the nodes built already are brought up to date.
void TreeView::showNodes(const std::vector<JmTreeNode*>& shown)
{
    // Looked up before display is called: nodes built during or after that call take their colour
    // from _colors.
    _colors = nodeColors();
    std::vector<WfNode*> nodes;
    for (JmTreeNode* n : shown)
        nodes.push_back(_graphNodes[static_cast<size_t>(n->index())]);
    tvGraph->display(nodes);
    for (JmTreeNode* n : shown) {
        VordNode* gn = _graphNodes[static_cast<size_t>(n->index())];
        // A node without a widget has nothing to update yet.
        if (!gn->baseWidget())
            continue;
        gn->setArrowState();
        gn->setColor(nodeColor(n, _colors));
    }
}

TreeView::NodeColors TreeView::nodeColors()
{
    // The second name is the colour used when the resource is not set.
    auto pixel = [this](const char* name, const char* fallback) {
        return static_cast<unsigned long>(
            WfGetResource(tvGraph->baseWidget(), name, "Background", XmRPixel, fallback));
    };
    return {pixel("nodeBackground", "white"), pixel("conceptSelect", "yellow"),
            pixel("conceptHighlight", "yellow")};
}

unsigned long TreeView::nodeColor(JmTreeNode* n, const NodeColors& colors)
{
    if (n->selected())
        return colors.selected;
    // Selection wins over highlighting. A closed topic also takes the highlight of anything
    // beneath it: with a highlighted grandchild out of sight it is coloured itself, and once
    // opened it goes back to plain and the closed child leading there is coloured instead.
    bool open = n->displayed() && n->anyChildDisplayed();
    if (n->highlighted() || (!open && n->descendantHighlighted()))
        return colors.highlighted;
    return colors.plain;
}

// Shows the child whose far edge lies furthest along.
void TreeView::scrollToChildren(JmTreeNode* node)
{
    WfNode* gn = _graphNodes[static_cast<size_t>(node->index())];
    WfNode* furthest = nullptr;
    int right = 0;
    for (WfNode* kid : gn->children()) {
        int x = 0, y = 0, width = 0, height = 0;
        if (!tvGraph->layoutBox(kid, &x, &y, &width, &height))
            continue;
        // Compares right edges, not positions: of children at x = 100 with widths 40 and 90, the
        // edges are 140 and 190, so the second is chosen. Equal edges keep the earlier child.
        if (!furthest || x + width > right) {
            furthest = kid;
            right = x + width;
        }
    }
    tvGraph->reveal(furthest);
}

void TreeView::clearHighlight()
{
    if (!_model || !_model->root())
        return;
    _model->root()->setAllHighlighted(0);
    drawTreeState(nullptr);
}

void TreeView::clearSelection()
{
    // Clears the marks in the model only; _selectedNode is kept and nothing is redrawn.
    if (_model && _model->root())
        _model->root()->setAllSelected(0);
}

void TreeView::highlight(JmTreeNode* node)
{
    // A selected node is left alone. Nothing is redrawn, so several nodes can be marked before one
    // call to drawTreeState.
    if (node && !node->selected())
        node->setHighlighted(1);
}

int TreeView::selCouldExpand()
{
    if (!_selectedNode || _selectedNode->numImmediateChildren() == 0)
        return 0;
    // One child on display is enough to count as already expanded.
    for (int i = 0; i < _selectedNode->numImmediateChildren(); i++)
        if (_selectedNode->children(i)->displayed())
            return 0;
    return 1;
}

int TreeView::selHasParent()
{
    return _selectedNode && _selectedNode->parent();
}

void TreeView::setCurState(const JmStr& text)
{
    if (!_model || !_model->root())
        return;
    TreeState state;
    // The text is read against the open model, so a tree must be loaded first.
    state.initFromRep(text, _model);
    _model->setState(&state);
    // The root is marked again afterwards, so a restored text cannot leave it hidden.
    _model->root()->setNodeDisplayed(1);
    drawTreeState(nullptr);
}

JmStrArray TreeView::makeEvent(JmTreeNode* node)
{
    JmStrArray words;
    if (!node) {
        words.append(JmStr("No term selected"));
        return words;
    }
    words.append(node->id());
    unsigned at = words.length();
    // Climbing from the node while inserting at the same place puts the root first. For id "n7"
    // under Root and Branch the words grow from n7, Leaf to n7, Branch, Leaf to n7, Root, Branch,
    // Leaf. The id must stay at the front, where redoEvent looks for it.
    for (JmTreeNode* n = node; n; n = n->parent())
        words.insert(n->label(), at);
    return words;
}

void TreeView::selectNode(JmTreeNode* node)
{
    if (!_model || !node)
        return;
    _selectedNode = node;
    // All marks are cleared first, so at most one topic is selected.
    _model->root()->setAllSelected(0);
    node->setSelected(1);
    if (!node->displayed())
        expandContext(node->parent());
    // Updates nodes without a new layout; a caller that may have uncovered hidden topics follows
    // with drawTreeState, as redoEvent does.
    setNodeStates();
}

void TreeView::expandContext(JmTreeNode* parent)
{
    // Shows all children at each level, so siblings appear too, and stops after the first ancestor
    // already on display. If A is shown but closed and C lies under its child B, the call with B
    // marks B's children, then A's, and ends there.
    for (JmTreeNode* p = parent; p; p = p->parent()) {
        for (int i = 0; i < p->numImmediateChildren(); i++)
            p->children(i)->setNodeDisplayed(1);
        if (p->displayed())
            break;
    }
}

void TreeView::doRetrieve(JmTreeNode* node)
{
    if (!_model || !node)
        return;
    // The question waits in the event loop; the model holding the node stays meanwhile.
    SettingsHold hold;
    // Only the root, whose subtree is the whole tree, asks first; any answer but OK drops the
    // request.
    if (node == _model->root() && getTheQuestionDialog()->postAndWait("topNodeMsg") != WF_DIALOG_OK)
        return;
    JmStrArray refs;
    node->walk([&refs](JmTreeNode* n) {
        for (int i = 0; i < n->numInfoLocs(); i++)
            refs.append(n->infoLoc(i));
        return true;
    });
    // The array is local, so a listener must not keep the pointer after the call.
    callCallbacks(resultsCallback, &refs);
}

void TreeView::expandNode(JmTreeNode* node)
{
    // Opens one level only; passing the node on makes the drawing scroll to the children.
    for (int i = 0; i < node->numImmediateChildren(); i++)
        node->children(i)->setNodeDisplayed(1);
    drawTreeState(node);
}

void TreeView::collapseNode(JmTreeNode* node)
{
    for (int i = 0; i < node->numImmediateChildren(); i++)
        node->children(i)->setDisplayed(0);
    drawTreeState(nullptr);
}

void TreeView::actionWFCB(WfCallbackObject*, void*, void* callData)
{
    doRetrieve(static_cast<JmTreeNode*>(callData));
}

void TreeView::selectNodeWFCB(WfCallbackObject*, void*, void* callData)
{
    selectNode(static_cast<JmTreeNode*>(callData));
}

void TreeView::expandNodeWFCB(WfCallbackObject*, void*, void* callData)
{
    expandNode(static_cast<JmTreeNode*>(callData));
}

void TreeView::collapseNodeWFCB(WfCallbackObject*, void*, void* callData)
{
    collapseNode(static_cast<JmTreeNode*>(callData));
}

int TreeView::hasSelection()
{
    return _selectedNode != nullptr;
}

void TreeView::selExpandAll()
{
    if (!_selectedNode)
        return;
    _selectedNode->setDisplayed(1);
    // Null is passed, so the view does not scroll to the opened children.
    drawTreeState(nullptr);
}

void TreeView::selExpand()
{
    if (_selectedNode)
        expandNode(_selectedNode);
}

void TreeView::selCollapse()
{
    if (_selectedNode)
        collapseNode(_selectedNode);
}

void TreeView::selRetrieveDocs()
{
    if (_selectedNode)
        doRetrieve(_selectedNode);
}

void TreeView::selRetrieveAllSubdocs()
{
}

void TreeView::selSearchUnder()
{
}

JmStrArray TreeView::lastEvent()
{
    return makeEvent(_selectedNode);
}

void TreeView::redoEvent(HistoryEvent* event)
{
    if (!_model || !event)
        return;
    // The saved display is put back before the topic is looked up, so selectNode opens a path only
    // if that display hides it.
    TreeState* state = dynamic_cast<TreeState*>(event->state());
    if (state)
        _model->setState(state);
    JmTreeNode* node = event->words().length() ? _model->findId(event->words()[0]) : nullptr;
    if (!node) {
        // The display was restored all the same; show it.
        if (state)
            drawTreeState(nullptr);
        return;
    }
    selectNode(node);
    drawTreeState(nullptr);
    // Needs the finished layout, so it comes after the drawing.
    tvGraph->reveal(_graphNodes[static_cast<size_t>(node->index())]);
    doRetrieve(node);
}

VordState* TreeView::curState()
{
    // Without a tree the caller still gets a newly made TreeState rather than null.
    return _model ? _model->curState() : new TreeState;
}
