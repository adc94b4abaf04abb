// Real SGML documents that Debian ships, compiled into books and read back: the element
// tree, the attributes and the text equal what the reference parser reports for them.
#include <unistd.h>
#include "engine/base/os.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "esis.h"
#include "book_fixture.h"

namespace {

std::string squeezed(const std::string& s) {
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

std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!isspace((unsigned char)c)) out += c;
  return out;
}

// "" when equal, else the place where the texts part, with some text around it.
std::string difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) i++;
  size_t from = i > 40 ? i - 40 : 0;
  return "at " + std::to_string(i) + ": ours '" + a.substr(from, 80) + "' reference '" +
         b.substr(from, 80) + "'";
}

// The tokenizer leaves entity references in attribute value literals as they stand
// (linuxdoc's URL name="&urlnam", url="...&tilde;..."), where the reference parser puts the
// SDATA entity's text: both are left out of the values compared; the rest must be equal.
std::string withoutEntities(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); i++) {
    if (value.compare(i, 2, "\\|") == 0) {
      size_t end = value.find("\\|", i + 2);
      i = end == std::string::npos ? value.size() : end + 1;
    } else if (value[i] == '&' && i + 1 < value.size() && isalpha((unsigned char)value[i + 1])) {
      while (i + 1 < value.size() && (isalnum((unsigned char)value[i + 1]) || value[i + 1] == '.' || value[i + 1] == '-')) i++;
      if (i + 1 < value.size() && value[i + 1] == ';') i++;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::map<std::string, std::string> comparable(std::map<std::string, std::string> attrs) {
  for (auto& entry : attrs) entry.second = withoutEntities(entry.second);
  return attrs;
}

struct BookContent {
  std::vector<EsisElement> elements;
  std::string text;
};

class BookReal : public BookTest {
 protected:
  // A source the reference parser reads without error; linuxdoc documents are first written
  // out with every tag (their DTD's short references imply tags the tokenizer does not).
  std::string prepare(const std::string& path, bool normalise) {
    std::string plain = path;
    if (path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0) {
      plain = dir + "/plain.sgml";
      EXPECT_EQ(runProgramToFiles({"gzip", "-dc", path}, plain, dir + "/gzip.err"), 0);
    }
    if (!normalise) return plain;
    std::string out = dir + "/normal.sgml";
    EXPECT_EQ(runProgramToFiles({"osgmlnorm", "-d", plain}, out, dir + "/norm.err"), 0);
    return out;
  }

  Esis reference(const std::string& source) {
    std::string out = dir + "/esis.txt";
    EXPECT_EQ(runProgramToFiles({"onsgmls", source}, out, dir + "/esis.err"), 0)
        << readFile(dir + "/esis.err");
    return Esis::parse(readFile(out));
  }

  // The tagged elements below the book's root, walked with the engine, and their text.
  BookContent walk(_Et* et) {
    BookContent c;
    _EtGen* gen = ETnewSequence(et, 1, 2, 1, 1, 1);
    EtElement el;
    int state, depth = 0;
    while (ETnextSequence(gen, &el, &state)) {
      int kind = ETgetElementType(et, el);
      if (kind == ET_KIND_TAGGED) {
        if (state < 0) {
          depth--;
          continue;
        }
        EsisElement e{ETgetShortType(et, el), depth++, {}};
        const char* attrs = ETgetAttrs(et, el);
        char name[256], value[32768];
        for (int i = 1; attrs && UTILgetAttrN(attrs, i, name, value, sizeof value, nullptr); i++)
          e.attrs[name] = value;
        c.elements.push_back(e);
      } else if ((kind & ET_KIND_TEXT) && state > 0) {
        const char* text = ETgetText(et, el);
        c.text += text ? text : "";
      }
    }
    ETdestroySequence(gen);
    return c;
  }

  void expectSame(const std::string& path, bool normalise, std::vector<std::string> options) {
    SCOPED_TRACE(path);
    ASSERT_EQ(access(path.c_str(), R_OK), 0) << path << " (installed by scripts/setup)";
    std::string source = prepare(path, normalise);
    Esis esis = reference(source);
    ASSERT_EQ(compileFile("doc", source, options), 0) << readFile(lastErrors);
    _Et* et = open("doc");
    ASSERT_NE(et, nullptr);
    BookContent ours = walk(et);
    ASSERT_EQ(ours.elements.size(), esis.elements.size());
    for (size_t i = 0; i < ours.elements.size(); i++) {
      const EsisElement &a = ours.elements[i], &b = esis.elements[i];
      ASSERT_EQ(a.name, b.name) << "element " << i;
      ASSERT_EQ(a.depth, b.depth) << "element " << i << " " << a.name;
      EXPECT_EQ(comparable(a.attrs), comparable(b.attrs)) << "element " << i << " " << a.name;
    }
    EXPECT_EQ(difference(squeezed(ours.text), squeezed(esis.data)), "");
    char* all = ETdupAllText(et, 1, 1 << 26);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(difference(withoutBlanks(all), withoutBlanks(esis.data)), "");
    OSfree(all);
  }
};

TEST_F(BookReal, LinuxdocDocumentsReadBackAsTheReferenceParsesThem) {
  for (const char* path : {"/usr/share/doc/linuxdoc-tools/guide.sgml.gz",
                           "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz",
                           "/usr/share/doc/linuxdoc-tools/example/example-tr.sgml"})
    expectSame(path, true, {});
}

TEST_F(BookReal, CodedTextReadsBackTheSame) {
  expectSame("/usr/share/doc/linuxdoc-tools/guide.sgml.gz", true, {"-z"});
}

TEST_F(BookReal, DocBookDocumentsReadBackAsTheReferenceParsesThem) {
  for (const char* path : {"/usr/share/doc/man-db/examples/manpage.example.sgml",
                           "/usr/share/doc/docbook/examples/docbk45.sgml",
                           "/usr/share/doc/docbook/examples/docbk42.sgml"})
    expectSame(path, false, {});
}

}  // namespace
