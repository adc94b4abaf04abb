// A differential check of the tokenizer's omitted-tag inference against the reference parser
// (onsgmls): a small random DTD (omissible start and end tags, sequence, choice and and-groups
// with ?, * and +, mixed content, inclusions and exclusions) and an instance drawn from it with
// some of its omissible tags left out and, now and then, a tag dropped or added. Both read it;
// the reference's verdict and, on a valid instance, its tree of elements and words must be
// ours. Used by the fuzz target of that name (the choices drawn from its input) and by the
// tests (drawn from fixed seeds).
#ifndef FUZZ_SGML_OMIT_DIFF_H
#define FUZZ_SGML_OMIT_DIFF_H

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/err.h"
#include "engine/sgml/tok.h"

extern char** environ;

namespace omitdiff {

// The choices, drawn from bytes; 0 once they run out.
class Draw {
public:
    Draw(const uint8_t* data, size_t size) : data_(data), size_(size) { }
    unsigned below(unsigned n) { return n ? (at_ < size_ ? data_[at_++] : 0) % n : 0; }
    bool chance(unsigned inEight) { return below(8) < inEight; }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

struct Element {
    std::string name, model; // model: the declared content as written
    bool startO = false, endO = false;
    std::string exclusions, inclusions;
    // The model's tree, for drawing instances: kind 't' (token), ',', '|', '&'; occurrence.
    struct Token {
        char kind = 't';
        char occurrence = 0;
        std::string name;
        std::vector<Token> members;
    } root;
    bool mixed = false, empty = false;
};

class Generator {
public:
    explicit Generator(Draw& draw) : d_(draw) { }

    std::string dtd()
    {
        int n = 3 + (int)d_.below(4);
        elements_.resize((size_t)n);
        for (int i = 0; i < n; i++)
            elements_[(size_t)i].name = std::string(1, (char)('a' + i));
        for (int i = 0; i < n; i++)
            declare(elements_[(size_t)i], i);
        std::string out;
        for (const Element& e : elements_) {
            out += "<!ELEMENT " + e.name + " " + (e.startO ? "O" : "-") + " " +
                   (e.endO ? "O" : "-") + " " + e.model;
            if (!e.exclusions.empty())
                out += " -(" + e.exclusions + ")";
            if (!e.inclusions.empty())
                out += " +(" + e.inclusions + ")";
            out += ">\n";
        }
        return out;
    }

    // An instance of the document element, on one line.
    std::string instance()
    {
        std::string out;
        element(elements_[0], 0, out);
        return out;
    }

private:
    // Any element but `self`.
    std::string otherName(int self)
    {
        int n = (int)elements_.size();
        return elements_[(size_t)((self + 1 + (int)d_.below((unsigned)(n - 1))) % n)].name;
    }

    char occurrence()
    {
        static const char kinds[] = {0, 0, 0, '?', '*', '+'};
        return kinds[d_.below(6)];
    }

    Element::Token group(int self, int depth)
    {
        Element::Token g;
        static const char connectors[] = {',', ',', '|', '&'};
        g.kind = connectors[d_.below(depth ? 3 : 4)];
        int members = 1 + (int)d_.below(3);
        for (int i = 0; i < members; i++) {
            if (depth < 1 && d_.chance(1)) {
                g.members.push_back(group(self, depth + 1));
            } else {
                Element::Token t;
                t.name = otherName(self);
                g.members.push_back(t);
            }
            g.members.back().occurrence = occurrence();
        }
        return g;
    }

    static std::string text(const Element::Token& t)
    {
        std::string s;
        if (t.kind == 't') {
            s = t.name;
        } else {
            s = "(";
            for (size_t i = 0; i < t.members.size(); i++)
                s += (i ? std::string(1, t.kind) : "") + text(t.members[i]);
            s += ")";
        }
        if (t.occurrence)
            s += t.occurrence;
        return s;
    }

    void declare(Element& e, int self)
    {
        e.startO = d_.chance(4);
        e.endO = d_.chance(4);
        unsigned kind = d_.below(8);
        if (kind == 0 && self) {
            e.empty = true;
            e.endO = true;
            e.model = "EMPTY";
        } else if (kind <= 2) {
            e.mixed = true;
            e.root.kind = '|';
            Element::Token pc;
            pc.name = "#PCDATA";
            e.root.members.push_back(pc);
            for (int i = (int)d_.below(3); i > 0; i--) {
                Element::Token t;
                t.name = otherName(self);
                e.root.members.push_back(t);
            }
            e.root.occurrence = e.root.members.size() > 1 ? '*' : 0;
            e.model = text(e.root);
        } else {
            e.root = group(self, 0);
            e.model = text(e.root);
            if (e.model[0] != '(')
                e.model = "(" + e.model + ")";
        }
        if (d_.chance(1))
            e.exclusions = otherName(self);
        if (d_.chance(1))
            e.inclusions = otherName(self);
    }

