// Test helper: a compiled book's tagged elements, with their attributes and text, walked with
// the engine and compared with the reference parser's output (esis.h).
#pragma once
#include <ctype.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "engine/base/os.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "esis.h"

// Runs of blanks and line ends made one blank, none at the ends.
inline std::string squeezed(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (isspace((unsigned char)c)) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// "" when equal, else the place where the texts part, with some text around it.
inline std::string difference(const std::string& a, const std::string& b)
{
    if (a == b)
        return "";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        i++;
    size_t from = i > 40 ? i - 40 : 0;
    return "at " + std::to_string(i) + ": ours '" + a.substr(from, 80) + "' reference '" +
           b.substr(from, 80) + "'";
}

// References in attribute value literals are replaced (linuxdoc's URL url="...&tilde;..."
// holds the SDATA entity's text, as the reference parser gives it).
inline std::map<std::string, std::string> comparable(std::map<std::string, std::string> attrs)
{
    for (auto& entry : attrs)
        entry.second = Esis::unescape(entry.second, true);
    return attrs;
}

struct WalkedContent {
    std::vector<EsisElement> elements;
    std::string text;
};

// The tagged elements below the book's root, walked with the engine, with their own text,
// and all the text.
inline WalkedContent bookTree(_Et* et)
{
    WalkedContent c;
    _EtGen* gen = ETnewSequence(et, 1, 2, 1, 1, 1);
    EtElement el;
    int state;
    std::vector<size_t> open;
    while (ETnextSequence(gen, &el, &state)) {
        int kind = ETgetElementType(et, el);
        if (kind == ET_KIND_TAGGED) {
            if (state < 0) {
                open.pop_back();
                continue;
            }
            EsisElement e {ETgetShortType(et, el), (int)open.size(), {}, ""};
            open.push_back(c.elements.size());
            const char* attrs = ETgetAttrs(et, el);
            char name[256], value[32768];
            for (int i = 1; attrs && UTILgetAttrN(attrs, i, name, value, sizeof value, nullptr);
                 i++)
                e.attrs[name] = value;
            c.elements.push_back(e);
        } else if ((kind & ET_KIND_TEXT) && state > 0) {
            const char* text = ETgetText(et, el);
            c.text += text ? text : "";
            if (!open.empty())
                c.elements[open.back()].text += text ? text : "";
        }
    }
    ETdestroySequence(gen);
    return c;
}

// Whether expectBookIs compares the attributes too (where attribute values are read as the
// reference does).
enum class Attributes { Compared, Apart };

// The book's elements, each with its depth, attributes and own text, and all its text, are
// those the reference parser gives.
inline void expectBookIs(_Et* et, const Esis& esis, Attributes attributes = Attributes::Compared)
{
    WalkedContent ours = bookTree(et);
    ASSERT_EQ(ours.elements.size(), esis.elements.size());
    for (size_t i = 0; i < ours.elements.size(); i++) {
        const EsisElement &a = ours.elements[i], &b = esis.elements[i];
        ASSERT_EQ(a.name, b.name) << "element " << i;
        ASSERT_EQ(a.depth, b.depth) << "element " << i << " " << a.name;
        if (attributes == Attributes::Compared) {
            EXPECT_EQ(comparable(a.attrs), comparable(b.attrs)) << "element " << i << " " << a.name;
        }
        EXPECT_EQ(difference(squeezed(a.text), squeezed(b.text)), "")
            << "text of element " << i << " " << a.name;
    }
    EXPECT_EQ(difference(squeezed(ours.text), squeezed(esis.data)), "");
    char* all = ETdupAllText(et, 1, 1 << 26);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(difference(Esis::withoutBlanks(all), Esis::withoutBlanks(esis.data)), "");
    OSfree(all);
}
