#ifndef ATTRVAL_H
#define ATTRVAL_H

#include "jmds/JmStr.h"
#include "jmds/JmTypedArray.h"

// One attribute pair, written attribute "=" value.
class AttrVal {
public:
    AttrVal() = default;
    // Parses one pair text (see init).
    explicit AttrVal(const JmStr& text);
    AttrVal(const JmStr& attribute, const JmStr& value);

    // The attribute runs up to the first run of "="; a backslash at its end joins it with
    // the next field (backslash and "=" run dropped). The value is the rest of the text.
    void init(const JmStr& text);
    void init(const JmStr& attribute, const JmStr& value);
    // Compares the attribute names only, byte-wise.
    int compare(const AttrVal* other) const;

    JmStr& attribute() { return _attribute; }
    JmStr& value() { return _value; }
    const JmStr& attribute() const { return _attribute; }
    const JmStr& value() const { return _value; }

    JmStr rep() const;
    // Writers pass every attribute and value through here; texts are written as they are.
    static JmStr quotify(const JmStr& text);
    // The next field of text up to a run of separators; a field that ends in a backslash is
    // joined with the one after it, the backslash and the separator run dropped.
    static JmStr joinedField(const JmStr& text, unsigned int& posn, char separator);

private:
    JmStr _attribute;
    JmStr _value;
};

// Pairs held by value; find() matches on the attribute name whatever the value.
class AttrValArrayBasic : public JmArray {
    JM_TYPED_ARRAY_MEMBERS(AttrValArrayBasic, AttrVal, "AttrVal")
    JM_VALUE_ELEMENT_HOOKS(AttrVal)
    int compareElements(const void* a, const void* b) const override;
};

#endif