    Element* find(const std::string& name)
    {
        for (Element& e : elements_)
            if (e.name == name)
                return &e;
        return nullptr;
    }

    void token(const Element::Token& t, int depth, std::string& out)
    {
        int times = 1;
        if (t.occurrence == '?')
            times = (int)d_.below(2);
        else if (t.occurrence == '*')
            times = (int)d_.below(3);
        else if (t.occurrence == '+')
            times = 1 + (int)d_.below(2);
        for (int i = 0; i < times; i++) {
            if (t.kind == 't') {
                if (t.name == "#PCDATA")
                    out += words();
                else if (Element* e = find(t.name))
                    element(*e, depth + 1, out);
            } else if (t.kind == '|') {
                token(t.members[d_.below((unsigned)t.members.size())], depth, out);
            } else if (t.kind == '&') {
                std::vector<const Element::Token*> order;
                for (const Element::Token& m : t.members)
                    order.insert(order.begin() + d_.below((unsigned)order.size() + 1), &m);
                for (const Element::Token* m : order)
                    token(*m, depth, out);
            } else {
                for (const Element::Token& m : t.members)
                    token(m, depth, out);
            }
        }
    }

    std::string words()
    {
        static const char* const list[] = {"alpha", "beta", "gamma", "delta"};
        return list[d_.below(4)];
    }

    void element(const Element& e, int depth, std::string& out)
    {
        unsigned change = d_.below(32);
        if (change == 0)
            return; // dropped
        bool omitStart = e.startO && d_.chance(5), omitEnd = e.endO && d_.chance(5);
        if (!omitStart || e.empty)
            out += "<" + e.name + ">";
        if (change == 1)
            out += "<" + otherName(0) + ">"; // added
        if (!e.empty && depth < 5) {
            if (!e.inclusions.empty() && d_.chance(1))
                if (Element* inc = find(e.inclusions))
                    element(*inc, depth + 1, out);
            token(e.root, depth, out);
        }
        if (!e.empty && !omitEnd)
            out += "</" + e.name + ">";
    }

    Draw& d_;
    std::vector<Element> elements_;
};

// A reading of the instance: its verdict, the element tree as "(NAME", ")NAME" and its data as
// "-words", runs of data joined and their blanks squeezed.
struct Reading {
    bool valid = false;
    std::vector<std::string> tree;
    std::string why; // the first report
};

inline void addData(std::vector<std::string>& tree, const std::string& text)
{
    std::string squeezed;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank && (squeezed.empty() || squeezed.back() == ' '))
            continue;
        squeezed += blank ? ' ' : c;
    }
    if (!tree.empty() && tree.back()[0] == '-') {
        tree.back() += squeezed;
        return;
    }
    tree.push_back("-" + squeezed);
}

inline void dropBlankData(std::vector<std::string>& tree)
{
    std::vector<std::string> kept;
    for (std::string& t : tree) {
        if (t[0] == '-') {
            while (t.size() > 1 && t.back() == ' ')
                t.pop_back();
            if (t.size() > 1 && t[1] == ' ')
                t.erase(1, 1);
            if (t.size() == 1)
                continue;
        }
        kept.push_back(t);
    }
    tree.swap(kept);
}

struct ReportCount {
    int count = 0;
    std::string first;
};

inline void countReport(void* data, const char* package, const char* text, int)
{
    auto* r = static_cast<ReportCount*>(data);
    if (!package || (text && text[0] == ' '))
        return;
    if (r->count++ == 0 && text)
        r->first = text;
}

