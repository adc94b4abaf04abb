// The prolog every document carries: short names, the shapes, text, markers, line types,
// hatches and fonts the primitive writers call.
#include "cgmlib/eps/eps.h"

namespace cgm {

// The body and other procedures of the prolog use these names: rect and the sloping hatches call
// li, ellipse3 calls tl. PostScript looks a name up when it runs, so they need only be defined
// before the first drawing.
void eps_out_procedure_def(FILE* f)
{
    std::fputs("/np\n{newpath\n} def\n/li\n{lineto\n} def\n/srgb\n{setrgbcolor\n} def\n/tl\n"
               "{translate\n} def\n",
               f);
}

// Angles are in degrees and must have a tangent, so not 90. Each procedure opens its own
// dictionary, which keeps its ang apart from the one in tan. With 45, tan gives 1 and xskew takes
// (10, 0) to (10, 10).
void eps_out_math_def(FILE* f)
{
    std::fputs("/skewdict 4 dict def\n/tandict 4 dict def\n/tan\n  {tandict begin\n"
               "    /ang exch def\n    ang sin\n    ang cos\n    div\n  end\n  }def\n"
               "/xskew\n  {skewdict begin\n    /ang exch def\n    /tanang ang tan def\n"
               "    [ 1.0 tanang 0.0 1.0 0.0 0.0 ] concat\n  end\n  }def\n"
               "/yskew\n  {skewdict begin\n    /ang exch def\n    /tanang ang tan def\n"
               "    [ 1.0 0.0 tanang 1.0 0.0 0.0 ] concat\n  end\n  }def\n",
               f);
}

// The caller leaves x, y and radius on the stack. arc draws a line from the current point if there
// is one, so an np must come first.
void eps_out_circle_def(FILE* f)
{
    std::fputs("/circle\n{0 360 arc\n} def\n", f);
}

void eps_out_circ_arc_def(FILE* f)
{
    std::fputs("/cir_arc\n{arc} def\n", f);
}

// The operands are pushed as skewang, rotang, x, y, xrad, yrad, startangle, endangle and popped
// from the last back. A circle of radius xrad is squeezed to the ellipse: 20 and 10 scale y by
// 0.5, so xrad must not be 0. The old matrix returns before anything is stroked, so the line keeps
// an even width while the path keeps its shape.
void eps_out_ellipse_def(FILE* f)
{
    std::fputs("/ellipsedict 20 dict def\n   ellipsedict /mtrx matrix put\n/ellipse3\n"
               " {ellipsedict begin\n  /endangle exch def\n  /startangle exch def\n"
               "  /yrad exch def\n  /xrad exch def\n  /y exch def\n  /x exch def\n"
               "  /rotang exch def\n  /skewang exch def\n"
               "  /savematrix mtrx currentmatrix def\n  x y tl\n  rotang rotate\n"
               "  skewang yskew\n  1 yrad xrad div scale\n  0 0 xrad startangle endangle arc\n"
               "  savematrix setmatrix\n end\n } def\n",
               f);
}

void eps_out_rect_def(FILE* f)
{
    std::fputs("/rect\n{moveto\n li\n li\n li\n closepath\n} def\n", f);
}

void eps_out_linewidth_def(FILE* f)
{
    std::fputs("/slw\n{setlinewidth\n} def\n", f);
}

// A row: string, extra advance per character, the share of its width left of the origin and
// the baseline. A column: string, baseline step, centre line and first baseline.
void eps_out_text_def(FILE* f)
{
    std::fputs("/row_text {\n /base exch def\n /share exch def\n /space exch def\n"
               " /str exch def\n"
               " str stringwidth pop str length space mul add share mul neg base moveto\n"
               " space 0 str ashow\n} def\n\n"
               "/column_text {\n /base exch def\n /centre exch def\n /step exch def\n"
               " {\n  /code exch def\n  /char ( ) dup 0 code put def\n"
               "  centre char stringwidth pop 2 div sub base moveto\n  char show\n"
               "  /base base step add def\n } forall\n} def\n",
               f);
}

void eps_out_marker_def(FILE* f)
{
    // The dot pops a size it does not use, so that all five markers take the same six operands.
    std::fputs("% Dot is not scaled\n/mk_dot {\n /blue exch def\n /green exch def\n"
               " /red exch def\n /dot_size exch def\n /y exch def\n /x exch def\n"
               " /Times-Roman findfont 10 scalefont setfont\n x y moveto\n"
               " red green blue setrgbcolor\n (.) show\n} def\n\n",
               f);
    struct Marker {
        const char *name, *size, *glyph;
    } markers[] = {{"mk_star", "star_size", "*"},
                   {"mk_plus", "plus_size", "+"},
                   {"mk_circle", "circle_size", "O"},
                   {"mk_cross", "cross_size", "X"}};
    for (int i = 0; i < 4; i++) {
        const Marker& m = markers[i];
        // The size name goes in twice: once to store the operand, once to read it back for
        // scalefont.
        std::fprintf(f,
                     "/%s {\n /blue exch def\n /green exch def\n /red exch def\n /%s exch def\n"
                     " /y exch def\n /x exch def\n /Times-Roman findfont %s scalefont setfont\n"
                     " x y moveto\n red green blue setrgbcolor\n (%s) show\n} def\n%s",
                     m.name, m.size, m.size, m.glyph, i < 3 ? "\n" : "");
    }
}

void eps_out_line_types_def(FILE* f)
{
    // The numbers are lengths drawn and skipped in turn: [4 4 1 4] is a dash, a gap, a dot, a gap.
    // A pattern stays set until the next setdash, so the solid ln_1 needs its empty array.
    std::fputs("/ln_1 {\n[] 0 setdash\n} def\n\n/ln_2 {\n[4 4] 0 setdash\n} def\n\n"
               "/ln_3 {\n[1 4] 0 setdash\n} def\n\n/ln_4 {\n[4 4 1 4] 0 setdash\n} def\n\n"
               "/ln_5 {\n[4 4 1 4 1 4] 0 setdash\n} def\n",
               f);
}

void eps_out_hatch_styles_def(FILE* f)
{
    // Each set is laid from the page's origin whatever the area, and the clip set before the call
    // trims it. horz draws 161 lines, 5 apart. For step 70 pslp runs from (600, 70) down to (530,
    // 0) and nslp from (0, 70) to (70, 0); their step of 7 along the axis leaves about 4.95
    // between the lines.
    std::fputs("/horz\n{np\n 0 5 800\n {0 exch moveto\n  650 0 rlineto} for\n stroke\n} def\n\n"
               "/vert\n{np\n 0 5 650\n {0 moveto\n  0 700 rlineto} for\n stroke\n} def\n\n"
               "/pslp\n{np\n 0 7 1400\n {/step exch def\n  600 step moveto\n"
               "  600 step sub 0 li\n } for\n stroke\n} def\n\n"
               "/nslp\n{np\n 0 7 1400\n {/step exch def\n  0 step moveto\n"
               "  0 step add 0 li\n } for\n stroke\n} def\n",
               f);
}

// The text fonts carry the ISO Latin-1 encoding, so that the bytes of a Latin-1 string show
// as those characters; the Symbol font keeps its own.
void eps_out_fonts_def(FILE* f)
{
    // The font's dictionary is copied without FID, which definefont supplies itself, and with the
    // new encoding. Every font is defined under the same name; what counts is the font definefont
    // leaves on the stack.
    std::fputs("/iso_font\n{findfont dup length dict begin\n"
               " {1 index /FID ne {def} {pop pop} ifelse} forall\n"
               " /Encoding ISOLatin1Encoding def\n currentdict end\n"
               " /ISOLatin1Font exch definefont\n} def\n\n",
               f);
    static const char* const fonts[] = {"Helvetica",   "Helvetica-Bold", "Helvetica-Oblique",
                                        "Times-Roman", "Times-Bold",     "Times-Italic",
                                        "Courier"};
    // Numbers run from 1, so font_1 is Helvetica and font_7 Courier; with font_8 below they cover
    // the range eps_out_font lets through.
    for (int i = 0; i < 7; i++)
        std::fprintf(f, "/font_%d\n{\n/%s iso_font\n} def\n\n", i + 1, fonts[i]);
    std::fputs("/font_8\n{\n/Symbol findfont\n} def\n", f);
    // Takes the font that font_N left on the stack and the height above it. A colour may be set in
    // between, since srgb removes only its own three operands.
    std::fputs("/set_height\n{\nscalefont setfont\n} def\n", f);
}

} // namespace cgm
