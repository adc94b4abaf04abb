// Walks an outline list by keyboard alone, as a user without a mouse does, each key pressed on
// whatever has the focus.
#ifndef LIST_KEYS_H
#define LIST_KEYS_H

#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "TabTestSupport.h"
#include "ViewsTestSupport.h"

inline std::string focusedRowLabel(xList* list)
{
    Widget w = XmGetFocusWidget(list->baseWidget());
    Widget up = w;
    while (up && up != list->drawArea())
        up = XtParent(up);
    return up && w != list->drawArea() ? labelOf(w) : "(focus outside the rows)";
}

inline std::string pressInList(xList* list, KeySym key)
{
    sendKey(XmGetFocusWidget(list->baseWidget()), key);
    pumpPending();
    return focusedRowLabel(list);
}

// From the first row shown, Down reaches every row in turn and stays on the last; Home and End
// go to the ends, Page Down pages on and Page Up back, and a typed letter goes to the next row
// whose label starts with that letter. rows: the labels of every row, in order, each able to take the
// focus.
inline void expectKeyboardReachesEveryRow(xList* list, const std::vector<std::string>& rows)
{
    ASSERT_GE(rows.size(), 2u);
    Widget first = nullptr;
    for (const std::string& name : shownNames(list)) {
        Widget w = rowButton(list, name.c_str());
        if (!first && w && XtIsSensitive(w))
            first = w;
    }
    ASSERT_TRUE(first && XmProcessTraversal(first, XmTRAVERSE_CURRENT));
    pumpPending();
    std::vector<std::string> walked = {focusedRowLabel(list)};
    for (size_t i = 0; i < rows.size(); i++)
        walked.push_back(pressInList(list, XK_Down));
    std::vector<std::string> expected = rows;
    expected.push_back(rows.back());
    EXPECT_EQ(walked, expected) << "Down from the first row to the last and past it";

    EXPECT_EQ(pressInList(list, XK_Home), rows.front());
    EXPECT_EQ(pressInList(list, XK_End), rows.back());
    EXPECT_EQ(pressInList(list, XK_Up), rows[rows.size() - 2]);
    pressInList(list, XK_Home);
    std::string paged = pressInList(list, XK_Next);
    auto at = std::find(rows.begin(), rows.end(), paged);
    EXPECT_TRUE(at != rows.end() && at != rows.begin()) << "Page Down gave " << paged;
    EXPECT_EQ(pressInList(list, XK_Prior), rows.front());

    // The last row's letter, typed on the first row (rows that start with no letter or digit,
    // such as the history's "[3] …", are not reached this way).
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(rows.back()[0])));
    if (!std::isalnum(static_cast<unsigned char>(letter)))
        return;
    auto startsWith = [letter](const std::string& s) {
        return !s.empty() && std::tolower(static_cast<unsigned char>(s[0])) == letter;
    };
    pressInList(list, XK_Home);
    auto match = std::find_if(rows.begin() + 1, rows.end(), startsWith);
    EXPECT_EQ(pressInList(list, static_cast<KeySym>(letter)), *match) << "typed '" << letter << "'";
}

#endif
