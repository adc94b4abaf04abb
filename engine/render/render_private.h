// What one element visit of the renderer keeps while it walks the element's parts. Private to
// the renderer's sources.
#pragma once
#include <vector>

#include "engine/render/Render.h"

// Sizes of the texts a visit copies: tags as the book gives them, generated texts cut.
enum { RENDER_TAG_BYTES = 64, RENDER_END_TAG_BYTES = 256, RENDER_DERIVED_MAX = 1023 };
// Path template rows that name the pseudo elements of tags and generated texts.
enum { RENDER_PATH_TAGS = 90, RENDER_PATH_TEXT_BEFORE = 91, RENDER_PATH_TEXT_AFTER = 92 };

// Resume points in the order the visit reaches them (the rules come after the close).
enum RenderStep {
    STEP_START = 1,
    STEP_BREAK = 2,
    STEP_ELEMENT_START = 3,
    STEP_TEXT_BEFORE = 4,
    STEP_TEXT = 5,
    STEP_INLINE = 6,
    STEP_ICON = 7,
    STEP_CHILDREN = 8,
    STEP_TEXT_AFTER = 9,
    STEP_CLOSE = 10,
    STEP_RULE_LEFT = 11,
    STEP_RULE_RIGHT = 12,
    STEP_RULE_BETWEEN = 13,
    STEP_RULE_BELOW = 14
};

// The style values a visit needs after its children: a child's visit may let the sheet drop
// its cache, and with it the element's resolved style.
struct RenderStyleValues {
    int leftIndent, rightIndent, width, firstIndent, lineSpacing, spaceBefore, spaceAfter;
    char hide, hrule, vrule, breakBefore, breakAfter, iconPosition, justification;
    bool column;
};

struct RenderVisit {
    unsigned long eid = 0;
    unsigned long parent = 0;
    _StyleStruct* style = nullptr;
    RenderStyleValues s {};
    bool parentColumn = false; // the parent's style has the column flag
    bool parentStyled = false; // the parent resolves to a style
    char parentHide = 'o';
    int resumeAt = 0; // the resume point asked for
    int from = 0; // the step the visit starts at
    int passFlags = 0;
    bool ownsOverflow = false; // this visit set RENDER_OVERFLOW_OWNED
    bool startsColumn = false;
    bool cdata = false;
    bool tagged = false;
    bool stopped = false;
    bool lineBefore = false, pageBefore = false, lineAfter = false, pageAfter = false;
    int entryX = 0, entryY = 0;
    int boxLeft = 0, boxRight = 0;
    int contentTop = 0;
    int elementBottom = 0;
    unsigned long result = 0;
    std::vector<int> separators; // right edges, then middles between column children
    int columns = 0;
};

// The values of a resolved style that the visit reads.
RenderStyleValues _RENDERstyleValues(_StyleStruct* style);
// A line break before (break-before 'l' or 't', or space before) and a page break before.
bool _RENDERlineBreak(char breakLetter, int space);
bool _RENDERpageBreak(char breakLetter);
// A verbatim text keeps its blanks and line ends as they are.
bool _RENDERisVerbatim(_StyleStruct* style);
