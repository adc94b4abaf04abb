/*
 * Writes an attribute list as one line of text, rebuilds the list from such a line and looks
 * values up by name in list order.
 */
#include "locations/framework/AttrValArray.h"

JmStr AttrValArray::rep(char separator) const
{
    JmStr text;
    for (unsigned int i = 0; i < length(); i++) {
        if (i > 0)
            text.append(separator);
        text.append((*this)[i].rep(separator));
    }
    return text;
}

void AttrValArray::initFromRep(const JmStr& text, char separator)
{
    // text may live in one of our own pairs: parse a private copy.
    const JmStr source(text);
    removeAll();
    unsigned int posn = 0;
    while (posn < source.length()) {
        // joinedField moves posn past the piece it returns, which is what ends this loop; empty
        // pieces add no pair.
        JmStr piece = AttrVal::joinedField(source, posn, separator);
        if (piece.length() > 0)
            append(AttrVal(piece));
    }
}

JmStr AttrValArray::getValue(const JmStr& attribute) const
{
    for (unsigned int i = 0; i < length(); i++)
        if ((*this)[i].attribute() == attribute)
            return (*this)[i].value();
    return JmStr();
}
