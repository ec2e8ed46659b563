// A shade file as an SVG picture: every polygon filled in its colour.
//
// The picture is the header's extent, from (0, 0) to (width, height), with y
// growing upwards as in the drawing of the shade conversion. A header whose
// width or height is 0 or less gives no extent: the picture is then the
// bounding box of the corners with a margin, found in a first pass. The
// polygons are drawn in file order inside <g id="polygons">, each filled
// with the palette's colour of its colour number, which it keeps in
// data-colour, and its polygonValue in data-polygon-value; the root element
// keeps the header in data-width, data-height and data-header-value. A
// polygon of two corners has no area and is drawn as a line in its colour;
// one of a single corner draws nothing (its element is still written). A
// polygon with a corner that is NaN, infinite or beyond 1e15 in magnitude
// is not drawn and is counted in the report.
//
// The polygons end at the end record; whatever follows it is not read. A
// file that ends before its end record ends the picture there: a polygon cut
// short is drawn with the corners it has.
#pragma once

#include <string_view>

#include "platform/file.h"
#include "shapes/records.h"
#include "svg/svgwriter.h"

namespace svg {

// Renders the shade file whose 8-byte records `source` delivers as an SVG
// onto `out`, titled `title`. False when the input could not be read
// (report.failure says why) or the output not written (report.writeerror).
bool rendershade(shapes::RecordSource& source, File& out, std::string_view title, Report& report);

}  // namespace svg
