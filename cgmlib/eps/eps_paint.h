// Painting steps the primitive writers share: how a path is stroked as a line or an edge and
// how an area's interior is painted by its style.
#pragma once

#include "cgmlib/eps/eps.h"

namespace cgm {

// Line type, colour and width of the line state, then "stroke".
void eps_line_tail(eps_writer* w);
// The same with the edge state.
void eps_edge_tail(eps_writer* w);
// Styles 2 (pattern) and 3 (hatch) clip to the path, so they run inside gsave/grestore.
bool eps_clips(const eps_writer* w);
// The interior of the current path by the interior style; `solid` paints style 1.
void eps_interior(eps_writer* w, const char* solid);

} // namespace cgm
