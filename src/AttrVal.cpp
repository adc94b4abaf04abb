/*
 * Splits a text at its first unescaped separator into an attribute and a value, and orders such
 * pairs by attribute. The splitting helper also serves callers that cut a longer text into fields.
 */
#include "include/AttrVal.h"

AttrVal::AttrVal(const JmStr& text)
{
    init(text);
}

AttrVal::AttrVal(const JmStr& attribute, const JmStr& value)
    : _attribute(attribute), _value(value)
{
}

void AttrVal::init(const JmStr& text)
{
    unsigned int posn = 0;
    JmStr attribute = joinedField(text, posn, '=');
    // text may be one of our own fields: read the value before replacing them.
    JmStr value = text.extract(posn, text.length() - posn);
    _attribute = attribute;
    _value = value;
}

void AttrVal::init(const JmStr& attribute, const JmStr& value)
{
    // Either text may be one of our own fields.
    JmStr newValue(value);
    _attribute = attribute;
    _value = newValue;
}

int AttrVal::compare(const AttrVal* other) const
{
    // Values play no part: two pairs with the same attribute compare as equal.
    return ::compare(_attribute, other->_attribute);
}

JmStr AttrVal::rep() const
{
    return quotify(_attribute) | "=" | quotify(_value);
}

JmStr AttrVal::joinedField(const JmStr& text, unsigned int& posn, char separator)
{
    JmStr field;
    for (;;) {
        field.append(text.token(posn, separator));
        unsigned int n = field.length();
        // The test for an empty field comes first, since n - 1 would wrap around. A trailing
        // backslash means the separator did not end the field, so the next token is appended.
        if (n == 0 || field[n - 1] != '\\')
            return field;
        field.remove(n - 1, 1);
        if (posn >= text.length())
            return field;
    }
}

JmStr AttrVal::quotify(const JmStr& text)
{
    return text;
}

int AttrValArrayBasic::compareElements(const void* a, const void* b) const
{
    return static_cast<const AttrVal*>(a)->compare(static_cast<const AttrVal*>(b));
}
