/*
 * Predicts a node's size from nodes already built: learn keeps the part of the width that the
 * label's text does not explain, and estimate adds it back to another label's text width.
 */
#include "vordix/views/VordNodeMetrics.h"

#include <algorithm>

VordNodeMetrics::~VordNodeMetrics()
{
    if (_font)
        XmFontListFree(_font);
}

int VordNodeMetrics::textWidth(const char* label) const
{
    if (!_font)
        return -1;
    XmString text = XmStringCreateLocalized(const_cast<char*>(label ? label : ""));
    int width = XmStringWidth(_font, text);
    XmStringFree(text);
    return width;
}

void VordNodeMetrics::learn(bool arrow, XmFontList font, const char* label, int width, int height)
{
    if (!font)
        return;
    // Every node's label has the same font; the first one's is kept (the label's own copy goes
    // with the label).
    if (!_font)
        _font = XmFontListCopy(font);
    Kind& k = _kinds[arrow ? 1 : 0];
    k.known = true;
    // Needs _font, set above. A node 90 wide with a label 60 wide leaves 30, so a label 100 wide
    // is later estimated at 130.
    k.extra = width - textWidth(label);
    k.height = height;
}

bool VordNodeMetrics::estimate(bool arrow, int textWidth, Dimension* width, Dimension* height) const
{
    const Kind& k = _kinds[arrow ? 1 : 0];
    if (!k.known || textWidth < 0)
        return false;
    *width = static_cast<Dimension>(std::clamp(textWidth + k.extra, 1, 32767));
    *height = static_cast<Dimension>(std::clamp(k.height, 1, 32767));
    return true;
}
