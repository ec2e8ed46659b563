// A 2D drawing as an SVG picture: what the file fixes is drawn, the rest is
// marked.
//
//   LINEO       a line from IN to IN + DL
//   RECTANGLE   the rectangle with the corners IN and IN + DL
//   POINT       a small cross at IN
//   WORDS       the text NT with its baseline starting at IN, as high as the
//               second WH value (when that is above 0), converted from code
//               page 437
//   any other   (ellipses, Bezier curves, linear and angular dimensions,
//   class       symbol references, and records of no known class) a small
//               marker at IN labelled with the class's name; their geometry
//               lies in fields whose meaning the file does not fix, so no
//               shape is guessed
//
// Every object is coloured by its pen (PN) through the palette. The drawn
// objects are grouped by level (LV): one group <g id="level-N"> per level
// that has objects, the levels in ascending order, the objects of a level in
// file order. All markers form the one group <g id="markers">, drawn last,
// each marker with its level in data-level. The view box is the bounding box
// of the points drawn (both ends of lines, all corners of rectangles, the IN
// points of the rest, and the top right of a text of its own height, taking
// a character as 0.6 of the height wide) with a margin.
//
// An object with a coordinate (or end point) that is NaN, infinite or beyond
// 1e15 in magnitude is not drawn and is counted in the report; a text height
// that is not drawable falls back to the default size. Settings records and
// records of unknown status draw nothing.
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
#include "svg/records.h"
#include "svg/svgwriter.h"

namespace svg {

inline constexpr size_t defaultbudget = 8 << 20;

// Renders the drawing whose 128-byte records `source` delivers as an SVG
// onto `out`, titled `title`. False when the input could not be read
// (report.failure says why) or the output not written (report.writeerror);
// the output is then incomplete.
bool renderdrawing(RecordSource& source, File& out, std::string_view title, Report& report,
                   size_t budget = defaultbudget);

}  // namespace svg
