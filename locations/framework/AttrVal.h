#ifndef ATTRVAL_H
#define ATTRVAL_H

#include "jmds/JmStr.h"
#include "jmds/JmTypedArray.h"
#pragma GCC visibility push(default)

// One attribute pair, written attribute "=" value.
class AttrVal {
public:
    AttrVal() = default;
    // Parses one pair text (see init).
    explicit AttrVal(const JmStr& text);
    AttrVal(const JmStr& attribute, const JmStr& value);

    // The attribute runs up to the first unescaped "=" (see readField); the value is the rest
    // of the text after that one "=", so it may begin with "=" itself.
    void init(const JmStr& text);
    void init(const JmStr& attribute, const JmStr& value);
    // Compares the attribute names only, byte-wise.
    int compare(const AttrVal* other) const;

    JmStr& attribute() { return _attribute; }
    JmStr& value() { return _value; }
    const JmStr& attribute() const { return _attribute; }
    const JmStr& value() const { return _value; }

    // The pair text: the attribute escaped for "=", "=", the value as it stands.
    JmStr rep() const;
    // The pair text escaped to be one field of a list cut at separator.
    JmStr rep(char separator) const;
    // Escapes text so that readField gives it back whole from a list cut at separator: a
    // backslash before each separator, and a backslash run before a separator or at the end
    // doubled. Other backslashes stay single, as texts written before escaping have them.
    static JmStr quotify(const JmStr& text, char separator);
    // The next field of text up to a run of separators, undoing quotify.
    static JmStr joinedField(const JmStr& text, unsigned int& posn, char separator);

private:
    // joinedField, also giving the length of the separator run consumed after the field.
    static JmStr readField(const JmStr& text, unsigned int& posn, char separator,
                           unsigned int& run);

    JmStr _attribute;
    JmStr _value;
};

// Pairs held by value; find() matches on the attribute name whatever the value.
class AttrValArrayBasic : public JmArray {
    JM_TYPED_ARRAY_MEMBERS(AttrValArrayBasic, AttrVal, "AttrVal")
    JM_VALUE_ELEMENT_HOOKS(AttrVal)
    int compareElements(const void* a, const void* b) const override;
};

#pragma GCC visibility pop
#endif
