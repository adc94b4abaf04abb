// The sizes of a tree tab's topic nodes, learned from the nodes built so far, so that the graph
// lays out the nodes not built yet: a node is its label's text and what a node of its kind (with
// an arrow or without) adds around it, as wide as the two and as high as its kind.
#ifndef VORDIX_VORD_NODE_METRICS_H
#define VORDIX_VORD_NODE_METRICS_H

#include <Xm/Xm.h>

class VordNodeMetrics {
public:
    VordNodeMetrics() = default;
    ~VordNodeMetrics();
    VordNodeMetrics(const VordNodeMetrics&) = delete;
    VordNodeMetrics& operator=(const VordNodeMetrics&) = delete;

    // Learns from a built node: its label, the label's font and the node's outer size.
    void learn(bool arrow, XmFontList font, const char* label, int width, int height);
    // The text width of a label in the font of the first node built; -1 before any was built.
    int textWidth(const char* label) const;
    // Whether a node of the kind was built; then the size of one with a label textWidth wide.
    bool estimate(bool arrow, int textWidth, Dimension* width, Dimension* height) const;

private:
    struct Kind {
        bool known = false;
        int extra = 0;
        int height = 0;
    };
    Kind _kinds[2];
    XmFontList _font = nullptr;
};

#endif
