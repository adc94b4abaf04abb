// A pass resumed at any part of an element, with the pen the uninterrupted pass had there,
// gives the same callbacks as the rest of the uninterrupted pass: at every part number, on the
// sample guide with its sheet and on a small book whose sheet has every kind of rule.
#include "render_fixture.h"


namespace {

const int kWidth = 400;

class RenderResumeTest : public RenderTest {
protected:
    // The uninterrupted pass over the whole book.
    void fullPass()
    {
        clear();
        pen(0, 0, 0);
        layout(ETgetRoot(bk), kWidth);
        full = events;
        fullRules = rules;
    }
    // The full pass's callbacks from index `from` to the end of the visit of `eid`.
    std::vector<std::string> rest(size_t from, unsigned long eid) const
    {
        size_t end = from;
        while (end < full.size() && ETisDescendant(bk, full[end].eid, eid))
            end++;
        std::vector<std::string> out;
        for (size_t i = from; i < end; i++)
            out.push_back(full[i].line);
        return out;
    }
    // The index of the first callback of that slot for the element (and offset, when >= -1).
    size_t find(int slot, unsigned long eid, int offset = -2, int part = -1) const
    {
        for (size_t i = 0; i < full.size(); i++)
            if (full[i].slot == slot && full[i].eid == eid &&
                (offset < -1 || full[i].offset == offset) && (part < 0 || full[i].offset == part))
                return i;
        return full.size();
    }
    // Resumes the element at a part with the pen of a callback of the full pass.
    std::vector<std::string> resume(unsigned long eid, RenderDrawObject at, const Event& from,
                                    int offset = 0, int flags = RENDER_NO_BOTTOM)
    {
        clear();
        pen(from.x, from.y, from.maxY);
        layout(eid, kWidth, flags, at, offset);
        return lines();
    }
    // Without the pass flags, which differ between split passes by the flag that splits them.
    static std::vector<std::string> unflagged(std::vector<std::string> in)
    {
        for (std::string& s : in) {
            size_t at = s.find(" f=");
            if (at != std::string::npos)
                s.erase(at, s.find(' ', at + 1) - at);
        }
        return in;
    }
    // The pass split before the children (own content only, the children one by one) and resumed
    // at the children or at the text after.
    std::vector<std::string> split(unsigned long eid, RenderDrawObject at, const Event& entry)
    {
        clear();
        pen(entry.x, entry.y, entry.maxY);
        layout(eid, kWidth, RENDER_NO_BOTTOM | RENDER_OWN_ONLY);
        std::vector<std::string> all = lines();
        if (at == RENDER_TEXT_AFTER) {
            for (unsigned long c = ETgetFChild(bk, eid); c; c = ETgetRSister(bk, c)) {
                clear();
                layout(c, kWidth);
                std::vector<std::string> child = lines();
                all.insert(all.end(), child.begin(), child.end());
            }
        }
        clear();
        layout(eid, kWidth, RENDER_NO_BOTTOM, at);
        std::vector<std::string> tail = lines();
        all.insert(all.end(), tail.begin(), tail.end());
        return unflagged(all);
    }

