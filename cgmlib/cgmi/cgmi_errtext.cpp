// Texts of the interpreter's error reports.
#include "cgmlib/cgmi/cgmi_err.h"

namespace cgm {

// Descriptions by error number: 76..86 state errors, 125..134 reader errors, 27 end of data.
const char* const cgm_error_array[CGM_ERRORS] = {
    "no error", // 0
    "invalid element class", // 1
    "invalid element id", // 2
    "invalid metafile id length", // 3
    "picture id length range error", // 4
    "metafile encoding type range error", // 5
    "invalid character set list", // 6
    "invalid alternate character set index", // 7
    "index range error", // 8
    " ", // 9
    "metafile version range error", // 10
    "metafile version not supported", // 11
    "metafile description range error", // 12
    "invalid vdc type", // 13
    "invalid integer precision", // 14
    "invalid real precision", // 15
    "invalid index precision", // 16
    "invalid color precision", // 17
    "invalid color index precision", // 18
    "invalid color index", // 19
    "invalid color value extent", // 20
    "metafile element list length range error", // 21
    "metafile default replacement list range error", // 22
    "invalid number of fonts", // 23
    "invalid character coding announcer", // 24
    "invalid character set index", // 25
    "error opening metafile", // 26
    "end of metafile detected", // 27
    "metafile element list class range error", // 28
    "metafile element list id range error", // 29
    "escape id range error", // 30
    "invalid escape data record", // 31
    " ", // 32
    " ", // 33
    "invalid message action-required flag", // 34
    "application data record length range error", // 35
    " ", // 36
    " ", // 37
    " ", // 38
    " ", // 39
    "invalid scaling mode", // 40
    "invalid color selection mode", // 41
    "line width specification mode range error", // 42
    "marker size specification mode range error", // 43
    "edge width specification mode range error", // 44
    "VDC extent range error", // 45
    "background color range error", // 46
    " ", // 47
    " ", // 48
    " ", // 49
    "polyline number of vertices error", // 50
    "disjoint polyline number of vertices error", // 51
    "disjoint polyline odd number of vertices error", // 52
    " polymarker number of vertices error", // 53
    "text append flag range error", // 54
    "invalid text string length", // 55
    "invalid restricted text append flag", // 56
    "restricted text string length range error", // 57
    "append text append flag range error", // 58
    "append text string length range error", // 59
    "polygon number of vertices error", // 60
    "polygon set number of vertices error", // 61
    "polygon set edge flag range error", // 62
    "cell array precision range error", // 63
    "invalid cell array dimensions", // 64
    "cell array color range error", // 65
    "invalid number of strings", // 66
    "invalid gdp data id", // 67
    "invalid cell array representation mode", // 68
    "gdp number of points out of range", // 69
    "invalid vdc integer precision", // 70
    "invalid vdc real precision", // 71
    "invalid auxiliary color index", // 72
    "transparency flag range error", // 73
    "clip rectangle range error", // 74
    "invalid clip indicator", // 75
    "CGM not in proper state: should be in state METACLOSE", // 76
    "CGM should be in states METACLOSE, PICTDSCRP, PICTOPEN or PARTTEXT", // 77
    "CGM not in proper state: should be in state METADSCRP", // 78
    "CGM not in proper state: should be in state PICTDSCRP", // 79
    "CGM not in proper state: should be in state PICTCLOSE", // 80
    "CGM not in proper state: should be in state PICTOPEN", // 81
    "CGM not in proper state: should be in states PICTDSCRP or PICTOPEN", // 82
    "CGM not in proper state: should be in state PARTTEXT", // 83
    "CGM not in proper state: should be in states PICTOPEN, or PARTTEXT", // 84
    "CGM must be in states PICTDSCRP, PICTOPEN, PARTTEXT or PICTCLOSE", // 85
    "CGM not in proper state: should be in state METAOPEN", // 86
    " ", // 87
    " ", // 88
    " ", // 89
    "invalid color table index", // 90
    "invalid line bundle index", // 91
    "invalid line type", // 92
    "line color index range error", // 93
    "invalid line width", // 94
    "ASF value error", // 95
    "ASF number of flags error", // 96
    "ASF type error", // 97
    "invalid text bundle index", // 98
    "invalid text font index", // 99
    "invalid text precision", // 100
    "text color range error", // 101
    "invalid text path", // 102
    "text horizontal alignment range error", // 103
    "text vertical alignment range error", // 104
    "character height <= 0", // 105
    "invalid marker bundle index", // 106
    "invalid marker type", // 107
    "marker color index range error", // 108
    "invalid marker size", // 109
    "invalid edge bundle index", // 110
    "invalid edge type", // 111
    "edge color index range error", // 112
    "invalid edge width", // 113
    "invalid fill area edge visibility flag", // 114
    "invalid fill bundle index", // 115
    "invalid interior style", // 116
    "fill color index range error", // 117
    "invalid hatch index", // 118
    "character expansion factor <= zero", // 119
    "invalid pattern index", // 120
    "invalid character orientation", // 121
    "invalid closure type", // 122
    " ", // 123
    " ", // 124
    "error occured during cgm_get_col_index", // 125
    "error occured during cgm_get_col_direct", // 126
    "error occured during cgm_get_index", // 127
    "error occured during cgm_get_enumeration", // 128
    "error occured during cgm_get_integer", // 129
    "error occured during cgm_get_real", // 130
    "error occured during cgm_get_vdc", // 131
    "error occured during cgm_get_point", // 132
    "error occured during cgm_get_colour", // 133
    "error occured during cgm_get_string", // 134
};

// Element names by class and id; "not" marks ids that name no element.
const char* const cgm_error_locator[8][37] = {
    {"in CGM_NOOP",
     "in CGM_BEGIN_META",
     "in CGM_END_META",
     "in CGM_BEGIN_PICTURE",
     "in CGM_BEGIN_PICTURE_BODY",
     "in CGM_END_PICTURE",
     "Non-existent function",
     "in CGM_PICTURE_TOTAL",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     nullptr,
     nullptr},
    {"not",
     "in CGM_META_VERSION",
     "in CGM_META_DESCRIP",
     "in CGM_VDC_TYPE",
     "in CGM_INTEGER_PREC",
     "in CGM_REAL_PREC",
     "in CGM_INDEX_PREC",
     "in CGM_COLOUR_PREC",
     "in CGM_COLOUR_INDEX_PREC",
     "in CGM_MAX_COLOUR_INDEX",
     "in CGM_COLOUR_VALUE_EXTENT",
     "in CGM_META_ELEMENT_LIST",
     "in CGM_META_DEF_REPLACE",
     "in CGM_FONT_LIST",
     "in CGM_CHAR_SET_LIST",
     "in CGM_CHAR_CODING_ANNOUN",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     nullptr,
     nullptr},
    {"not",
     "in CGM_SCALING_MODE",
     "in CGM_COLOUR_SELECTION_MODE",
     "in CGM_LN_WIDTH_SPEC_MODE",
     "in CGM_MK_SIZE_SPEC_MODE",
     "in CGM_ED_WIDTH_SPEC_MODE",
     "in CGM_EVDC_EXTENT",
     "in CGM_BACKGROUND_COLOUR",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     nullptr,
     nullptr},
    {"not",
     "in CGM_VDC_INTEGER_PREC",
     "in CGM_VDC_REAL_PREC",
     "in CGM_AUXILIARY_COLOUR",
     "in CGM_TRANSPARENCY",
     "in CGM_CLIP_RECTANGLE",
     "in CGM_CLIP_INDICATOR",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     nullptr,
     nullptr},
    {"not",
     "in CGM_POLYLINE",
     "in CGM_DISJOINT_POLYLINE",
     "in CGM_POLYMARKER",
     "in CGM_TEXT",
     "in CGM_RESTRICTED_TEXT",
     "in CGM_APPEND_TEXT",
     "in CGM_POLYGON",
     "in CGM_POLYGON_SET",
     "in CGM_CELL_ARRAY",
     "in CGM_GDP",
     "in CGM_RECTANGLE",
     "in CGM_CIRCLE",
     "in CGM_CIRC_ARC_3_PNT",
     "in CGM_CIRC_ARC_3_PNT_CLOSE",
     "in CGM_CIRC_ARC_CTR",
     "in CGM_CIRC_ARC_CTR_CLOSE",
     "in CGM_ELLIPSE",
     "in CGM_ELLIPTICAL_ARC",
     "in CGM_ELLIPTICAL_ARC_CLOSE",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     nullptr,
     nullptr},
    {"not",
     "in CGM_LN_BUNDL_INDEX",
     "in CGM_LN_TYPE",
     "in CGM_LN_WIDTH",
     "in CGM_LN_COLOUR",
     "in CGM_MARKER_BUNDL_INDEX",
     "in CGM_MARKER_TYPE",
     "in CGM_MARKER_SIZE",
     "in CGM_MARKER_COLOUR",
     "in CGM_TEXT_BUNDL_INDEX",
     "in CGM_TEXT_FONT_INDEX",
     "in CGM_TEXT_PREC",
     "in CGM_CHAR_EXP_FACTOR",
     "in CGM_CHAR_SPACING",
     "in CGM_TEXT_COLOUR",
     "in CGM_CHAR_HEIGHT",
     "in CGM_CHAR_ORIENTATION",
     "in CGM_TEXT_PATH",
     "in CGM_TEXT_ALIGNMENT",
     "in CGM_CHAR_SET_INDEX",
     "in CGM_ALTER_CHAR_SET_INDEX",
     "in CGM_FILL_BUNDL_INDEX",
     "in CGM_INTERIOR_STYLE",
     "in CGM_FILL_COLOUR",
     "in CGM_HATCH_INDEX",
     "in CGM_PATTERN_INDEX",
     "in CGM_ED_BUNDL_INDEX",
     "in CGM_ED_TYPE",
     "in CGM_ED_WIDTH",
     "in CGM_ED_COLOUR",
     "in CGM_ED_VISIBILITY",
     "in CGM_FILL_REFERENCE_PNT",
     "in CGM_PATTERN_TABLE",
     "in CGM_PATTERN_SIZE",
     "in CGM_COLOUR_TABLE",
     "in CGM_ASP_SOURCE_FLAGS",
     nullptr},
    {"not", "in CGM_ESC", "not", "not", "not", "not",   "not",  "not", "not", "not",
     "not", "not",        "not", "not", "not", "not",   "not",  "not", "not", "not",
     "not", "not",        "not", "not", "not", "not",   "not",  "not", "not", "not",
     "not", "not",        "not", "not", "not", nullptr, nullptr},
    {"not",
     "in CGM_MESSAGE",
     "in CGM_APPLICATION_DATA",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     "not",
     nullptr,
     nullptr},
};

// Indexed by element class, in the same order as the rows of cgm_error_locator, so both tables
// must change together. The source puts two entries on a line: class 5 is the second string of the
// third line, CGM_ATTRIBUTE. Each string ends in a comma and a space because cgm_print_error
// prints the locator text directly after it: class 5 with id 3 gives "from class CGM_ATTRIBUTE, in
// CGM_LN_WIDTH." That function checks for 0..7 before indexing, and a new class would need its
// bound, both array sizes and the declarations in the header raised as well.
const char* const cgm_class_names[8] = {
    "from class CGM_DELIMITER, ",       "from class CGM_META_DESCRIPTOR, ",
    "from class CGM_PICT_DESCRIPTOR, ", "from class CGM_CONTROL, ",
    "from class CGM_PRIMITIVE, ",       "from class CGM_ATTRIBUTE, ",
    "from class CGM_ESCAPE, ",          "from class CGM_EXTERNAL, ",
};

} // namespace cgm
