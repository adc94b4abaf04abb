#include "locations/framework/AttrVal.h"

AttrVal::AttrVal(const JmStr& text)
{
    init(text);
}

AttrVal::AttrVal(const JmStr& attribute, const JmStr& value) : _attribute(attribute), _value(value)
{
}

void AttrVal::init(const JmStr& text)
{
    unsigned int posn = 0;
    unsigned int run = 0;
    JmStr attribute = readField(text, posn, '=', run);
    // Only the first "=" after the name separates: a value may itself begin with "=".
    if (run > 1)
        posn -= run - 1;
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
    return ::compare(_attribute, other->_attribute);
}

JmStr AttrVal::rep() const
{
    return quotify(_attribute, '=') | "=" | _value;
}

JmStr AttrVal::rep(char separator) const
{
    return quotify(rep(), separator);
}

JmStr AttrVal::joinedField(const JmStr& text, unsigned int& posn, char separator)
{
    unsigned int run = 0;
    return readField(text, posn, separator, run);
}

// A backslash run right before a separator or the end of the text is halved; when it was odd,
// its last backslash made the separator after it part of the field. Runs elsewhere are kept as
// they stand, so texts written before escaping read as before unless a field ended in "\".
JmStr AttrVal::readField(const JmStr& text, unsigned int& posn, char separator, unsigned int& run)
{
    JmStr field;
    for (;;) {
        unsigned int start = posn;
        JmStr piece = text.token(posn, separator);
        run = posn - start - piece.length();
        unsigned int backslashes = 0;
        while (backslashes < piece.length() && piece[piece.length() - 1 - backslashes] == '\\')
            backslashes++;
        field.append(piece.head(piece.length() - (backslashes + 1) / 2));
        bool escaped = backslashes % 2 == 1;
        if (!escaped || run == 0)
            return field;
        field.append(separator);
        // The rest of a longer run separates as usual.
        if (run > 1) {
            run--;
            return field;
        }
        if (posn >= text.length())
            return field;
    }
}

JmStr AttrVal::quotify(const JmStr& text, char separator)
{
    JmStr out;
    unsigned int n = text.length();
    for (unsigned int i = 0; i < n; i++) {
        char c = text[i];
        if (c == separator) {
            out.append('\\');
        } else if (c == '\\') {
            unsigned int end = i;
            while (end < n && text[end] == '\\')
                end++;
            unsigned int count = end - i;
            bool beforeSeparator = end == n || text[end] == separator;
            for (unsigned int k = 0; k < (beforeSeparator ? 2 * count : count); k++)
                out.append('\\');
            i = end - 1;
            continue;
        }
        out.append(c);
    }
    return out;
}

int AttrValArrayBasic::compareElements(const void* a, const void* b) const
{
    return static_cast<const AttrVal*>(a)->compare(static_cast<const AttrVal*>(b));
}
