// SGML Open catalogues (as /etc/sgml/catalog and the files it names): public identifiers and
// document types to files, so that a document finds its DTD and entity sets.
#pragma once
#include <map>
#include <string>
#include <vector>

class SgmlCatalog {
public:
    // Loads a catalogue and those it names (at most 8 deep); the first entry of a key wins.
    // False, with why naming the file and the reason, when the catalogue itself cannot be read.
    bool load(const std::string& path, std::string* why = nullptr, int depth = 0);
    std::string findPublic(const std::string& publicId) const;
    // The DTD of a document type named without identifiers.
    std::string findDoctype(const std::string& doctype) const;
    // Every public identifier with its file.
    const std::map<std::string, std::string>& publicIds() const { return publicIds_; }
    // The catalogues loaded, for a user told that an identifier is in none of them: those
    // given, and how many more they named.
    std::string searched() const;
    // The loader's resolver form.
    static int resolve(void* catalog, const char* systemId, const char* publicId, char* path,
                       int size);
    static int resolveDoctype(void* catalog, const char* doctype, char* path, int size);

private:
    std::map<std::string, std::string> publicIds_, doctypes_;
    std::vector<std::string> given_;
    int named_ = 0;
};
