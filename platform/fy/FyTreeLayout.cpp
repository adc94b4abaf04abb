/*
 * Computes tree positions in a few passes over one list that holds parents before their children.
 * Parent indexes are first turned into child lists, from which the list is walked out tree by
 * tree. A forward pass finds each node's level and the largest size on it, a backward pass sums
 * the widths of subtrees from the leaves up, and a last forward pass hands each node its place and
 * its children their bands.
 */
#include "platform/fy/FyTreeLayout.h"

#include <algorithm>

namespace {

struct Links {
    std::vector<int> roots;
    std::vector<int> first; // first child, -1 for none
    std::vector<int> next; // next sibling, -1 for none

    explicit Links(const std::vector<FyTreeNode>& nodes)
        : first(nodes.size(), -1), next(nodes.size(), -1)
    {
        // The tail of each parent's child list, so that appending needs no search and siblings
        // stay in index order. Parents -1, 0, 0 give first[0] = 1 and next[1] = 2.
        std::vector<int> last(nodes.size(), -1);
        for (size_t i = 0; i < nodes.size(); i++) {
            int p = nodes[i].parent;
            if (p < 0) {
                roots.push_back(static_cast<int>(i));
                continue;
            }
            int& tail = last[static_cast<size_t>(p)];
            if (tail < 0)
                first[static_cast<size_t>(p)] = static_cast<int>(i);
            else
                next[static_cast<size_t>(tail)] = static_cast<int>(i);
            tail = static_cast<int>(i);
        }
    }
};

// The nodes of one tree, each before its children, with their levels.
void preOrder(const Links& links, int root, std::vector<std::pair<int, int>>& out)
{
    std::vector<std::pair<int, int>> todo {{root, 0}};
    std::vector<int> kids;
    while (!todo.empty()) {
        std::pair<int, int> n = todo.back();
        todo.pop_back();
        out.push_back(n);
        kids.clear();
        for (int k = links.first[static_cast<size_t>(n.first)]; k >= 0;
             k = links.next[static_cast<size_t>(k)])
            kids.push_back(k);
        // Pushed last to first, so that the first child is popped first.
        for (auto k = kids.rbegin(); k != kids.rend(); ++k)
            todo.emplace_back(*k, n.second + 1);
    }
}

} // namespace

// Each parent index must be negative or below nodes.size(). An empty vector passes through with
// nothing placed.
void FyLayOutTree(std::vector<FyTreeNode>& nodes, const FyTreeSpacing& spacing)
{
    Links links(nodes);
    std::vector<std::pair<int, int>> order;
    order.reserve(nodes.size());
    std::vector<size_t> treeStart;
    for (int r : links.roots) {
        treeStart.push_back(order.size());
        preOrder(links, r, order);
    }
    // The span sums must start at zero. The level extents are shared by all trees, so equal levels
    // line up across the forest.
    std::vector<int> levelExtent, level(nodes.size()), band(nodes.size()), span(nodes.size());
    for (const auto& [n, l] : order) {
        level[static_cast<size_t>(n)] = l;
        if (static_cast<int>(levelExtent.size()) <= l)
            levelExtent.resize(static_cast<size_t>(l) + 1, 0);
        levelExtent[static_cast<size_t>(l)] =
            std::max(levelExtent[static_cast<size_t>(l)], nodes[static_cast<size_t>(n)].along);
    }
    // Each node's band across: its own size or its children's bands side by side (the span),
    // whichever is more; children come after their parent in the order, so backwards each
    // band is known before its parent's.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        size_t n = static_cast<size_t>(it->first);
        band[n] = std::max(nodes[n].across, span[n]);
        int p = nodes[n].parent;
        // Each child but the first brings a gap: bands of 20 and 30 with a sibling spacing of 10
        // make a span of 60.
        if (p >= 0)
            span[static_cast<size_t>(p)] +=
                band[n] + (links.first[static_cast<size_t>(p)] != it->first ? spacing.sibling : 0);
    }
    std::vector<int> levelStart;
    int at = spacing.mainMargin;
    for (int extent : levelExtent) {
        // With a margin of 10, a child spacing of 20 and extents of 50 and 40, the levels start at
        // 10 and 80.
        levelStart.push_back(at);
        at += extent + spacing.child;
    }
    // Each node centred in its band, its children's bands centred under it.
    std::vector<int> bandStart(nodes.size());
    int start = spacing.crossMargin;
    for (int r : links.roots) {
        bandStart[static_cast<size_t>(r)] = start;
        start += band[static_cast<size_t>(r)] + spacing.sibling;
    }
    for (const auto& entry : order) {
        size_t n = static_cast<size_t>(entry.first);
        nodes[n].at = levelStart[static_cast<size_t>(level[n])];
        nodes[n].offset = bandStart[n] + (band[n] - nodes[n].across) / 2;
        // A parent 100 across over that span of 60, its band starting at 5, puts its children's
        // bands at 25 and 55. They are set here before the loop reaches the children.
        int from = bandStart[n] + (band[n] - span[n]) / 2;
        for (int k = links.first[n]; k >= 0; k = links.next[static_cast<size_t>(k)]) {
            bandStart[static_cast<size_t>(k)] = from;
            from += band[static_cast<size_t>(k)] + spacing.sibling;
        }
    }
}
