// Test fixture of stylesheets: sheet files written to the private folder of a book test, read
// for use or for editing, and every numbered report recorded with its text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../book/book_fixture.h"
#include "../book/book_sample.h"
#include "engine/base/err.h"
#include "engine/styles/styles.h"

class StylesTest : public BookTest {
protected:
    void SetUp() override
    {
        BookTest::SetUp();
        // Locale folders of the source tree's data directory: an unknown $LANG means "C".
        OSvalidateLocale(VORDIX_SOURCE_DIR "/data/jqr/config/");
        ERRsetMessageCallback(nullptr, &StylesTest::recordText, this);
    }

    void TearDown() override
    {
        for (_Styles* sheet : sheets)
            STYLESdestroy(sheet);
        BookTest::TearDown();
    }

    static void recordText(void* data, const char*, const char* text, int number)
    {
        std::string t = text ? text : "";
        if (t.compare(0, 2, "  ") == 0 || number <= 0)
            return;
        StylesTest* self = (StylesTest*)data;
        self->reports.push_back(number);
        self->messages.emplace_back(number, t);
    }

    // The texts of the reports of that number.
    std::vector<std::string> texts(int number) const
    {
        std::vector<std::string> out;
        for (const auto& m : messages)
            if (m.first == number)
                out.push_back(m.second);
        return out;
    }

    _Styles* keep(_Styles* sheet)
    {
        if (sheet)
            sheets.push_back(sheet);
        return sheet;
    }

    // Reads sheet text for use (or for editing) from a file of the test's folder.
    _Styles* sheet(const std::string& text, bool edit = false, const std::string& name = "s.v")
    {
        std::string path = write(name, text);
        return keep(edit
                        ? STYLESnewFromFileWithAll(nullptr, path.c_str(), nullptr, nullptr, nullptr)
                        : STYLESnewFromFile(nullptr, path.c_str()));
    }

    // A resolved style in a comparable form: every field and the flags.
    static std::string describe(_StyleStruct* style)
    {
        if (!style)
            return "(none)";
        std::string out;
        for (const StyleFieldEntry* row = style_table; row->names; ++row) {
            out += row->names[0];
            out += '=';
            switch (row->valueType) {
            case STYLE_TYPE_FLAG:
                out += (style->flags >> row->field) & 1 ? "on" : "off";
                break;
            case STYLE_TYPE_INTEGER:
                out += std::to_string(STYLESinqPointsIntegerItem(style, row->field)) + "/" +
                       std::to_string(STYLESinqIntegerItem(style, row->field));
                break;
            case STYLE_TYPE_CHARACTER:
                out += STYLESinqCharItem(style, row->field);
                break;
            default: {
                const char* text = STYLESinqStringItem(style, row->field);
                out += text ? "'" + std::string(text) + "'" : "none";
            }
            }
            out += ';';
        }
        return out;
    }

    std::vector<std::pair<int, std::string>> messages;
    std::vector<_Styles*> sheets;
};
