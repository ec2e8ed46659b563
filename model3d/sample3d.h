// The bundled sample scene.
#pragma once

#include <string>

namespace model3d {

// A small scene with one record of every kind, HEADER first: a cube's
// points, object, names, polygon and lines, and every settings kind. It
// translates to text and back to the same bytes.
std::string samplescene();

}  // namespace model3d