    // Resume points 0 to 5, 8 and 9 on one element of the full pass.
    void checkElement(unsigned long eid)
    {
        SCOPED_TRACE(std::string(ETgetShortType(bk, eid)) + " " + std::to_string(eid));
        size_t entry = find(RENDER_CB_INFO_HOOK, eid, -1);
        ASSERT_LT(entry, full.size());
        EXPECT_EQ(resume(eid, RENDER_ELEMENT, full[entry]), rest(entry, eid));
        EXPECT_EQ(resume(eid, RENDER_RULE_ABOVE, full[entry]), rest(entry, eid));
        size_t hook = find(RENDER_CB_INFO_HOOK, eid, 0);
        ASSERT_LT(hook, full.size());
        EXPECT_EQ(resume(eid, RENDER_BREAK_BEFORE, full[hook]), rest(hook, eid));
        size_t start = find(RENDER_CB_ELEMENT_START, eid);
        ASSERT_LT(start, full.size());
        EXPECT_EQ(resume(eid, RENDER_START, full[start]), rest(start, eid));
        EXPECT_EQ(resume(eid, RENDER_TEXT_BEFORE, full[start]), rest(start + 1, eid));
        if (ETisCdata(bk, eid)) {
            EXPECT_EQ(resume(eid, RENDER_TEXT, full[start]), rest(start + 1, eid));
            return;
        }
        EXPECT_EQ(split(eid, RENDER_CHILDREN, full[entry]), unflagged(rest(entry, eid)));
        EXPECT_EQ(split(eid, RENDER_TEXT_AFTER, full[entry]), unflagged(rest(entry, eid)));
    }

