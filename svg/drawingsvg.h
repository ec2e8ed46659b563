// A 2D drawing as an SVG picture: every picture object drawn as its shape
// (shapes/shapes.h) reads it.
//
//   line, polyline   a path (closed for rectangles and whole ellipses of
//                    the polygon form)
//   arc              an <ellipse>, or a path of one arc for a partial one
//   cubic            a path of one cubic Bezier segment
//   point            a small cross
//   text             the text with its baseline starting at its point, as
//                    high as its height (or the default size), turned by its
//                    angle, converted from code page 437
//   marker           (dimensions, symbol references, records of no known
//                    class; ellipses and Beziers too with Reading::markers)
//                    a small diamond with a tooltip <title> of its class and
//                    record number, and a label of its class's name beside
//                    it only where that covers no label drawn before it
//
// Every object is coloured by its pen (PN) through the palette. The drawn
// objects are grouped by level (LV): one group <g id="level-N"> per level
// that has objects, the levels in ascending order, the objects of a level in
// file order. All markers form the one group <g id="markers">, drawn last,
// each marker with its level in data-level and its class in data-class. The
// view box is the bounding box of the shapes drawn (shapes::extentof) with a
// margin.
//
// An object with a coordinate, size or angle that is NaN, infinite or (for
// coordinates) beyond 1e15 in magnitude is not drawn and is counted in the
// report. Settings records and records of unknown status draw nothing.
//
// Memory stays bounded whatever the size of the drawing: a first pass over
// the input measures the bounding box and the bytes that each level's group
// takes; further passes write the groups in order, one group streamed
// straight to the output and, in the same pass, the following groups
// gathered in memory as long as they fit into `budget` bytes. A drawing
// whose groups fit into the budget is read twice; a larger one once more for
// every budget's worth of SVG.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/file.h"
#include "shapes/records.h"
#include "shapes/shapes.h"
#include "svg/svgwriter.h"

namespace svg {

inline constexpr size_t defaultbudget = 8 << 20;

// Renders the drawing whose 128-byte records `source` delivers as an SVG
// onto `out`, titled `title`, each object read as `reading` says. False when the input could not be read
// (report.failure says why) or the output not written (report.writeerror);
// the output is then incomplete.
bool renderdrawing(shapes::RecordSource& source, File& out, std::string_view title, Report& report,
                   const shapes::Reading& reading = {}, size_t budget = defaultbudget);

}  // namespace svg
