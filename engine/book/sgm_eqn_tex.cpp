// Equation markup written as TeX: elements become macros of the data directory's jqr.tex and
// the markup's own input file, scripts are gathered with their base, SDATA entities give their
// TeX text. Document text goes in as it stands; jqrtex fences what TeX may do with it.
#include <ctype.h>
#include <string.h>
#include <strings.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/path.h"
#include "engine/base/utlattr.h"
#include "engine/book/sgm_eqn.h"

namespace {

// Turns the tree of one equation element into TeX source on an open stream. The options string
// picks a row of the markup table, and _SGMLeqnClass uses that row to sort element names into
// formula, script, tensor or other. The Writer then walks the tree depth first, writing macros for
// elements and bare characters for data. Nodes are handed their neighbours because a script group
// spans siblings: the node before the first script opens the group, and the last script of the run
// closes it.
enum { ATTR_MAX = 256 };

struct Markup {
    const char* options;
    SgmlEqnKind kind;
    const char* formulas[3];
    const char* scripts[2];
    const char* tensor;
};

// A null entry is a name the markup lacks. It matches nothing in same(), so a row may leave gaps.
const Markup markups[] = {
    {"iso", SGML_EQN_ISO, {"F", "DF", "DFG"}, {"SUP", "SUB"}, "TENSOR"},
    {"iso12083", SGML_EQN_ISO12083, {"FORMULA", "DFORMULA", "DFORMGRP"}, {"SUP", "INF"}, nullptr},
    {"arbor", SGML_EQN_ARBOR, {"F", "FD", nullptr}, {"SUP", "INF"}, nullptr},
};

bool same(const char* a, const std::string& b)
{
    return a && strcasecmp(a, b.c_str()) == 0;
}

struct Writer {
    FILE* out;
    SgmlEqnKind kind;
    void node(const SgmlNode& n, const SgmlNode* previous, const SgmlNode* next);
    void children(const SgmlNode& n);
    void elementMacro(const SgmlNode& n);
    void sdataMacro(const SgmlNode& n);
    void tensorMacro(const SgmlNode& n);
    bool isScript(const SgmlNode* n) const
    {
        return n && !n->isData && _SGMLeqnClass(kind, n->shortName) == SGML_EQN_SCRIPT;
    }
};

// The first child gets a null previous and the last a null next, which is how node() knows that a
// script has no base or that a run of scripts has ended.
void Writer::children(const SgmlNode& n)
{
    for (size_t i = 0; i < n.children.size(); i++)
        node(*n.children[i], i ? n.children[i - 1].get() : nullptr,
             i + 1 < n.children.size() ? n.children[i + 1].get() : nullptr);
}

// A SUP without attributes that holds 2 becomes \SUP/{2}. Attribute values are lower-cased,
// attribute names are written as they come.
void Writer::elementMacro(const SgmlNode& n)
{
    fprintf(out, "\\%s", n.shortName.c_str());
    char name[ATTR_MAX], value[ATTR_MAX];
    for (int i = 1; UTILgetAttrN(n.attrs.c_str(), i, name, value, sizeof value, nullptr); i++) {
        for (char* p = value; *p; p++)
            *p = (char)tolower((unsigned char)*p);
        fprintf(out, "\\%s={%s} ", name, value);
    }
    fputs("/{", out);
    children(n);
    fputs("}", out);
}

void Writer::sdataMacro(const SgmlNode& n)
{
    char tex[ATTR_MAX], name[ATTR_MAX] = "";
    if (UTILgetAttr(n.attrs.c_str(), "TeX", tex, sizeof tex, nullptr)) {
        fprintf(out, "\\SDATA{%s}", tex);
        return;
    }
    UTILgetAttr(n.attrs.c_str(), "name", name, sizeof name, nullptr);
    // An entity without TeX text is reported by name, and \relax takes its place so the rest of
    // the equation is still written.
    ERRraise(nullptr, SGM_ERR_SDATA_NO_TEX, name);
    fputs("\\relax ", out);
}

void Writer::tensorMacro(const SgmlNode& n)
{
    fprintf(out, "\\%sbegin", n.shortName.c_str());
    char name[ATTR_MAX], value[ATTR_MAX], suffix[ATTR_MAX];
    for (int i = 1; UTILgetAttrN(n.attrs.c_str(), i, name, value, sizeof value, nullptr); i++)
        if (strcmp(name, "SUFFIX") != 0)
            fprintf(out, "\\%s=%s ", name, value);
    fputs("~{", out);
    children(n);
    fputs("}", out);
    // SUFFIX is held back from the attribute loop because it follows the content, one \SUFFIX
    // macro for each word: "i  jk" gives \SUFFIX{i}\SUFFIX{jk}, and a blank value gives a single
    // \SUFFIX{}.
    if (UTILgetAttr(n.attrs.c_str(), "SUFFIX", suffix, sizeof suffix, nullptr)) {
        std::string words = suffix;
        size_t at = words.find_first_not_of(' ');
        if (at == std::string::npos)
            fputs("\\SUFFIX{}", out);
        while (at != std::string::npos) {
            // For the last word end is npos; substr then takes the rest of the string and the next
            // search returns npos, which ends the loop.
            size_t end = words.find(' ', at);
            fprintf(out, "\\SUFFIX{%s}", words.substr(at, end - at).c_str());
            at = words.find_first_not_of(' ', end);
        }
    }
    fprintf(out, "\\%send ", n.shortName.c_str());
}

// In iso markup the text x followed by a SUP holding 2 comes out as
// \JQRsubscripts{\SCRIPT{x}\SUP/{2}}. The text node writes up to the brace after x, and the SUP
// node writes the rest.
void Writer::node(const SgmlNode& n, const SgmlNode* previous, const SgmlNode* next)
{
    SgmlEqnClass cls = n.isData ? SGML_EQN_OTHER : _SGMLeqnClass(kind, n.shortName);
    bool scriptFollows = isScript(next);
    if (scriptFollows && cls != SGML_EQN_SCRIPT && n.text.empty())
        fputs("\\JQRsubscripts{\\SCRIPT{", out);
    if (!n.isData) {
        switch (cls) {
        case SGML_EQN_FORMULA:
            fputs("%\n", out);
            elementMacro(n);
            break;
        case SGML_EQN_SCRIPT:
            // A script that comes first has no node to open its group, so it opens one itself with
            // an empty base.
            if (!previous)
                fputs("\\JQRsubscripts{\\SCRIPT{}", out);
            elementMacro(n);
            if (!scriptFollows)
                fputs("}", out);
            break;
        case SGML_EQN_SDATA:
            sdataMacro(n);
            break;
        case SGML_EQN_TENSOR:
            tensorMacro(n);
            break;
        default:
            fputs("%\n\t", out);
            elementMacro(n);
            break;
        }
    } else if (!n.text.empty()) {
        // Before a script, the arbor text "ab" gives a\JQRsubscripts{\SCRIPT{b, while in the other
        // markups the whole "ab" becomes the base.
        if (!scriptFollows) {
            fputs(n.text.c_str(), out);
        } else if (kind == SGML_EQN_ARBOR) {
            // In arbor markup the script's base is the last character before it.
            fwrite(n.text.data(), 1, n.text.size() - 1, out);
            fputs("\\JQRsubscripts{\\SCRIPT{", out);
            fputc(n.text.back(), out);
        } else {
            fputs("\\JQRsubscripts{\\SCRIPT{", out);
            fputs(n.text.c_str(), out);
        }
    }
    // This ends the base only. The brace of \JQRsubscripts stays open for the scripts and is
    // closed by the last of them.
    if (scriptFollows && cls != SGML_EQN_SCRIPT)
        fputs("}", out);
}

} // namespace

