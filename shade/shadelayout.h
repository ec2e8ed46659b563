// The shade file: 8-byte little-endian records whose kind follows from their
// place alone. Record 0 is the header; then come the polygons, each a polygon
// record followed by its point records; the end record is a polygon record
// whose point count is 0 or less. Each record kind is one key line of the
// text form ("SC: %d %d %.15g", "PY: %d %d %.15g", "PT: %.15g %.15g"), and
// both directions of translation read their fields from these lines.
#pragma once

#include <cstdint>

#include "interchange/fieldtable.h"
#include "interchange/keyindex.h"
#include "text/bytes.h"

namespace shade {

inline constexpr int recordsize = 8;

enum Record : int { headerrecord, polygonrecord, pointrecord };

inline constexpr fields::Line lines[] = {
    // height, width, headerValue
    fields::line("SC", {fields::word(0), fields::word(2), fields::single(4)}),
    // pointCount, colour, polygonValue
    fields::line("PY", {fields::word(0), fields::word(2), fields::single(4)}),
    // x, y
    fields::line("PT", {fields::single(0), fields::single(4)}),
};

// The lines by their keys.
inline constexpr fields::KeyIndex keys(lines);

namespace detail {

constexpr const fields::Value& field(Record kind, int i) { return lines[kind].values[i]; }

template <typename T>
constexpr bool holds(Record kind, int i) {
  fields::Type type = field(kind, i).type;
  if constexpr (sizeof(T) == 2) return type == fields::Type::word;
  return type == fields::Type::single;
}

template <typename T, Record kind, int i>
inline T get(const uint8_t* record) {
  static_assert(holds<T>(kind, i));
  return load<T>(record, field(kind, i).offset);
}

}  // namespace detail

inline int16_t height(const uint8_t* r) { return detail::get<int16_t, headerrecord, 0>(r); }
inline int16_t width(const uint8_t* r) { return detail::get<int16_t, headerrecord, 1>(r); }
inline int16_t pointcount(const uint8_t* r) { return detail::get<int16_t, polygonrecord, 0>(r); }
inline int16_t colour(const uint8_t* r) { return detail::get<int16_t, polygonrecord, 1>(r); }
inline float pointx(const uint8_t* r) { return detail::get<float, pointrecord, 0>(r); }
inline float pointy(const uint8_t* r) { return detail::get<float, pointrecord, 1>(r); }

}  // namespace shade
