// Test helper: public identifiers resolved through the system's SGML Open catalogues, as the
// reference parser resolves them, so that both read the same files.
#pragma once
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

class SgmlCatalog {
 public:
  // Loads a catalogue and every catalogue it names; the first entry of an identifier wins.
  void load(const std::string& path, int depth = 0) {
    std::ifstream in(path);
    if (!in || depth > 8) return;
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> words = tokens(all.str());
    std::string dir = path.substr(0, path.rfind('/') + 1);
    for (size_t i = 0; i + 1 < words.size(); i++) {
      if (words[i] == "CATALOG") {
        load(absolute(dir, words[++i]), depth + 1);
      } else if (words[i] == "DOCTYPE" && i + 2 < words.size()) {
        std::string name = upper(words[i + 1]);
        if (!doctypes_.count(name)) doctypes_[name] = absolute(dir, words[i + 2]);
        i += 2;
      } else if (words[i] == "PUBLIC" && i + 2 < words.size()) {
        std::string pub = words[i + 1];
        if (!publicIds_.count(pub)) publicIds_[pub] = absolute(dir, words[i + 2]);
        i += 2;
      }
    }
  }

  std::string find(const std::string& publicId) const {
    auto it = publicIds_.find(publicId);
    return it == publicIds_.end() ? std::string() : it->second;
  }

  // Every public identifier with its file.
  const std::map<std::string, std::string>& publicIds() const { return publicIds_; }

  // The DTD of a document type named without identifiers.
  std::string findDoctype(const std::string& name) const {
    auto it = doctypes_.find(upper(name));
    return it == doctypes_.end() ? std::string() : it->second;
  }

 private:
  static std::string upper(std::string s) {
    for (char& c : s) c = (char)toupper((unsigned char)c);
    return s;
  }

  static std::string absolute(const std::string& dir, const std::string& file) {
    return !file.empty() && file[0] == '/' ? file : dir + file;
  }

  // Words and quoted strings, without "--" comments; public identifiers are normalised to
  // single blanks.
  static std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0, n = text.size();
    while (i < n) {
      if (isspace((unsigned char)text[i])) {
        i++;
      } else if (text.compare(i, 2, "--") == 0) {
        size_t end = text.find("--", i + 2);
        i = end == std::string::npos ? n : end + 2;
      } else if (text[i] == '"' || text[i] == '\'') {
        size_t end = text.find(text[i], i + 1);
        if (end == std::string::npos) end = n;
        out.push_back(normalised(text.substr(i + 1, end - i - 1)));
        i = end + 1;
      } else {
        size_t end = i;
        while (end < n && !isspace((unsigned char)text[end])) end++;
        out.push_back(text.substr(i, end - i));
        i = end;
      }
    }
    return out;
  }

  static std::string normalised(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (isspace((unsigned char)c)) {
        if (!out.empty() && out.back() != ' ') out += ' ';
      } else {
        out += c;
      }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }

  std::map<std::string, std::string> publicIds_;
  std::map<std::string, std::string> doctypes_;
};
