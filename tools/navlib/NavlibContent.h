// What the sample navigation library offers: the candidate locations of every kind and the
// topics that organise them. Candidates this machine lacks are left out by the tool.
#ifndef NAVLIB_CONTENT_H
#define NAVLIB_CONTENT_H

#include <string>
#include <vector>

struct NavlibManPage {
    std::string name;
    std::string section;
    std::string title;
};

struct NavlibWebPage {
    std::string cookie;
    std::string protocol;
    std::string host;
    std::string path; // for "file" pages, the local file that must exist
    std::string title;
};

struct NavlibApp {
    std::string cookie;
    std::string cmd; // absolute path of the program
    std::string args;
    std::string desc;
};

struct NavlibTaskCard {
    std::string name;
    std::string title;
    std::vector<std::string> steps;
};

// Release notes of an installed package; the stand-in viewer shows its news or changelog.
struct NavlibRelNotes {
    std::string app;
};

// A place in the sample online-book library (compiled at build time, so the tool cannot open
// it): a glossary term or a help card, kept in its kind's text form, which names the book and
// shelf but not the library, so that the navigator's book library applies.
struct NavlibBookPlace {
    std::string cookie;
    std::string type; // "Gloss" or "KWBHelp"
    std::vector<std::pair<std::string, std::string>> attributes;
};

// One task: a How-Do-I verb and noun, a node of the topic tree under its group, and an index
// subterm under its index term. refs are cookies; those of missing locations are dropped.
struct NavlibTopic {
    std::string id;
    std::string group;
    std::string verb;
    std::string noun;
    std::string label;
    std::string indexTerm;
    std::string indexSub;
    std::vector<std::string> refs;
};

struct NavlibGroup {
    std::string id;
    std::string label;
};

class NavlibContent {
public:
    static const std::vector<NavlibManPage>& manPages();
    static const std::vector<NavlibWebPage>& webPages();
    static const std::vector<NavlibApp>& apps();
    static const std::vector<NavlibTaskCard>& taskCards();
    static const std::vector<NavlibRelNotes>& relNotes();
    static const std::vector<NavlibBookPlace>& bookPlaces();
    static const std::vector<NavlibGroup>& groups();
    static const std::vector<NavlibTopic>& topics();

    static std::string manCookie(const NavlibManPage& page);
    static std::string cardCookie(const NavlibTaskCard& card);
    static std::string notesCookie(const NavlibRelNotes& notes);
};

#endif
