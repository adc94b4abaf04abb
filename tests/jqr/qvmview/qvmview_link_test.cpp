// Link objects: a link of one sample book opens the target element in a view of another
// book, keeps that view as its object and releases the book with it; the link's database is
// completed from the context's list.
#include "qvmview_fixture.h"

#include "engine/base/hsh.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/qvm/qvm_builtin.h"

namespace {

std::string saidBy(const QvmMessages& messages)
{
    std::string text;
    for (const auto& m : messages.seen)
        text += std::to_string(m.first) + " " + m.second + "\n";
    return text;
}
#define said() saidBy(messages)

TEST_F(QvmViewTest, ALinkOpensItsTargetInAViewOfAnotherBook)
{
    // Where the target lies in the other book, read from a first opening of it.
    QvmBookId probe = QVMnewBook(context, qvmSamples(), "example", nullptr, nullptr, 0);
    ASSERT_NE(probe, nullptr);
    unsigned long target = firstOfType(probe, "sect", firstOfType(probe, "sect"));
    ASSERT_NE(target, 0ul);
    QVMdestroyBook(probe);

    QvmBookId book = nullptr;
    QvmViewId view = dateScriptView("linking",
                                    "jqr-link book=example database=" + std::string(qvmSamples()) +
                                        " target=" + std::to_string(target) + " view=fulltext",
                                    &book);
    ASSERT_NE(view, nullptr);
    unsigned long date = firstOfType(book, "date");
    ASSERT_NE(date, 0ul);

    // The book was not open: it opens, a new view shows the target, the link keeps it.
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    auto* exref = objectOf(view, date);
    ASSERT_NE(exref, nullptr) << said();
    QvmViewId linkView = _QVMlinkView(exref->clientData);
    ASSERT_NE(linkView, nullptr);
    QvmBookId example = linkView->book;
    EXPECT_STREQ(QVMinqBookName(example), "example");
    EXPECT_NE(example, book);
    ASSERT_TRUE(laidOut(linkView));
    unsigned long top = 0;
    char attributes[256];
    EXPECT_TRUE(pumpPg(pg,
                       [&] {
                           return QVMreportTopPosition(linkView, &top, attributes,
                                                       sizeof attributes) == 0 &&
                                  top >= target;
                       }))
        << top << " for " << target;
    screenshot("link-view-of-another-book", "qvmview");

    // Launched again, the same view is shown; its close removes the object and the book.
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    EXPECT_EQ(_QVMlinkView(exref->clientData), linkView);
    QVMdestroyView(linkView);
    EXPECT_EQ(objectOf(view, date), nullptr);
    EXPECT_EQ(QVMgetBook(context, qvmSamples(), "example"), nullptr);

    // Closing the source view destroys the link's view and releases the book.
    EXPECT_EQ(QVMlaunchScript(view, date), 0);
    ASSERT_NE(QVMgetBook(context, qvmSamples(), "example"), nullptr);
    QVMdestroyView(view);
    EXPECT_EQ(QVMgetBook(context, qvmSamples(), "example"), nullptr);
    QVMdestroyBook(book);
}

TEST_F(QvmViewTest, ALinkToAnotherBookInTheCurrentViewIsRefused)
{
    QvmBookId book = nullptr;
    QvmViewId view = dateScriptView(
        "linking", "jqr-link book=example window=current database=" + std::string(qvmSamples()),
        &book);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(QVMlaunchScript(view, firstOfType(book, "date")), 0);
    EXPECT_TRUE(pumpPg(pg, [&] { return viewable(context->errorDialog->shell); }));
    EXPECT_EQ(QVMgetBook(context, qvmSamples(), "example"), nullptr);
    QVMdestroyBook(book);
}

TEST_F(QvmViewTest, ALinksDatabaseIsCompletedFromTheContextsList)
{
    const char* kept = context->bookDatabases;
    context->bookDatabases = "/usr/db1;/opt/books/db2";
    struct Case {
        const char* given;
        int result;
        const char* path;
    } cases[] = {
        {"db2", 1, "/opt/books/db2"},
        {"books/DB2", 1, "/opt/books/db2"},
        {"db3", 0, "db3"},
        {"/", 1, "/"},
    };
    for (const Case& c : cases) {
        char path[QVM_SCRATCH];
        snprintf(path, sizeof path, "%s", c.given);
        EXPECT_EQ(_QVMfixDbase(context, path), c.result) << c.given;
        EXPECT_STREQ(path, c.path) << c.given;
    }
    EXPECT_EQ(_QVMfixDbase(context, nullptr), 0);
    context->bookDatabases = kept;
}

} // namespace
