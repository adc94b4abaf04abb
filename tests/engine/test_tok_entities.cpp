// Entity references (general, parameter, character), the entity stack and its input.
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include "support/ReadFile.h"
#include "support/SaveCases.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "tok_fixture.h"

namespace {

// Checks how entity references are replaced, described or refused, and where the text of external
// entities is found. Most tests hand a document to the tokenizer and compare the flat list of
// tokens and the numbers of the reports; those that need a real file, a save folder or an external
// subset open the document and pull the tokens themselves. Reports pile up in the fixture, so
// loops over several cases clear them before each one. Options, folders and expansion settings are
// set after make() and before the first token is read.
class TokEntities : public TokTest {
protected:
    // Gives a start tag as "(A", an end tag as ")A" and other tokens as "type:text". The reports
    // are not cleared here; a caller that compares them over several documents does so itself.
    std::vector<std::string> run(const std::string& document)
    {
        make();
        TOKsetOption(tok, 1, 0);
        return brief(tokens(document), false);
    }
};

TEST_F(TokEntities, ReferencesAreReplacedOrReported)
{
    // Replacement text joins the text around it: "x &e; y" with "in <b>bold</b>" gives "x in ",
    // the B element, then "y". Expanded SDATA and PI entities are instead set off by tokens before
    // and after, 31 and 32 or 25 and 26, so their text stays a token of its own.
    struct {
        const char* name;
        std::string document;
        std::vector<std::string> expected;
    } cases[] = {
        {"internal text entity",
         "<!DOCTYPE a [<!ENTITY e \"in <b>bold</b>\">]><a>x &e; y</a>",
         {"22:a", "12:e", "24:", "23:", "23:", "(A", "4:x in ", "(B", "4:bold", ")B", "4:y", ")A"}},
        {"parameter entity in the subset",
         "<!DOCTYPE a [<!ENTITY % p \"<!ENTITY g 'got'>\">%p;]><a>&g;</a>",
         {"22:a", "11:p", "12:g", "24:", "23:", "23:", "(A", "4:got", ")A"}},
        {"STARTTAG entity",
         "<!DOCTYPE a [<!ENTITY s STARTTAG \"b\">]><a>&s;x</b></a>",
         {"22:a", "12:s", "24:", "23:", "23:", "(A", "(B", "4:x", ")B", ")A"}},
        {"SDATA entity expanded",
         "<!DOCTYPE a [<!ENTITY d SDATA \"[ouml]\">]><a>x&d;y</a>",
         {"22:a", "12:d", "24:", "23:", "23:", "(A", "4:x", "31:d", "4:[ouml]", "32:", "4:y",
          ")A"}},
        {"PI entity expanded",
         "<!DOCTYPE a [<!ENTITY p PI \"do it\">]><a>&p;</a>",
         {"22:a", "12:p", "24:", "23:", "23:", "(A", "25:p", "4:do it", "26:", ")A"}},
        {"undefined entity reported once and dropped",
         "<a>x&u;y&u;z</a>",
         {"24:", "(A", "4:xyz", ")A"}},
        {"default entity",
         "<!DOCTYPE a [<!ENTITY #DEFAULT \"?\">]><a>&any;</a>",
         {"22:a", "12:#DEFAULT", "24:", "23:", "23:", "(A", "4:?", ")A"}},
        {"self reference refused, outer entity read on",
         "<!DOCTYPE a [<!ENTITY r \"x&r;y\">]><a>&r;</a>",
         {"22:a", "12:r", "24:", "23:", "23:", "(A", "4:xy", ")A"}},
        {"first definition kept",
         "<!DOCTYPE a [<!ENTITY e \"one\"><!ENTITY e \"two\">]><a>&e;</a>",
         {"22:a", "12:e", "12:e", "24:", "23:", "23:", "(A", "4:one", ")A"}},
    };
    for (const auto& c : cases) {
        reports.clear();
        EXPECT_EQ(run(c.document), c.expected) << c.name;
    }
}

TEST_F(TokEntities, ErrorsOfReferences)
{
    // An undefined name is reported at its first reference only: u is used twice and v once, which
    // makes two reports. The five character references of the last row likewise give just two, so
    // 300 and 400 do not each add one.
    struct {
        std::string document;
        std::vector<int> errors;
    } cases[] = {
        {"<a>x&u;y&u;z&v;</a>", {4514, 4514}},
        {"<!DOCTYPE a [<!ENTITY r \"x&r;y\">]><a>&r;</a>", {4516}},
        // TAB is a function of the reference concrete syntax; BOGUS names none.
        {"<a>&#300;&#TAB;&#RE;&#400;&#BOGUS;</a>", {2530, 4577}},
    };
    for (const auto& c : cases) {
        reports.clear();
        run(c.document);
        EXPECT_EQ(numbers(), c.errors) << c.document;
    }
}

// A parameter entity reference that cannot be opened (undefined, or naming the entity being
// declared) right before a literal's closing quote is reported and dropped; the quote still
// ends the literal and the rest of the document is read, as the reference parser does.
TEST_F(TokEntities, UnopenedParameterReferenceBeforeAClosingQuote)
{
    // In the third row a is declared despite its bad reference, so %a; inside b is fine and just
    // %b;, still being declared, adds the second report. In the last row the reference is dropped
    // when the literal of p is read, so reading %p; later does not report it again.
    struct {
        std::string subset;
        std::vector<int> errors;
    } cases[] = {
        {"<!ENTITY % a \"%nosuch;\">", {4514}},
        {"<!ENTITY % loop \"%loop;\">", {4514}},
        {"<!ENTITY % a 'x%nosuch;'><!ENTITY % b \"%a;%b;\">", {4514, 4514}},
        {"<!ENTITY % p \"<!ENTITY g '%nosuch;'>\">%p;", {4514}},
    };
    for (const auto& c : cases) {
        reports.clear();
        // The entity e is declared after the broken literal and used in the content: "xend" can
        // only come out if reading went on at the right place.
        std::vector<std::string> items =
            run("<!DOCTYPE a [" + c.subset + "<!ENTITY e \"end\">]><a>x&e;</a>");
        // Fatal, because the comparison below steps back three items from the end.
        ASSERT_GE(items.size(), 4u) << c.subset;
        // Just the tail is compared, since the number of declaration tokens before it differs from
        // row to row.
        EXPECT_EQ(std::vector<std::string>(items.end() - 3, items.end()),
                  (std::vector<std::string> {"(A", "4:xend", ")A"}))
            << c.subset;
        EXPECT_EQ(numbers(), c.errors) << c.subset;
    }
}

TEST_F(TokEntities, CharacterReferencesByName)
{
    make();
    TOKsetOption(tok, 1, 0);
    TOKsetOption(tok, 4, 0);
    TOKsetOption(tok, 5, 0);
    // A record end given by reference stands as the text's line end; a number beyond the
    // 8-bit character set is kept as written.
    std::vector<TokItem> items = tokens("<a>x&#RE;y&#SPACE;z&#300;w</a>");
    // The items are the prolog token, the start tag, the text and the end tag, so the text is item
    // 2.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2].text, "x\ny z&#300;w");
}

TEST_F(TokEntities, NdataReferenceWithoutExpansionIsDescribed)
{
    make();
    TOKsetOption(tok, 1, 0);
    // With this the reference comes as one TOKEN_ENTREF token that describes the entity. Without
    // it, as in NdataAndSubdocEntities, the content of the file is delivered between two tokens of
    // its own.
    TOKsetExpand(tok, 20, 0);
    std::vector<TokItem> items = tokens("<!DOCTYPE a [<!NOTATION gif SYSTEM \"viewer\">"
                                        "<!ENTITY pic SYSTEM 'pic.gif' NDATA gif>]><a>&pic;</a>");
    auto ref = std::find_if(items.begin(), items.end(),
                            [](const TokItem& t) { return t.type == TOKEN_ENTREF; });
    ASSERT_NE(ref, items.end());
    EXPECT_EQ(ref->text, "#NDATA");
    EXPECT_EQ(ref->attrs,
              " nd.ent='pic' nd.pub='' nd.sys='pic.gif' nn.not='GIF' nn.pub='viewer' nn.sys=''");
}

TEST_F(TokEntities, ExternalEntitiesAreReadFromFiles)
{
    write("part.sgml", "<b>from file</b>");
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    write("sub/deep.ent", "deep");
    // The identifier is relative and the file lies beside mid.ent, not beside the document. The
    // reference to deep is met only after mid.ent has been read to its end, so the folder of the
    // declaring file has to be kept with the entity.
    write("sub/mid.ent", "<!ENTITY deep SYSTEM \"deep.ent\">");
    std::vector<std::string> got = run("<!DOCTYPE a [<!ENTITY part SYSTEM \"" + dir +
                                       "/part.sgml\">"
                                       "<!ENTITY % mid SYSTEM \"" +
                                       dir + "/sub/mid.ent\">%mid;]><a>&part;&deep;</a>");
    // The text of part is parsed as markup and gives a B element, and the declaration inside
    // mid.ent shows up as 12:deep right after that of mid.
    EXPECT_EQ(got, (std::vector<std::string> {"22:a", "12:part", "11:mid", "12:deep",
                                              "24:", "23:", "23:", "(A", "(B", "4:from file", ")B",
                                              "4:deep", ")A"}));
    EXPECT_TRUE(reports.empty());
}

// A socket is found by the search but cannot be opened as a file, even by the superuser: said
// with its kind.
TEST_F(TokEntities, AFoundFileThatCannotBeReadFailsTheOpen)
{
    std::string socketPath = dir + "/socket.ent";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // Checked before the strcpy below, as sun_path is a short fixed array; the strict comparison
    // leaves room for the closing null. A very long temporary path fails the test here.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    strcpy(address.sun_path, socketPath.c_str());
    // Binding is what creates the socket in the file system. Its name stays there after the
    // descriptor is closed.
    ASSERT_EQ(bind(fd, (sockaddr*)&address, sizeof address), 0);
    std::vector<std::string> got =
        run("<!DOCTYPE a [<!ENTITY l SYSTEM \"" + socketPath + "\">]><a>x&l;y</a>");
    close(fd);
    EXPECT_EQ(got.back(), ")A");
    // The reference is dropped and the text on both sides of it becomes one token.
    EXPECT_NE(std::find(got.begin(), got.end(), "4:xy"), got.end());
    EXPECT_EQ(numbers(), std::vector<int> {TOK_ERR_ENTITY_FILE_UNREADABLE});
}

TEST_F(TokEntities, ControlZAndNulBytesInFiles)
{
    make();
    TOKsetOption(tok, 1, 0);
    // The null is added as a char, since a string literal converted to std::string would end at
    // it.
    std::string doc = std::string("<a>x") + '\0' + "y</a>\x1a\r\n";
    std::vector<TokItem> items = tokens(doc);
    // The null byte comes out as a space, and the control Z with the line end after it gives no
    // token. Both together leave a single report.
    EXPECT_EQ(brief(items, false), (std::vector<std::string> {"24:", "(A", "4:x y", ")A"}));
    EXPECT_EQ(numbers(), std::vector<int> {4592});
}

TEST_F(TokEntities, TheReaderOpensTheExternalSubsetAtTheEndOfTheProlog)
{
    std::string dtd = write("list.dtd", "<!ELEMENT list - - (item+)><!ELEMENT item - O (#PCDATA)>"
                                        "<!ENTITY who \"world\">");
    make();
    TOKsetOption(tok, 1, 0);
    std::string path =
        write("doc.sgml", "<!DOCTYPE list SYSTEM \"list.dtd\"><list><item>&who;</list>");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    char keyword[256], text[512], attrs[1024];
    int offset;
    std::vector<std::string> seen;
    // The end token is not recorded, as the loop condition leaves before the body runs.
    for (int type; (type = TOKnext(tok, keyword, text, attrs, &offset)) != TOKEN_EOD;) {
        seen.push_back(std::to_string(type) + ":" + text);
        if (type == TOKEN_PROLOG_END) {
            ASSERT_TRUE(TOK_ENTdefine(tok, "#DTD", nullptr, nullptr, dtd.c_str(), 37, 'S'));
            ASSERT_TRUE(TOK_ENTopen(tok, "#DTD", 'S', nullptr, 1));
            // The document and the DTD opened on top of it.
            EXPECT_EQ(TOK_ENTinqDepth(tok), 2);
        }
    }
    // The declarations of the DTD come after the prolog tokens and before LIST, so "who" is known
    // when the content refers to it. The end tag of ITEM is not in the document and is supplied
    // when LIST ends.
    EXPECT_EQ(seen,
              (std::vector<std::string> {"22:list", "23:", "24:", "13:list", "13:item", "12:who",
                                         "1:LIST", "1:ITEM", "4:world", "2:ITEM", "2:LIST"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(TokEntities, SaveDirectoryGetsCopiesWithoutEnginePIs)
{
    std::string save = dir + "/save";
    ASSERT_EQ(mkdir(save.c_str(), 0755), 0);
    make();
    // A folder that does not exist is refused and leaves the setting free, so the next call can
    // still succeed.
    EXPECT_EQ(TOKsetSaveDir(tok, (dir + "/missing").c_str(), "first"), 0);
    ASSERT_TRUE(TOKsetSaveDir(tok, save.c_str(), "first"));
    // Once a folder is set a second call is refused, even with the same folder.
    EXPECT_EQ(TOKsetSaveDir(tok, save.c_str(), "first"), 0);
    EXPECT_EQ(numbers(), (std::vector<int> {6536, 6534}));
    std::string path = write("doc.sgml", "<?JQR:old><a>x</a>\n");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    char keyword[256], text[512], attrs[1024];
    int offset;
    for (int type; (type = TOKnext(tok, keyword, text, attrs, &offset)) != TOKEN_EOD;) {
        if (type != TOKEN_START)
            continue;
        EXPECT_EQ(TOKwritePI(tok, "rev=1"), 1);
        // A ">" would close the processing instruction early, so the text is refused and nothing
        // of it reaches the copy.
        EXPECT_EQ(TOKwritePI(tok, "a>b"), 0);
    }
    TOKcloseDocument(tok);
    // The reports were not cleared, so the two from setting the folder stand before the one for
    // the refused text.
    EXPECT_EQ(numbers(), (std::vector<int> {6536, 6534, 4584}));
    std::ifstream in(save + "/doc.sgml");
    std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The JQR instruction already in the document is left out, the text given with the save folder
    // stands first, and the one written at the start tag follows directly after that tag.
    EXPECT_EQ(copy, "<?JQR:first><a><?@><?JQR:rev=1>x</a>\n");
}

// The save folder is checked writable without making a file by a name someone else could have
// planted a link at first: another user's link in a shared folder leaves its target whole.
TEST_F(TokEntities, CheckingTheSaveFolderFollowsNoPlantedLink)
{
    std::string shared = dir + "/shared", victim = dir + "/victim";
    // Lets another user pass through the test's folder to reach the shared one, but not write in
    // it; the last check relies on that too.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    // Set by chmod because the mode given to mkdir is cut by the umask. Anyone may then create
    // names here, while the sticky bit keeps users from removing each other's, as in /tmp.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    write("victim", "the victim's text\n");
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    // Made as another user, since the case is a link that the one who saves does not own.
    for (const char* name : {"TOK_temp", "TOK_temp.sgml"})
        ASSERT_EQ(
            runUnprivileged([&] { return symlink(victim.c_str(), (shared + "/" + name).c_str()); }),
            0);
    make();
    EXPECT_TRUE(TOKsetSaveDir(tok, shared.c_str(), "first"));
    EXPECT_EQ(readFile(victim), "the victim's text\n");
    // lstat looks at the link itself, where stat would follow it to the victim. The planted link
    // must still be there, not replaced by a file.
    struct stat st;
    EXPECT_TRUE(lstat((shared + "/TOK_temp").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    // A folder the user may not write is still told, with the reason.
    ASSERT_EQ(runUnprivileged([&] {
                  make();
                  reports.clear();
                  return TOKsetSaveDir(tok, dir.c_str(), "first") == 0 &&
                                 numbers() == std::vector<int> {TOK_ERR_SAVE_DIRECTORY_NOT_WRITABLE}
                             ? 0
                             : 1;
              }),
              0);
}

// A copy in the save folder is the user's file: saved through the save door.
TEST_F(TokEntities, ACopyIsSavedThroughTheSaveDoor)
{
    TempDir source;
    // The copies run as a user who is not root too: the document stays readable to them.
    ASSERT_EQ(chmod(source.path().c_str(), 0755), 0);
    // The document lies in a folder of its own, so the cases that change the save folder do not
    // touch it.
    std::string document = source.write("doc.sgml", "<a>x</a>\n");
    ASSERT_EQ(chmod(document.c_str(), 0644), 0);
    SaveTarget copy;
    // The copy takes the file name of the document, so the target checked has to bear the same
    // name.
    copy.leaf = "doc.sgml";
    expectSaveCases(
        [&](const std::string& name) {
            // Made anew for each case, because a save folder can be set only once.
            make();
            reports.clear();
            // The cases name the file to be saved, but the tokenizer takes a folder: the path is
            // cut at its last slash, and the leaf comes from the document.
            std::string folder = name.substr(0, name.rfind('/'));
            if (!TOKsetSaveDir(tok, folder.c_str(), "first") ||
                !TOKopenDocument(tok, document.c_str()))
                return false;
            char keyword[256], text[512], attrs[1024];
            int offset;
            // The tokens are of no interest; the document is read to its end so that the copy
            // holds all of it.
            while (TOKnext(tok, keyword, text, attrs, &offset) != TOKEN_EOD) { }
            TOKcloseDocument(tok);
            std::vector<int> said = numbers();
            // Opening the document can succeed although the copy could not be made, so failure is
            // looked for among the reports, after the close. Other reports do not count as a
            // failed save.
            return std::find(said.begin(), said.end(), TOK_ERR_COPY_NOT_CREATED) == said.end();
        },
        copy);
}

TEST_F(TokEntities, ReferencesInAttributeValuesStayAsWritten)
{
    make();
    TOKsetOption(tok, 1, 0);
    std::vector<TokItem> items =
        tokens("<!DOCTYPE a [<!ENTITY e \"x\">]><a href=\"&e;&#60;\">y</a>");
    auto start = std::find_if(items.begin(), items.end(),
                              [](const TokItem& t) { return t.type == TOKEN_START; });
    ASSERT_NE(start, items.end());
    // The entity e is defined and would be "x" in content, but in an attribute value neither it
    // nor the character reference is replaced. The quotes are kept too; only the name is put in
    // capitals.
    EXPECT_EQ(start->attrs, "HREF=\"&e;&#60;\"");
}

} // namespace

namespace {

class TokDataEntities : public TokTest { };

TEST_F(TokDataEntities, NdataAndSubdocEntities)
{
    std::string data = write("pic.dat", "GIF89a");
    make();
    TOKsetOption(tok, 1, 0);
    std::vector<TokItem> items =
        tokens("<!DOCTYPE a [<!NOTATION gif PUBLIC '-//G//NOTATION GIF//EN'>"
               "<!ENTITY pic SYSTEM '" +
               data +
               "' NDATA gif [ width=3 ]>"
               "<!ENTITY sub SYSTEM 'sub.sgml' SUBDOC>"
               "<!ELEMENT a - - (#PCDATA|fig)*><!ELEMENT fig - O EMPTY>"
               "<!ATTLIST fig src ENTITY #REQUIRED>]><a>x&pic;y&sub;<fig src=pic></a>");
    std::vector<std::string> got;
    // Element, attribute list and general entity declarations are left out; the notation's token
    // stays in the list.
    for (const auto& t : items)
        if (t.type != TOKEN_ELEMENT && t.type != TOKEN_ATTLIST && t.type != TOKEN_GENTITY)
            got.push_back(std::to_string(t.type) + ":" + t.text + "|" + t.attrs);
    // The data of pic stands between tokens 29 and 30, the first of which names the notation. The
    // subdocument is only described, not opened, and its file does not exist here. For the ENTITY
    // attribute of FIG the value is followed by the description of the entity and its notation.
    EXPECT_EQ(got, (std::vector<std::string> {"22:a|DOCTYPE='a' PUBLICID='' SYSTEMID=''", "15:gif|",
                                              "24:|", "23:|", "23:|", "1:A|", "4:x|", "29:pic|GIF",
                                              "4:GIF89a|", "30:|", "4:y|",
                                              "5:#SUBDOC| sd.ent='sub' sd.pub='' sd.sys='sub.sgml'",
                                              "3:FIG|SRC=pic nd.ent='pic' nd.pub='' nd.sys='" +
                                                  data + "' nn.not='GIF' nn.pub='' nn.sys=''",
                                              "2:A|"}));
    // The absent sub.sgml must give no report either.
    EXPECT_EQ(numbers(), std::vector<int> {});
}

} // namespace

namespace {

class TokEntityFiles : public TokTest { };

// Relative system identifiers: beside the declaring file, then as they stand, in the home
// folder, in the book's folder, and in the entity folders of the collection and of the data
// directory.
TEST_F(TokEntityFiles, SearchOrderOfTheEntityFolders)
{
    // Parents stand before their children, as mkdir makes one level at a time.
    for (const char* d :
         {"/data", "/data/ents", "/coll", "/coll/ents", "/coll/books", "/coll/books/bk", "/docs"})
        ASSERT_EQ(mkdir((dir + d).c_str(), 0755), 0);
    // Each text names its folder, so the data shows which file was taken. Three names exist twice
    // to settle the order: b is taken from the collection before the data directory, c from the
    // book before the collection, d from beside the document before the book.
    write("data/ents/a.ent", "data-a");
    write("data/ents/b.ent", "data-b");
    write("coll/ents/b.ent", "coll-b");
    write("coll/ents/c.ent", "coll-c");
    write("coll/books/bk/c.ent", "book-c");
    write("coll/books/bk/d.ent", "book-d");
    write("docs/d.ent", "doc-d");
    make();
    TOKsetOption(tok, 1, 0);
    // The book is given by name; its folder is found under "books" in the collection.
    TOKsetPublicDir(tok, (dir + "/data").c_str(), (dir + "/coll").c_str(), "bk");
    std::string path =
        write("docs/doc.sgml", "<!DOCTYPE x [<!ENTITY a SYSTEM 'a.ent'><!ENTITY b SYSTEM 'b.ent'>"
                               "<!ENTITY c SYSTEM 'c.ent'><!ENTITY d SYSTEM 'd.ent'>"
                               "<!ENTITY e SYSTEM 'e.ent'>]><x>&a;,&b;,&c;,&d;,&e;</x>");
    ASSERT_TRUE(TOKopenDocument(tok, path.c_str()));
    std::vector<TokItem> items = readAll();
    auto data = std::find_if(items.begin(), items.end(),
                             [](const TokItem& t) { return t.type == TOKEN_DATA; });
    ASSERT_NE(data, items.end());
    // The missing e leaves nothing behind its comma, and reading goes on to the end of the
    // document.
    EXPECT_EQ(data->text, "data-a,coll-b,book-c,doc-d,");
    // The missing entity is reported, then every place tried for it.
    EXPECT_EQ(numbers(), (std::vector<int> {5511, 6511, 6511, 6511, 6511, 6511, 6511}));
    EXPECT_NE(reports[1].text.find(dir + "/docs/e.ent"), std::string::npos);
    EXPECT_NE(reports[6].text.find(dir + "/data/ents/e.ent"), std::string::npos);
}

} // namespace
