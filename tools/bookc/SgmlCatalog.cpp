/*
 * Reads SGML catalogues into two maps, from public identifiers and from upper-case document types
 * to file paths, and answers lookups from them. Loading splits a file into words, follows the
 * catalogues it names and records the entries; the finders fold their key before looking it up.
 * The static resolvers get the catalogue as an untyped pointer and copy a found path into the
 * caller's buffer. Lookups see only what was loaded before them.
 */
#include "tools/bookc/SgmlCatalog.h"
#include <ctype.h>
#include <string.h>
#include <vector>

#include "platform/ostrel/readdoor.h"

namespace {

// A catalogue is read whole; one entry a line keeps a real one small.
const size_t CATALOG_FILE_BOUND = 16u << 20;

// Runs of white space become one space and those at either end vanish, so "  a   b " gives "a b".
// Quoted catalogue words and sought identifiers both pass through here, so line breaks inside them
// do not matter.
std::string normalised(const std::string& s)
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
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Words and quoted strings, without "--" comments.
std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0, n = text.size();
    while (i < n) {
        if (isspace((unsigned char)text[i])) {
            i++;
        } else if (text.compare(i, 2, "--") == 0) {
            // Without a closing "--" the comment takes the rest of the text.
            size_t end = text.find("--", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (text[i] == '"' || text[i] == '\'') {
            size_t end = text.find(text[i], i + 1);
            // An unclosed quote runs to the end; i then becomes n + 1, which still ends the loop.
            if (end == std::string::npos)
                end = n;
            out.push_back(normalised(text.substr(i + 1, end - i - 1)));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < n && !isspace((unsigned char)text[end]))
                end++;
            out.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

std::string absolute(const std::string& dir, const std::string& file)
{
    return !file.empty() && file[0] == '/' ? file : dir + file;
}
} // namespace

bool SgmlCatalog::load(const std::string& path, std::string* why, int depth)
{
    std::string text;
    // The depth bound also ends the descent when catalogues name each other in a circle.
    if (depth > 8 || !RDreadWhole(path.c_str(), CATALOG_FILE_BOUND, text, why))
        return false;
    if (depth == 0)
        given_.push_back(path);
    else
        named_++;
    std::vector<std::string> words = tokens(text);
    // "/etc/sgml/catalog" gives "/etc/sgml/"; a path without a slash gives "", since npos + 1 is
    // 0.
    std::string dir = path.substr(0, path.rfind('/') + 1);
    for (size_t i = 0; i + 1 < words.size(); i++) {
        if (words[i] == "CATALOG") {
            // Loaded on the spot, so its entries win over those further down here, as emplace
            // keeps an existing key. Its failure does not fail this catalogue.
            load(absolute(dir, words[++i]), nullptr, depth + 1);
        } else if (words[i] == "DOCTYPE" && i + 2 < words.size()) {
            std::string name = words[i + 1];
            for (char& ch : name)
                ch = (char)toupper((unsigned char)ch);
            doctypes_.emplace(name, absolute(dir, words[i + 2]));
            i += 2;
        } else if (words[i] == "PUBLIC" && i + 2 < words.size()) {
            publicIds_.emplace(words[i + 1], absolute(dir, words[i + 2]));
            i += 2;
        }
    }
    return true;
}

std::string SgmlCatalog::findPublic(const std::string& publicId) const
{
    auto it = publicIds_.find(normalised(publicId));
    return it == publicIds_.end() ? std::string() : it->second;
}

int SgmlCatalog::resolve(void* catalog, const char*, const char* publicId, char* path, int size)
{
    std::string file = publicId ? ((SgmlCatalog*)catalog)->findPublic(publicId) : std::string();
    // The terminator needs a byte too: 10 characters fit a size of 11, not 10.
    if (file.empty() || (int)file.size() >= size)
        return 0;
    memcpy(path, file.c_str(), file.size() + 1);
    return 1;
}

std::string SgmlCatalog::findDoctype(const std::string& doctype) const
{
    std::string name = doctype;
    for (char& ch : name)
        ch = (char)toupper((unsigned char)ch);
    auto it = doctypes_.find(name);
    return it == doctypes_.end() ? std::string() : it->second;
}

int SgmlCatalog::resolveDoctype(void* catalog, const char* doctype, char* path, int size)
{
    std::string file = ((SgmlCatalog*)catalog)->findDoctype(doctype ? doctype : "");
    if (file.empty() || (int)file.size() >= size)
        return 0;
    memcpy(path, file.c_str(), file.size() + 1);
    return 1;
}

std::string SgmlCatalog::searched() const
{
    std::string list;
    for (const std::string& path : given_)
        list += (list.empty() ? "" : ", ") + path;
    if (list.empty())
        return "no catalogue";
    // A catalogue reached twice counts twice in named_.
    return list + (named_ ? " and the " + std::to_string(named_) + " catalogues named there" : "");
}
