// A 2D drawing or a shade file as an ASCII DXF file of release 2000
// (AC1015), drawn from the shapes of its objects (shapes/shapes.h):
//
//   line               LINE
//   polyline           LWPOLYLINE, closed for rectangles and whole ellipses
//                      of the polygon form
//   arc                ELLIPSE (a circle too); an ellipse without size is
//                      a POINT at its centre, one flatter than 1e-6 a
//                      polyline through 64 of its points
//   cubic              SPLINE of degree 3 with the four control points
//   text               TEXT with its height (a text without a height of its
//                      own gets 1/80 of the larger side of the drawing's
//                      extents) and its angle
//   point              POINT
//   marker             POINT, with extended data of the application TARVO:
//                      the class code (1070) and the object's lines as the
//                      interchange text writes them in its long form (1000):
//                      every attribute line, then the class line "CL:DM"
//                      and the class's key lines
//   shade polygon      a solid HATCH of its corners and a closed LWPOLYLINE
//                      around it; of two corners a LINE, of one a POINT
//
// Every entity lies on the layer LEVEL-n of its level (the table holds the
// levels used, and layer 0) and has the colour of its pen: the palette's
// colour as a true colour (420) and the nearest standard colour index (62).
// The header gives the extents of everything drawn ($EXTMIN, $EXTMAX), and
// the active viewport shows them. Texts are written as dxftext.h says.
//
// Objects with a coordinate, size or angle that is not drawable (NaN,
// infinite, beyond 1e15) are left out and counted in the report.
//
// Two passes over the records: the first finds the layers, the extents and
// the number of entities that the header and the tables need; the second
// writes the file. Memory stays bounded whatever the size of the input.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"
#include "shapes/records.h"
#include "shapes/shapes.h"

namespace dxf {

using shapes::Report;


// Writes the drawing whose 128-byte records `source` delivers as DXF onto
// `out`, each object read as `reading` says. False when the input could not
// be read (report.failure) or the output not written (report.writeerror).
bool writedrawing(shapes::RecordSource& source, File& out, const shapes::Reading& reading, Report& report);

// The same for a shade file of 8-byte records.
bool writeshade(shapes::RecordSource& source, File& out, Report& report);

}  // namespace dxf
