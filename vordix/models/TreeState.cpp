/*
 * Writes a list of tree nodes as their ids joined by semicolons, and reads such text back by
 * looking up each non-empty id in a model.
 */
#include "vordix/models/TreeState.h"

#include <string>
#include <vector>

#include "vordix/models/JmTreeModel.h"
#include "vordix/models/JmTreeNode.h"

JmStr TreeState::rep() const
{
    // Joined in a growing buffer: appending to a JmStr copies it every time.
    std::string text;
    for (unsigned i = 0; i < nodes.length(); i++) {
        if (i)
            text += ';';
        JmStr id = nodes[i]->id();
        text.append(static_cast<const char*>(id), id.length());
    }
    return JmStr(text.c_str());
}

void TreeState::initFromRep(const JmStr& text, const JmTreeModel* model)
{
    std::vector<JmTreeNode*> found;
    unsigned pos = 0;
    while (pos < text.length()) {
        JmStr piece = text.token(pos, ';');
        JmTreeNode* n = piece.length() && model ? model->findId(piece) : nullptr;
        if (n)
            found.push_back(n);
    }
    // The old list is replaced only once the whole text has been looked up; empty text or a null
    // model leaves the list empty.
    nodes.removeAll();
    nodes.setMaxLength(static_cast<unsigned>(found.size()));
    for (JmTreeNode* n : found)
        nodes.append(n);
}