// The match is exact, case included, and null or unlisted options give SGML_EQN_NONE.
SgmlEqnKind _SGMLeqnKind(const char* options)
{
    for (const Markup& m : markups)
        if (options && strcmp(options, m.options) == 0)
            return m.kind;
    return SGML_EQN_NONE;
}

// #SDATA is tested before the table, so it is recognised even for SGML_EQN_NONE, where no row
// applies and other names come out as SGML_EQN_OTHER.
SgmlEqnClass _SGMLeqnClass(SgmlEqnKind kind, const std::string& shortName)
{
    if (shortName == "#SDATA")
        return SGML_EQN_SDATA;
    for (const Markup& m : markups) {
        if (m.kind != kind)
            continue;
        for (const char* f : m.formulas)
            if (same(f, shortName))
                return SGML_EQN_FORMULA;
        for (const char* s : m.scripts)
            if (same(s, shortName))
                return SGML_EQN_SCRIPT;
        if (same(m.tensor, shortName))
            return SGML_EQN_TENSOR;
    }
    return SGML_EQN_OTHER;
}

void _SGMLeqnConvertToTeX(FILE* out, const SgmlTree* tree, const char* options, const char* dataDir)
{
    Writer writer {out, _SGMLeqnKind(options)};
    char path[PATH_BUFSIZE];
    fputs("\\nonstopmode\n", out);
    if (writer.kind != SGML_EQN_NONE && PATHsprintf(path, 41, dataDir, "jqr"))
        fprintf(out, "\\input %s\n", path);
    // The input file named by the options is read after jqr, and also when the options match no
    // row of the table.
    if (options && *options && PATHsprintf(path, 41, dataDir, options))
        fprintf(out, "\\input %s\n%%\n", path);
    fputs("\\JQRbegin%\n", out);
    writer.node(tree->top, nullptr, nullptr);
    fputs("%\n\\JQRend%\n%\n\\end\n", out);
}
