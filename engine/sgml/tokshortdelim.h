// Recognition of the delimiters of one short reference map in a text, shared by the tokenizer's
// files only.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

struct TokShortDelims;

// The delimiters as a map declares them, compiled once: "B" is a run of blanks (spaces and
// tabs), taken whole, and "BB" one of two blanks or more; "&#RS;" a record start (right after a
// line break), "&#RE;" a record end (a line break); "&#TAB;" and "&#SPACE;" those characters;
// any other character itself. re and rs are the two line break characters. A delimiter that
// holds nothing is never recognised.
TokShortDelims* _TOKnewShortDelims(const std::vector<std::string>& delimiters, char re, char rs);
void _TOKdestroyShortDelims(TokShortDelims* delims);
// Whether the delimiter as declared is made of blanks and line breaks alone.
bool _TOKshortDelimIsBlank(const std::string& delimiter);
// The characters that the longest of the delimiters' shortest matches takes: a text read right
// after another is checked with that many of the other's last characters in front of it, so
// that a delimiter that lies across the two is found.
size_t _TOKshortDelimsSpan(const TokShortDelims* delims);
// How many times the recognition has looked at a character of its texts since the delimiters
// were compiled: the measure of its work, which grows with the texts' length alone.
uint64_t _TOKshortDelimsLooks(const TokShortDelims* delims);

// Called for each delimiter recognised: its index among those compiled and where it starts in
// the text; false ends the recognition.
typedef bool (*TokShortDelimMet)(void* data, int delimiter, const char* at);

// Recognises the delimiters in the text from left to right, once through: at each place the
// longest delimiter that stands there (the first compiled of equally long ones), the text then
// going on after it.
void _TOKrecogniseShortDelims(TokShortDelims* delims, const char* text, TokShortDelimMet met,
                              void* data);
