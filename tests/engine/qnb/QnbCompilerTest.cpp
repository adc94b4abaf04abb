// The compiler's collections, read back as the library window reads them: with or without
// element names, and with names no book has, the collection lists its elements (or says it
// has none) without reporting a damaged vocabulary.
#include "engine/base/ili.h"
#include "qnb_fixture.h"
#include "support/Spawn.h"

namespace {

// Runs the external book compiler once for each set of options, then opens the collection it wrote
// in the test's folder through the engine. Each pass checks the element names, then compares a
// word count in the collection with the count from the book's own index. All passes share one
// folder and one compiled book, so each ends by destroying its query and its collection before the
// compiler writes again.
class QnbCompiled : public QnbTest {
protected:
    void SetUp() override
    {
        QnbTest::SetUp();
        const char* dtd = "<!DOCTYPE book [<!ELEMENT book - - (sect+)>"
                          "<!ELEMENT sect - - (title, p*)><!ELEMENT (title|p) - - (#PCDATA)>]>\n";
        ASSERT_NE(book("alpha", std::string(dtd) +
                                    "<book><sect><title>Disk</title><p>disk care</p></sect>"
                                    "<sect><title>Tape</title><p>tape</p></sect></book>\n"),
                  nullptr);
        // The loop ends only if close takes the book off opened; no book handle remains when the
        // compiler runs.
        while (!opened.empty())
            close(opened.back());
    }
};

TEST_F(QnbCompiled, ACollectionWithoutElementsReadsAsWordsOnly)
{
    struct Case {
        std::vector<std::string> options;
        int matter;
        std::vector<std::string> elements;
    } cases[] = {
        {{}, 6, {}},
        {{"-e", "chapter"}, 6, {}},
        {{"-e", "sect"}, 1, {"sect"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "no element names" : c.options[1]);
        std::vector<std::string> argv = {VORDIX_BOOKC, "collection"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(dir);
        ASSERT_TRUE(runProgramToFiles(argv, dir + "/bookc.out", dir + "/bookc.err") == 0)
            << readFile(dir + "/bookc.err");
        // Reports left from compiling the book are dropped, so the check below sees just those
        // made while reading.
        reports.clear();
        _Qnb* qnb = openCollection();
        ASSERT_NE(qnb, nullptr);
        _Ilist* names = ILISTnew(0, 1, nullptr, nullptr);
        EXPECT_EQ(QNBwhichElementsMatter(qnb, names), c.matter);
        std::vector<std::string> listed;
        char* name = nullptr;
        ILISTstartSequence(names, 1);
        while (ILISTnextSequence(names, &name, nullptr))
            listed.push_back(name);
        ILISTdestroy(names);
        EXPECT_EQ(listed, c.elements);
        _QnbQuery* q = query(qnb, "disk", QNB_WORDS);
        ASSERT_NE(q, nullptr);
        long count = -1;
        EXPECT_EQ(QNBqueryHowManyInBook(qnb, q, 0, "alpha", &count), 1);
        EXPECT_EQ(count, ownTotal("alpha", "disk"));
        EXPECT_EQ(reports, std::vector<int>()) << "numbered reports while reading";
        // The next case builds the collection anew.
        QNBdestroyQuery(q);
        // TearDown destroys whatever is still listed, so both pointers leave their lists here or
        // they would be destroyed twice. The query goes before its collection, as in TearDown.
        queries.pop_back();
        QNBdestroy(qnb);
        handles.pop_back();
    }
}

} // namespace
