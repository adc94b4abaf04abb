// A graph node that can take a background colour and show whether it is open.
#ifndef VORDIX_COLOR_NODE_H
#define VORDIX_COLOR_NODE_H

#include "platform/wf/WfNode.h"

class ColorNode : public WfNode {
public:
    ColorNode(const char* name, const char* label) : WfNode(name, label) { }

    virtual void setColor(unsigned long pixel) = 0;
    virtual void setArrowState() { }
};

#endif