// Ours: every report is a fault of the document. Reads at most `tokens` tokens, so that a
// fault cannot hang the caller: running out is a verdict of its own ("no end").
inline Reading ours(const std::string& path, size_t tokens = 20000)
{
    Reading r;
    ReportCount reports;
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, countReport, &reports);
    _Tok* tok = TOKnew(256, 4096, 4096, 256);
    if (!tok || !TOKopenDocument(tok, path.c_str())) {
        TOKdestroy(tok);
        r.why = "not opened";
        return r;
    }
    TOKsetOption(tok, 1, 0);
    static char keyword[8192], text[8192], attrs[8192];
    int offset = 0;
    size_t n = 0;
    for (int type; n < tokens && (type = TOKnext(tok, keyword, text, attrs, &offset)) != TOKEN_EOD;
         n++) {
        if (type == TOKEN_START || type == TOKEN_EMPTY)
            r.tree.push_back(std::string("(") + text);
        if (type == TOKEN_END || type == TOKEN_EMPTY)
            r.tree.push_back(std::string(")") + text);
        if (type == TOKEN_DATA)
            addData(r.tree, text);
    }
    // The elements open at the end end there, as the reference tells.
    std::vector<std::string> open;
    for (const std::string& t : r.tree) {
        if (t[0] == '(')
            open.push_back(t.substr(1));
        else if (t[0] == ')' && !open.empty())
            open.pop_back();
    }
    for (; !open.empty(); open.pop_back())
        r.tree.push_back(")" + open.back());
    TOKcloseDocument(tok);
    TOKdestroy(tok);
    ERRsetMessageCallback(nullptr, nullptr, nullptr);
    dropBlankData(r.tree);
    r.valid = reports.count == 0 && n < tokens;
    r.why = n < tokens ? reports.first : "no end after " + std::to_string(tokens) + " tokens";
    return r;
}

// Runs onsgmls on the file, its output to `out` and its reports to `err`; its exit status, or
// -1 when it could not run or ran past `seconds`.
inline int runReference(const std::string& path, const std::string& out, const std::string& err,
                        int seconds = 10)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* argv[] = {(char*)"onsgmls", (char*)path.c_str(), nullptr};
    pid_t pid;
    int spawned = posix_spawnp(&pid, "onsgmls", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited++) {
        if (waited >= seconds * 100) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The reference's reading; `dtdLines` are the lines of the declarations: a report on one of
// them is about the DTD (an ambiguous model, say), which this check leaves aside (dtdFault).
inline Reading reference(const std::string& path, int dtdLines, bool* dtdFault)
{
    Reading r;
    *dtdFault = false;
    std::string out = path + ".esis", err = path + ".err";
    int status = runReference(path, out, err);
    std::ifstream esis(out);
    for (std::string line; std::getline(esis, line);) {
        if (line.empty())
            continue;
        if (line[0] == '(' || line[0] == ')')
            r.tree.push_back(line);
        else if (line[0] == '-')
            addData(r.tree, line.substr(1));
    }
    dropBlankData(r.tree);
    std::ifstream reports(err);
    for (std::string line; std::getline(reports, line);) {
        // onsgmls:FILE:LINE:COLUMN:E: text
        size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
        size_t c = b == std::string::npos ? b : line.find(':', b + 1);
        if (c == std::string::npos)
            continue;
        int number = atoi(line.substr(b + 1, c - b - 1).c_str());
        if (number >= 1 && number <= dtdLines + 1)
            *dtdFault = true;
        if (r.why.empty())
            r.why = line;
    }
    r.valid = status == 0;
    if (status < 0)
        r.why = "onsgmls did not run";
    return r;
}

inline std::string joined(const std::vector<std::string>& tree)
{
    std::string s;
    for (const std::string& t : tree)
        s += t + " ";
    return s;
}

// One case: the document written to `path`; an empty result when both agree (or the DTD is at
// fault for the reference), else what differs.
inline std::string compare(const uint8_t* data, size_t size, const std::string& path,
                           std::string* documentOut = nullptr)
{
    Draw draw(data, size);
    Generator g(draw);
    std::string dtd = g.dtd();
    int dtdLines = 1;
    for (char c : dtd)
        dtdLines += c == '\n';
    std::string document = "<!DOCTYPE a [\n" + dtd + "]>\n" + g.instance() + "\n";
    if (documentOut)
        *documentOut = document;
    std::ofstream(path, std::ios::binary) << document;
    bool dtdFault = false;
    Reading theirs = reference(path, dtdLines, &dtdFault);
    if (dtdFault || theirs.why == "onsgmls did not run")
        return "";
    Reading mine = ours(path);
    if (mine.valid != theirs.valid)
        return std::string(theirs.valid ? "valid" : "invalid") + " for onsgmls (" + theirs.why +
               "), " + (mine.valid ? "valid" : "invalid") + " for us (" + mine.why + ")";
    if (theirs.valid && mine.tree != theirs.tree)
        return "trees differ:\n  onsgmls " + joined(theirs.tree) + "\n  ours    " +
               joined(mine.tree);
    return "";
}

} // namespace omitdiff

#endif
