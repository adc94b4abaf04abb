// Test helper: a small book whose element numbers the navigation tests name.
//   1 #DOC  2 BOOK  3 TITLE 4 "Guide"
//   5 CHAPTER c1  6 TITLE 7 "One"  8 SECT s1  9 TITLE 10 "First"  11 P 12 "alpha beta"
//                                             13 P 14 "gamma"
//   15 CHAPTER c2 16 TITLE 17 "Two" 18 SECT s2 kind=x 19 TITLE 20 "Second" 21 P 22 "delta"
//                                  23 SECT s3 24 TITLE 25 "Third"
#pragma once

inline const char* sampleBook()
{
    return "<!DOCTYPE book [\n"
           "<!ELEMENT book - - (title, chapter+)>\n"
           "<!ELEMENT chapter - - (title, sect*)>\n"
           "<!ELEMENT sect - - (title, p*)>\n"
           "<!ELEMENT (title|p) - - (#PCDATA)>\n"
           "<!ATTLIST chapter id ID #IMPLIED>\n"
           "<!ATTLIST sect id ID #IMPLIED kind CDATA #IMPLIED>\n"
           "]>\n"
           "<book><title>Guide</title>"
           "<chapter id=c1><title>One</title><sect id=s1><title>First</title>"
           "<p>alpha beta</p><p>gamma</p></sect></chapter>"
           "<chapter id=c2><title>Two</title><sect id=s2 kind=x><title>Second</title>"
           "<p>delta</p></sect><sect id=s3><title>Third</title></sect></chapter>"
           "</book>\n";
}