    std::vector<Event> full;
    std::vector<Rule> fullRules;
};

TEST_F(RenderResumeTest, GuideAtEveryPartOfItsElements)
{
    ASSERT_TRUE(openSample("guide")) << "sample book guide not compiled";
    fullPass();
    for (const char* type :
         {"SECT", "SECT1", "HEADING", "P", "ITEM", "ITEMIZE", "VERB", "URL", "EM"})
        for (int nth : {1, 2})
            if (unsigned long e = first(type, nth))
                checkElement(e);
    for (const char* type : {"P", "VERB"})
        if (unsigned long e = first(type))
            checkElement(ETgetFChild(bk, e));
}

// Every new line of every text of the guide: resumed at the text with that line's offset.
TEST_F(RenderResumeTest, GuideInsideEveryText)
{
    ASSERT_TRUE(openSample("guide")) << "sample book guide not compiled";
    fullPass();
    size_t resumed = 0;
    for (size_t i = 0; i < full.size(); i++) {
        const Event& e = full[i];
        if (e.slot != RENDER_CB_INFO_HOOK || e.offset <= 0 || !ETisCdata(bk, e.eid))
            continue;
        ASSERT_EQ(resume(e.eid, RENDER_TEXT, e, e.offset), rest(i + 1, e.eid)) << e.line;
        resumed++;
    }
    EXPECT_GT(resumed, 100u);
}

const char* kResumeBook =
    "<!DOCTYPE doc [\n"
    "<!ELEMENT doc - - (row|fig|pic)*>\n"
    "<!ELEMENT row - - (c1,c2)>\n"
    "<!ELEMENT (c1|c2) - - (#PCDATA)>\n"
    "<!ELEMENT (fig|pic) - O EMPTY>\n"
    "]>\n"
    "<doc><fig><row><c1>left column words that wrap over lines</c1><c2>right</c2></row>"
    "<pic><row><c1>a</c1><c2>b</c2></row></doc>\n";

const char* kResumeSheet =
    "<sheet>\n"
    "<style name=\"ROW\"><hrule>children</><vrule>children</><break-before>line</>"
    "<break-after>line</><text-after>end</></style>\n"
    "<style name=\"C1\"><column>yes</><width>100</><break-before>line</></style>\n"
    "<style name=\"C2\"><column>yes</><width>100</><left-indent>110</>"
    "<break-before>line</></style>\n"
    "<style name=\"FIG\"><icon-position>inline</><icon-type>figure</></style>\n"
    "<style name=\"PIC\"><inline>picture a.png</></style>\n"
    "</sheet>\n";

// Inline objects, icons, column separators and every rule, resumed with the pen of their
// callback (a rule's top and bottom as the pen's y and lowest point).
TEST_F(RenderResumeTest, ObjectsAndRules)
{
    openOwn(kResumeBook, kResumeSheet);
    fullPass();
    unsigned long fig = first("FIG"), pic = first("PIC"), row = first("ROW"), c1 = first("C1");
    size_t object = find(RENDER_CB_INLINE_OBJECT, pic);
    ASSERT_LT(object, full.size());
    EXPECT_EQ(resume(pic, RENDER_INLINE, full[object]), rest(object, pic));
    size_t start = find(RENDER_CB_ELEMENT_START, fig);
    ASSERT_LT(start, full.size());
    std::vector<std::string> icon = resume(fig, RENDER_ICON, full[start]);
    EXPECT_EQ(icon, rest(start + 1, fig));
    ASSERT_FALSE(icon.empty());
    EXPECT_EQ(icon[0].rfind("icon", 0), 0u);
    struct {
        RenderDrawObject part;
        unsigned long eid;
        RenderDrawObject resumeAt;
    } cases[] = {
        {RENDER_CHILDREN, row, RENDER_BREAK_AFTER},  {RENDER_RULE_LEFT, row, RENDER_RULE_LEFT},
        {RENDER_RULE_RIGHT, row, RENDER_RULE_RIGHT}, {RENDER_RULE_BETWEEN, c1, RENDER_RULE_BETWEEN},
        {RENDER_RULE_BELOW, row, RENDER_RULE_BELOW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        size_t at = find(RENDER_CB_DRAW_LINE, c.eid, -2, c.part);
        ASSERT_LT(at, full.size());
        const Rule& rule =
            fullRules[std::count_if(full.begin(), full.begin() + at,
                                    [](const Event& e) { return e.slot == RENDER_CB_DRAW_LINE; })];
        Event pen = full[at];
        pen.y = rule.y1, pen.maxY = rule.y2;
        render->columnMode = 0;
        EXPECT_EQ(resume(c.eid, c.resumeAt, pen), rest(at, c.eid));
    }
    render->columnMode = 0;
    checkElement(row);
}

// The pass flags that cut an element: only its end, continuing after its start, and stopping
// before its break after.
TEST_F(RenderResumeTest, PassFlagsCutTheElement)
{
    openOwn(kResumeBook, kResumeSheet);
    fullPass();
    unsigned long row = first("ROW");
    size_t hook = find(RENDER_CB_INFO_HOOK, row, 0);
    ASSERT_LT(hook, full.size());
    EXPECT_EQ(
        unflagged(resume(row, RENDER_ELEMENT, full[hook], 0, RENDER_NO_BOTTOM | RENDER_CONTINUE)),
        unflagged(rest(hook, row)));
    size_t after = find(RENDER_CB_DRAW_TEXT, row); // the text after, "end"
    ASSERT_LT(after, full.size());
    Event atEnd = full[after - 1]; // the pen after the children: the last column's text
    atEnd.x = 210;
    std::vector<std::string> end =
        resume(row, RENDER_ELEMENT, atEnd, 0, RENDER_NO_BOTTOM | RENDER_END_ONLY);
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(end[0].rfind("text " + std::to_string(row) + " @0 'end'", 0), 0u) << end[0];
    // Resumed at the text after with an offset: its rest, from that offset.
    std::vector<std::string> middle = resume(row, RENDER_TEXT_AFTER, atEnd, 1);
    ASSERT_FALSE(middle.empty());
    EXPECT_EQ(middle[0].rfind("text " + std::to_string(row) + " @1 'nd' x=210", 0), 0u)
        << middle[0];
    size_t entry = find(RENDER_CB_INFO_HOOK, row, -1);
    std::vector<std::string> cut =
        resume(row, RENDER_ELEMENT, full[entry], 0, RENDER_NO_BOTTOM | RENDER_NO_BREAK_AFTER);
    std::vector<std::string> whole = unflagged(rest(entry, row));
    ASSERT_FALSE(cut.empty());
    for (const std::string& line : cut) {
        EXPECT_EQ(line.find("part=14"), std::string::npos) << line; // no break after
        EXPECT_EQ(line.find("part=13"), std::string::npos) << line; // no rule below
    }
    EXPECT_LT(cut.size(), whole.size());
}

} // namespace
