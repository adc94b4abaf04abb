// Test and benchmark helpers for real documents: a reader that finds the document type's DTD
// and the entities through the system's SGML catalogues.
#pragma once
#include <ctype.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include "engine/sgml/tok.h"
#include "support/Spawn.h"
#include "tools/bookc/SgmlCatalog.h"

// Reads a document to its end, opening its DTD when the prolog ends; calls `seen` with every
// token.
template <typename F>
bool readDocument(_Tok* tok, const SgmlCatalog& catalog, const std::string& path, F seen)
{
    TOKsetEntityResolver(tok, SgmlCatalog::resolve, (void*)&catalog);
    if (!TOKopenDocument(tok, path.c_str()))
        return false;
    static char keyword[32768], text[32768], attrs[32768];
    std::string name, publicId, systemId;
    int offset, type;
    while ((type = TOKnext(tok, keyword, text, attrs, &offset)) != TOKEN_EOD) {
        if (type == TOKEN_DOCTYPE) {
            name = text;
            std::string a = attrs;
            size_t p = a.find("PUBLICID='"), s = a.find("SYSTEMID='");
            if (p != std::string::npos)
                publicId = a.substr(p + 10, a.find('\'', p + 10) - p - 10);
            if (s != std::string::npos)
                systemId = a.substr(s + 10, a.find('\'', s + 10) - s - 10);
        }
        if (type == TOKEN_PROLOG_END && !name.empty()) {
            std::string dtd = publicId.empty() ? "" : catalog.findPublic(publicId);
            if (dtd.empty())
                dtd = systemId;
            if (dtd.empty())
                dtd = catalog.findDoctype(name);
            name.clear();
            if (!dtd.empty() && TOK_ENTdefine(tok, "#DTD", nullptr, nullptr, dtd.c_str(), 37, 'S'))
                TOK_ENTopen(tok, "#DTD", 'S', nullptr, 1);
        }
        seen(type, text);
    }
    TOKcloseDocument(tok);
    return true;
}

// The reports of the declarations that the tokenizer refuses in a DTD's text: SHORTREF
// declarations and USEMAP declarations of a map other than #EMPTY. Of the refusals of one
// keyword, whatever comes between, the first three are reported and then, at the end, one line
// with the count of the rest.
inline int refusedDeclarations(const std::string& dtd)
{
    std::map<std::string, int> made;
    auto word = [&](size_t& p) {
        while (p < dtd.size() && isspace((unsigned char)dtd[p]))
            p++;
        std::string w;
        while (p < dtd.size() && (isalnum((unsigned char)dtd[p]) || dtd[p] == '#'))
            w += (char)toupper((unsigned char)dtd[p++]);
        return w;
    };
    for (size_t p = dtd.find("<!"); p != std::string::npos; p = dtd.find("<!", p)) {
        p += 2;
        if (dtd.compare(p, 2, "--") == 0) {
            p = dtd.find("--", p + 2);
            if (p == std::string::npos)
                break;
            p = dtd.find("--", p + 2) == std::string::npos ? dtd.size() : p + 2;
            continue;
        }
        std::string keyword = word(p);
        if (keyword == "SHORTREF" || (keyword == "USEMAP" && word(p) != "#EMPTY"))
            made[keyword]++;
    }
    int refused = 0;
    for (const auto& kind : made)
        refused += std::min(kind.second, 3) + (kind.second > 3);
    return refused;
}
