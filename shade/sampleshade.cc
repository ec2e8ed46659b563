/*
 * Builds a fixed shade file of 22 records, 176 bytes: the header, 5 polygon records with 15 points
 * between them, and the end record. The helpers append to one string in file order, and the lines
 * table decides where each value goes and whether it is stored as a word or a single. polygon()
 * takes the point count from its corner list, so the count and the points that follow agree.
 */
#include "shade/sampleshade.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "text/bytes.h"
#include "shade/shadelayout.h"

namespace shade {

namespace {

void record(std::string& out, Record kind, std::initializer_list<double> values) {
  uint8_t bytes[recordsize] = {};
  int i = 0;
  for (double v : values) {
    const fields::Value& field = lines[kind].values[i++];
    if (field.type == fields::Type::word) {
      store<int16_t>(bytes, field.offset, static_cast<int16_t>(v));
    } else {
      store<float>(bytes, field.offset, static_cast<float>(v));
    }
  }
  out.append(reinterpret_cast<const char*>(bytes), recordsize);
}

void polygon(std::string& out, int colour, std::initializer_list<std::pair<double, double>> corners) {
  record(out, polygonrecord, {static_cast<double>(corners.size()), static_cast<double>(colour), 0});
  for (auto [x, y] : corners) record(out, pointrecord, {x, y});
}

}  // namespace

std::string sampleshade() {
  std::string out;
  record(out, headerrecord, {350, 640, 1});
  polygon(out, 1, {{40, 40}, {200, 40}, {120, 160}});
  polygon(out, 4, {{300, 50}, {400, 50}, {400, 150}, {300, 150}});
  polygon(out, 12, {{520, 100}, {580, 140}, {560, 210}, {480, 210}, {460, 140}});
  polygon(out, 31, {{50, 300}, {600, 300}});
  polygon(out, 7, {{320, 250.5}});
  record(out, polygonrecord, {0, 0, 0});
  return out;
}

}  // namespace shade
