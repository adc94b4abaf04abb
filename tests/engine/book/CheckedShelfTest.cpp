// A book on a shelf whose folder was checked (its real name taken as opened, as the viewer does
// with the shelf a request names) is read from that folder only while that request opens it:
// the folder swapped for a link after the check, or a link inside it leading out, leaves the
// book unopened; later opens, of no request, read it as the links lead.
#include <limits.h>
#include <filesystem>
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "book_fixture.h"

namespace {

namespace fs = std::filesystem;

class CheckedShelf : public BookTest {
protected:
    // The books folder of a one-book database whose text is `text`, compiled and moved to `to`.
    void compileShelf(const std::string& text, const std::string& to)
    {
        _Et* et = book("b", "<!DOCTYPE d [ <!ELEMENT d - - (#PCDATA)> ]><d>" + text + "</d>");
        ASSERT_NE(et, nullptr);
        close(et);
        fs::create_directories(to);
        fs::rename(dir + "/books", to + "/books");
    }

    // Every text of the book "b" of the database, or "unopened".
    static std::string textOf(const std::string& database)
    {
        _Et* et = ETnew(database.c_str(), "b");
        if (!et)
            return "unopened";
        std::string text;
        for (EtElement e = 1; e <= ETgetLast(et, 1); e++)
            if (const char* piece = ETgetText(et, e))
                text += piece;
        ETdestroy(et);
        return text;
    }
};

TEST_F(CheckedShelf, ABookIsReadOnlyFromTheFolderChecked)
{
    compileShelf("inside", dir + "/made/inside");
    compileShelf("outside", dir + "/made/outside");
    const struct {
        const char* name;
        void (*change)(const std::string& top);
        const char* text;
    } cases[] = {
        {"unchanged", [](const std::string&) {}, "inside"},
        {"folder swapped for a link",
         [](const std::string& top) {
             fs::rename(top + "/allowed/sub", top + "/allowed/old");
             fs::create_symlink(top + "/secret", top + "/allowed/sub");
         },
         "unopened"},
        {"book folder linked outside",
         [](const std::string& top) {
             fs::remove_all(top + "/allowed/sub/books/b");
             fs::create_symlink(top + "/secret/books/b", top + "/allowed/sub/books/b");
         },
         "unopened"},
    };
    for (const auto& c : cases) {
        std::string top = dir + "/" + c.name;
        fs::create_directories(top + "/allowed");
        fs::copy(dir + "/made/inside", top + "/allowed/sub", fs::copy_options::recursive);
        fs::copy(dir + "/made/outside", top + "/secret", fs::copy_options::recursive);
        // The viewer's request: its checks are in use while it opens the book.
        _OSchecks* request = OSchecksNew();
        OSchecksUse(request);
        char checked[PATH_MAX];
        ASSERT_EQ(OSopenedName((top + "/allowed/sub").c_str(), checked, sizeof checked), 1);
        c.change(top);
        EXPECT_EQ(textOf(checked), c.text) << c.name;
        // The same database by a name never checked is read as the links lead.
        const char* asLinked = c.text == std::string("inside") ? "inside" : "outside";
        EXPECT_EQ(textOf(top + "/allowed/./sub"), asLinked) << c.name;
        OSchecksUse(nullptr);
        OSchecksFree(request);
        // Once the request is over, the checked name too is read as the links lead: a check
        // belongs to its request alone.
        EXPECT_EQ(textOf(checked), asLinked) << c.name;
    }
}

} // namespace
