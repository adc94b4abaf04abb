// What the engine toolkit's tests share: the engine's data directory, the numbered reports
// the engine makes while a test runs, an X server of the test's own depth with a display
// context on it, and a private HOME so that settings never touch the user's.
#ifndef VORDIX_TESTS_JQR_TOOLKIT_TEST_SUPPORT_H
#define VORDIX_TESTS_JQR_TOOLKIT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vordix_build_paths.h"
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "jqr/pg/Pg.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

// The engine's data directory of the source tree, set once per process.
inline const char* engineDataDir()
{
    static bool done = false;
    if (!done) {
        OSinitData(VORDIX_SOURCE_DIR "/data/jqr");
        ERRsetLookupFile(nullptr, nullptr);
        ERRsetMessageFile(nullptr, nullptr);
        done = true;
    }
    return VORDIX_SOURCE_DIR "/data/jqr";
}

// Numbered reports made while it lives, kept off the log.
struct ToolkitReports {
    ToolkitReports()
    {
        ERRrouteErrors(nullptr, nullptr);
        ERRsetMessageCallback(nullptr, record, this);
    }
    ~ToolkitReports()
    {
        ERRsetMessageCallback(nullptr, nullptr, nullptr);
        ERRrouteErrors(nullptr, stderr);
    }
    ToolkitReports(const ToolkitReports&) = delete;
    ToolkitReports& operator=(const ToolkitReports&) = delete;

    // Line breaks come with an empty text; a caller's own text (ERRerr) with number 0.
    static void record(void* self, const char*, const char* text, int number)
    {
        if (text && *text)
            static_cast<ToolkitReports*>(self)->reports.emplace_back(number, text ? text : "");
    }
    int count(int number) const
    {
        return (int)std::count_if(reports.begin(), reports.end(),
                                  [&](const auto& r) { return r.first == number; });
    }
    bool said(const std::string& part) const
    {
        for (const auto& r : reports)
            if (r.second.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::pair<int, std::string>> reports;
};

// An X server of one depth and a display context with its own application context on it.
// Displays stay open until the process ends (keptScreen): the toolkit's per-screen caches
// must never see a closed display's screen again.
class ToolkitScreen {
public:
    explicit ToolkitScreen(int depth, const std::string& fontPath = std::string(),
                           const char* dataDir = nullptr, const char* instance = "vordix")
        : server(depth, fontPath)
    {
        engineDataDir();
        if (!server.ok())
            return;
        setenv("DISPLAY", server.display().c_str(), 1);
        int argc = 1;
        char name[] = "vordix-test";
        char* argv[] = {name, nullptr};
        pg = new Pg((char*)instance, (char*)"Jqr", (char*)dataDir, &argc, argv, 0);
    }
    bool ok() const { return pg && pg->display; }
    // Runs a program on this server to its end and gives its output.
    std::string run(const std::vector<std::string>& argv, int* status = nullptr) const
    {
        return runOnDisplay(server.display(), argv, status);
    }

    XvfbServer server;
    Pg* pg = nullptr; // kept until the process ends, with its display
};

// A screen that lives until the process ends.
inline ToolkitScreen& keptScreen(ToolkitScreen* screen)
{
    // Never destroyed, so the screens stay reachable until the very end.
    static std::vector<ToolkitScreen*>* kept = new std::vector<ToolkitScreen*>;
    kept->push_back(screen);
    return *screen;
}

// The process's one screen of each depth.
inline ToolkitScreen& sharedScreen(int depth)
{
    static std::map<int, ToolkitScreen*>* screens = new std::map<int, ToolkitScreen*>;
    ToolkitScreen*& screen = (*screens)[depth];
    if (!screen)
        screen = &keptScreen(new ToolkitScreen(depth));
    return *screen;
}

// A display context of the instance "lexo" on a shared screen (the host's display and
// application context), with HOME pointing to a private folder; deleted with the object.
class LexoContext {
public:
    explicit LexoContext(int depth = 24) : screen(sharedScreen(depth))
    {
        setenv("HOME", home.path().c_str(), 1);
        if (screen.ok())
            pg = new Pg((char*)"lexo", (char*)"Jqr", screen.pg->display, screen.pg->appContext);
    }
    ~LexoContext() { delete pg; }
    LexoContext(const LexoContext&) = delete;
    LexoContext& operator=(const LexoContext&) = delete;
    bool ok() const { return pg && pg->display; }
    std::string run(const std::vector<std::string>& argv, int* status = nullptr) const
    {
        return screen.run(argv, status);
    }

    ToolkitScreen& screen;
    TempDir home;
    Pg* pg = nullptr;
};

// Writes one small BDF font for each XLFD name (pixel size from the name's seventh field;
// glyphs space and "n", the "n" a filled box) and the folder's fonts.dir, so that a test
// server can be given exactly the fonts a test needs.
inline bool makeFontFolder(const std::string& dir, const std::vector<std::string>& names)
{
    int index = 0;
    for (const std::string& name : names) {
        std::vector<std::string> fields;
        size_t at = 1;
        while (true) {
            size_t dash = name.find('-', at);
            fields.push_back(name.substr(at, dash == std::string::npos ? dash : dash - at));
            if (dash == std::string::npos)
                break;
            at = dash + 1;
        }
        int pixels = fields.size() > 6 ? atoi(fields[6].c_str()) : 12;
        if (pixels <= 0)
            pixels = 12;
        int width = pixels / 2 + 1, ascent = pixels - pixels / 5, descent = pixels / 5;
        std::string bdf = "STARTFONT 2.1\nFONT " + name + "\nSIZE " + std::to_string(pixels) +
                          " 75 75\nFONTBOUNDINGBOX " + std::to_string(width) + " " +
                          std::to_string(pixels) + " 0 -" + std::to_string(descent) +
                          "\nSTARTPROPERTIES 2\nFONT_ASCENT " + std::to_string(ascent) +
                          "\nFONT_DESCENT " + std::to_string(descent) +
                          "\nENDPROPERTIES\nCHARS 2\n";
        for (int glyph = 0; glyph < 2; glyph++) {
            bdf += glyph ? "STARTCHAR n\nENCODING 110\n" : "STARTCHAR space\nENCODING 32\n";
            bdf += "SWIDTH 500 0\nDWIDTH " + std::to_string(width) + " 0\nBBX " +
                   std::to_string(width) + " " + std::to_string(pixels) + " 0 -" +
                   std::to_string(descent) + "\nBITMAP\n";
            std::string row = glyph ? "FF" : "00";
            for (int r = 0; r < pixels; r++)
                bdf += (width > 8 ? row + row : row) + "\n";
            bdf += "ENDCHAR\n";
        }
        bdf += "ENDFONT\n";
        FILE* out = fopen((dir + "/font" + std::to_string(index++) + ".bdf").c_str(), "w");
        if (!out)
            return false;
        fputs(bdf.c_str(), out);
        fclose(out);
    }
    int status = -1;
    runOnDisplay("", {"mkfontdir", dir}, &status);
    return status == 0;
}

// Pumps the context's events (all kinds, selection requests too) until cond holds or the
// bound passes; programs of this display are looked at again on every round.
template <class Cond>
bool pumpPg(Pg* pg, Cond cond, int rounds = 4000)
{
    for (int i = 0; i < rounds; i++) {
        if (cond())
            return true;
        XSync(pg->display, False);
        while (XtAppPending(pg->appContext))
            XtAppProcessEvent(pg->appContext, XtIMAll);
        struct timespec step = {0, 2000000};
        nanosleep(&step, nullptr);
    }
    return cond();
}

#endif
