// Test fixture of the printer: a printer writing its job into memory, bound to a book of the
// test's own or a sample book, and the finished job looked at through Ghostscript. A layout
// recorder beside it lays the same elements out with the writer's own widths, so a test can
// tell where the layout put each piece of text.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "../../engine/print/print_support.h"
#include "../../engine/styles/styles_fixture.h"
#include "engine/print/prt.h"
#include "jqr/printer/Printer.h"
#include "engine/render/Render.h"

class PrinterTest : public StylesTest {
protected:
    void TearDown() override
    {
        finish();
        for (_Et* et : samplesOpened)
            ETdestroy(et);
        StylesTest::TearDown();
    }

    // A printer on a fresh in-memory stream, bound to the book and sheet.
    void start(_Et* et, _Styles* sheet)
    {
        finish();
        stream = open_memstream(&psText, &psSize);
        printer.reset(new Printer(pg, stream, builtPsDir().c_str(), "lp"));
        ASSERT_NE(printer->print, nullptr);
        ASSERT_EQ(printer->startJob(), 1);
        ASSERT_EQ(printer->setRenderer(et, sheet), 1);
        bk = et;
        sh = sheet;
    }

    void startOwn(const std::string& sgml, const std::string& sheetText,
                  const std::string& name = "own")
    {
        _Et* et = book(name, sgml);
        ASSERT_TRUE(et);
        _Styles* s = sheet(sheetText, false, name + ".v");
        ASSERT_TRUE(s);
        start(et, s);
    }

    // A sample book of the build with its full-text sheet; false when it was not built here.
    bool startSample(const std::string& name)
    {
        std::string samples = VORDIX_BINARY_DIR "/samples";
        _Et* et = ETnew(samples.c_str(), name.c_str());
        if (!et)
            return false;
        samplesOpened.push_back(et);
        std::string path = samples + "/books/" + name + "/styles/fulltext.v";
        _Styles* s = keep(STYLESnewFromFile(samples.c_str(), path.c_str()));
        if (!s)
            return false;
        start(et, s);
        return true;
    }

    // Ends the job (the printer writes the trailer) and keeps the PostScript.
    std::string finish()
    {
        if (printer) {
            printer.reset();
            fclose(stream);
            ps.assign(psText, psSize);
            free(psText);
            psText = nullptr;
            stream = nullptr;
        }
        return ps;
    }

    int pages() { return countLines(ps, "showpage"); }

    // The text Ghostscript extracts, every run joined with blanks.
    std::string allText()
    {
        std::string out;
        for (const PlacedText& t : placedText(ps))
            out += t.text + " ";
        return out;
    }

    static int occurrences(const std::string& text, const std::string& word)
    {
        int n = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            n++;
        return n;
    }

    unsigned long first(const char* type, int nth = 1)
    {
        for (unsigned long e = 1; e <= ETgetLast(bk, 1); e++)
            if (strcmp(ETgetShortType(bk, e), type) == 0 && --nth == 0)
                return e;
        return 0;
    }

    Pg* pg = nullptr; // the display context the printer gets, none by default
    _Et* bk = nullptr;
    _Styles* sh = nullptr;
    std::unique_ptr<Printer> printer;
    FILE* stream = nullptr;
    char* psText = nullptr;
    size_t psSize = 0;
    std::string ps;
    std::vector<_Et*> samplesOpened;
};
