// Lookups, the script property, and style sheets loaded through the context's cache.
#include "qvm_fixture.h"

#include <utime.h>

#include <filesystem>
#include <string>

#include "engine/base/ili.h"
#include "engine/styles/styles.h"
#include "jqr/qvm/qvm_private.h"

namespace {

namespace fs = std::filesystem;

// A database of the test's own holding a copy of a sample book (its index only when asked).
std::string copySample(const TempDir& dir, const char* name, bool withIndex)
{
    // The folder name is fixed, so one TempDir can take a given book once: a second copy would
    // meet existing files, and fs::copy throws on those.
    std::string database = dir.file("db");
    fs::path to = fs::path(database) / "books" / name;
    // fs::copy makes the last folder of its target but not the parents, so these must exist first.
    fs::create_directories(to);
    fs::copy(fs::path(qvmSamples()) / "books" / name, to, fs::copy_options::recursive);
    if (!withIndex)
        fs::remove_all(to / "index");
    return database;
}

void setTime(const std::string& path, long seconds)
{
    // Access and modification time get the same value. Call this after writing the file, since a
    // write renews the modification time.
    struct utimbuf times = {(time_t)seconds, (time_t)seconds};
    utime(path.c_str(), &times);
}

// The font size marks which version of a file was read. The script in REF has capitals, a run of
// spaces and a quoted space for the script test to split.
std::string sheetText(const char* fontSize)
{
    return std::string("<sheet>\n<style name=\"#DEFAULT\"><font-size>") + fontSize +
           "</></style>\n<style name=\"REF\"><script>Jqr-Link   ref=\"x y\" more</></style>\n"
           "<style name=\"SECT\"><title-tag>heading</></style>\n</sheet>\n";
}

// Returns a copy, so the text outlives the sheet. A missing style or field gives an empty text,
// because a string cannot be built from null.
std::string fontSize(_Styles* sheet)
{
    _StyleSoftStruct* style = STYLESquerySoft(sheet, "#DEFAULT", 0);
    const char* value = style ? STYLESinqSoftField(style, STYLE_FONT_SIZE) : nullptr;
    return value ? value : "";
}

// Quotes are removed and the spaces inside them kept. The whole name must match: looking for id in
// "idref=x id=y" passes over idref and gives y.
TEST(QvmLookup, AttributesAreReadIgnoringTheCaseOfTheirNames)
{
    struct Case {
        const char* attributes;
        const char* name;
        const char* value; // null: absent
    } cases[] = {
        {"id='a b' Type=note", "type", "note"},
        {"id='a b' Type=note", "ID", "a b"},
        {"idref=x id=y", "id", "y"},
        {"id=\"q\"", "name", nullptr},
    };
    for (const Case& c : cases) {
        char buffer[16] = "";
        char* result = QVMparseAttribute(nullptr, c.attributes, c.name, buffer, sizeof buffer);
        if (c.value)
            EXPECT_STREQ(result, c.value) << c.attributes;
        else
            EXPECT_EQ(result, nullptr) << c.attributes;
    }
    char small[3];
    // Three bytes hold two characters and the terminator, so the value is cut rather than refused.
    EXPECT_STREQ(QVMparseAttribute(nullptr, "id=abcdef", "id", small, sizeof small), "ab");
    EXPECT_EQ(QVMparseAttribute(nullptr, nullptr, "id", small, sizeof small), nullptr);
}

TEST_F(QvmServerTest, ElementsAreFoundByAttributeThroughTheIndex)
{
    QvmBookId guide = openSample("guide");
    ASSERT_NE(guide, nullptr);
    // The 42 is the element's number in the sample guide and changes if that sample does. Zero
    // means not found, also for an empty name or value.
    EXPECT_EQ(QVMgetElement(guide, "id", "sgml"), 42u);
    EXPECT_EQ(QVMgetElement(guide, "id", ""), 0u);
    EXPECT_EQ(QVMgetElement(guide, "", "sgml"), 0u);
    EXPECT_EQ(QVMgetElement(guide, "id", "no-such-id"), 0u);
    // Without its index the book still opens, with message 2266; a lookup in it then finds nothing
    // and reports 4255.
    std::string database = copySample(dirs, "manpage", false);
    QvmBookId bare = QVMnewBook(context, database.c_str(), "manpage", nullptr, nullptr, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(messages.count(2266), 1);
    EXPECT_EQ(QVMgetElement(bare, "id", "x"), 0u);
    EXPECT_EQ(messages.count(4255), 1);
    // Sanity: a book of the context, and one that is not.
    EXPECT_EQ(_QVMisObjectSane(context, bare, nullptr), 1);
    // A null book passes as long as there is a context, whereas a null context fails even with a
    // real book.
    EXPECT_EQ(_QVMisObjectSane(context, nullptr, nullptr), 1);
    _QvmBook stranger = {};
    EXPECT_EQ(_QVMisObjectSane(context, &stranger, nullptr), 0);
    EXPECT_EQ(_QVMisObjectSane(nullptr, bare, nullptr), 0);
}

// Adds a writable copy of the guide holding six sheets, one more than the cache keeps. Sheets
// sheet1 to sheet6 have the font sizes 11 to 16, so a size tells which file it came from.
class QvmSheetTest : public QvmServerTest {
protected:
    void SetUp() override
    {
        database = copySample(dirs, "guide", true);
        styles = database + "/books/guide/styles/";
        // Files older than the context may be cached.
        for (int n = 1; n <= 6; n++)
            writeSheet("sheet" + std::to_string(n), "1" + std::to_string(n), old);
        // The base class makes the context that the book below is opened in.
        QvmServerTest::SetUp();
        book = QVMnewBook(context, database.c_str(), "guide", nullptr, nullptr, 0);
        ASSERT_NE(book, nullptr);
    }
    void writeSheet(const std::string& name, const char* size, long time)
    {
        // TempDir writes relative to its own folder, so that folder and the slash are cut off:
        // with /tmp/a and /tmp/a/db, substr(7) leaves "db".
        std::string path = dirs.write(database.substr(dirs.path().size() + 1) +
                                          "/books/guide/styles/" + name + ".v",
                                      sheetText(size));
        setTime(path, time);
    }
    void writeSheet(const std::string& name, const std::string& size, long time)
    {
        writeSheet(name, size.c_str(), time);
    }
    // The caller owns the sheet it gets, so the size is read first and the sheet then destroyed.
    // "none" marks a failed load, as distinct from the empty text of a sheet without a size.
    std::string load(const std::string& name)
    {
        _Styles* sheet = _QVMloadSdb(book, name.c_str(), 68, nullptr, 0);
        std::string size = sheet ? fontSize(sheet) : "none";
        STYLESdestroy(sheet);
        return size;
    }
    // Lists the cache from its front; positions count from 1. A path ending in sheet6.v becomes
    // "sheet6", and a space follows each name, the last one too.
    std::string cached()
    {
        std::string names;
        for (int n = 1; n <= ILISTinqPosnL(context->styleCache); n++)
            names += fs::path(ILISTinqNameN(context->styleCache, n)).stem().string() + " ";
        return names;
    }

    const long old = 1000000000;
    std::string database, styles;
    QvmBookId book = nullptr;
};

TEST_F(QvmSheetTest, TheCacheKeepsTheFiveNewestUnchangedSheets)
{
    // The sixth load pushes out sheet1, the oldest entry.
    for (int n = 1; n <= 6; n++)
        EXPECT_EQ(load("sheet" + std::to_string(n)), "1" + std::to_string(n));
    EXPECT_EQ(cached(), "sheet6 sheet5 sheet4 sheet3 sheet2 ");
    // A cached sheet is copied: its file's new content is not read while the time is old.
    writeSheet("sheet3", "99", old);
    EXPECT_EQ(load("sheet3"), "13");
    // A hit does not move the sheet to the front, so the order is that of entry and not of last
    // use.
    EXPECT_EQ(cached(), "sheet6 sheet5 sheet4 sheet3 sheet2 ");
    // The first sheet left the cache: it is compiled from its file and enters at the front.
    writeSheet("sheet1", "21", old);
    // 21 instead of 11 proves that the file was read again. Its return to the cache drops sheet2,
    // now the oldest.
    EXPECT_EQ(load("sheet1"), "21");
    EXPECT_EQ(cached(), "sheet1 sheet6 sheet5 sheet4 sheet3 ");
    // A sheet changed after the context was made is compiled each time and never cached.
    writeSheet("fresh", "30", OStime() + 100);
    // A time 100 seconds ahead is later than the context's even when both are made within the same
    // second.
    EXPECT_EQ(load("fresh"), "30");
    writeSheet("fresh", "31", OStime() + 100);
    EXPECT_EQ(load("fresh"), "31");
    EXPECT_EQ(cached(), "sheet1 sheet6 sheet5 sheet4 sheet3 ");
    EXPECT_EQ(load("missing"), "none");
    // A count of one also shows that none of the loads before reported this message.
    EXPECT_EQ(messages.count(6252), 1);
}

TEST_F(QvmSheetTest, TheScriptPropertyGivesALowerCaseNameAndTheRest)
{
    _Styles* sheet = _QVMloadSdb(book, "sheet1", 68, nullptr, 0);
    ASSERT_NE(sheet, nullptr);
    // The view is a bare record with just the book and the sheet filled in, which is enough for
    // this lookup.
    _QvmView view = {};
    view.book = book;
    view.styles = sheet;
    char name[64], arguments[64];
    // Element 42 carries the script. Its first word is put in lower case, the three spaces after
    // it are dropped, and the rest keeps its quotes. The result is the caller's own name buffer.
    ASSERT_EQ(QVMgetElementScript(&view, 42, name, arguments, sizeof arguments), name);
    EXPECT_STREQ(name, "jqr-link");
    EXPECT_STREQ(arguments, "ref=\"x y\" more");
    // Element 1 has no script, which gives null here and -1 from the inner function below.
    EXPECT_EQ(QVMgetElementScript(&view, 1, name, arguments, sizeof arguments), nullptr);
    // Five bytes take "jqr-" and the terminator. A null buffer for the arguments is accepted when
    // only the name is wanted.
    char shortName[5];
    ASSERT_EQ(
        _QVMgetScriptProp(nullptr, book, nullptr, sheet, 42, shortName, nullptr, sizeof shortName),
        0);
    EXPECT_STREQ(shortName, "jqr-");
    EXPECT_EQ(_QVMgetScriptProp(nullptr, book, nullptr, sheet, 1, name, arguments, 64), -1);
    STYLESdestroy(sheet);
}

} // namespace
