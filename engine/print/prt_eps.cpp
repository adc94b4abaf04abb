/* The bracket around an embedded EPS document: its state saved and restored, its showpage
 * disarmed, the graphics state it may assume set up. */
#include "engine/print/prt_private.h"

void PRINTstartEPS(_Print* print, FILE** stream, int, int)
{
    /* The document belongs to a page: one placed first on a page opens it, so that the page
     * has its "%%Page" line and the save that the page end restores. */
    if (!print->pageOpen)
        _PRINTstartPage(print);
    static const char* const lines[] = {"% STARTING EPS",
                                        "/b4_Inc_state save def",
                                        "/dict_count countdictstack def",
                                        "/op_count count 1 sub def",
                                        "userdict begin",
                                        "/showpage {} def",
                                        "0 setgray 0 setlinecap",
                                        "1 setlinewidth 0 setlinejoin",
                                        "10 setmiterlimit [] 0 setdash newpath",
                                        "/languagelevel where",
                                        "{pop languagelevel",
                                        "1 ne",
                                        "  {false setstrokeadjust false setoverprint",
                                        "  } if",
                                        "} if",
                                        "%%BeginDocument: CGM File"};
    for (const char* line : lines)
        _PRINTline(print, "%s", line);
    if (stream)
        *stream = print->out;
}

void PRINTendEPS(_Print* print)
{
    print->pageOpen = 1;
    static const char* const lines[] = {
        "%%EndDocument", "% ENDING EPS", "count op_count sub {pop} repeat",
        "countdictstack dict_count sub {end} repeat", "b4_Inc_state restore"};
    for (const char* line : lines)
        _PRINTline(print, "%s", line);
}
