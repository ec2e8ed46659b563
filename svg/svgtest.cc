/*
 * Builds drawings and shade files in memory and runs external checkers on SVG text. Drawing and
 * Shade append fixed-size records to a string, setting fields through the same layout tables as
 * the interchange text; the order of calls is the order in the file. The checkers are looked up
 * with findtool and run inside a temporary directory, and a missing tool is reported through the
 * skipped flag rather than as an error.
 */
#include "svg/svgtest.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "draw2d/defaults2d.h"
#include "draw2d/layout2d.h"
#include "interchange/fieldtext.h"
#include "text/bytes.h"
#include "shade/shadelayout.h"
#include "testkit/harness.h"

namespace svgtest {

std::string findtool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path == nullptr ? "/usr/bin:/bin" : path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry in PATH means the current directory.
    std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.string();
  }
  return {};
}

Drawing::Drawing() {
  uint8_t record[draw2d::recordsize] = {};
  draw2d::setstatus(record, draw2d::SAV0DATA);
  store<int16_t>(record, 2, 54);
  bytes_.assign(reinterpret_cast<const char*>(record), sizeof record);
}

Drawing& Drawing::picture(int code, const std::vector<std::string>& lines) {
  using namespace draw2d;
  uint8_t record[recordsize];
  // The defaults come first, since the class bits and then the key lines overwrite parts of them.
  defpic(record);
  setbits(record, classword, 3, 0, static_cast<unsigned>(code));
  const PictureClass* c = pictureclass(code);
  for (const std::string& line : lines) {
    // The key is the first three characters: "IN: 0 0" is looked up as "IN:" and " 0 0" is
    // applied. Attributes common to pictures are tried before those of the class. An unknown key
    // throws before anything is appended.
    const fields::Line* found = fields::findline(pictureattributes(), line.substr(0, 3));
    if (found == nullptr && c != nullptr) found = fields::findline(c->lines, line.substr(0, 3));
    if (found == nullptr) throw std::invalid_argument("no key line " + line);
    fields::applyline(*found, std::string_view(line).substr(3), record);
  }
  bytes_.append(reinterpret_cast<const char*>(record), recordsize);
  return *this;
}

Drawing& Drawing::picture(int code, const std::vector<std::string>& lines, int offset, double value) {
  picture(code, lines);
  // Patches the record just appended, the last recordsize bytes. The offset counts from that
  // record's start and must leave room for the eight bytes of the double.
  std::memcpy(bytes_.data() + bytes_.size() - draw2d::recordsize + offset, &value, sizeof value);
  return *this;
}

namespace {

// One record of `kind` with its fields, in the order of its key line.
void shaderecord(std::string& out, shade::Record kind, std::initializer_list<double> values) {
  // Values are matched to fields by position, so there must be no more of them than the key line
  // has; fields not given stay zero.
  uint8_t r[shade::recordsize] = {};
  int i = 0;
  for (double v : values) fields::setnumber(r, shade::lines[kind].values[i++], v);
  out.append(reinterpret_cast<const char*>(r), sizeof r);
}

}  // namespace

Shade::Shade(int height, int width, float value) { shaderecord(bytes_, shade::headerrecord, {double(height), double(width), value}); }

Shade& Shade::polygon(int colour, std::initializer_list<std::pair<float, float>> corners, float value) {
  // The corner count tells a reader how many point records follow. A triangle thus takes four
  // records, 32 bytes.
  shaderecord(bytes_, shade::polygonrecord, {static_cast<double>(corners.size()), double(colour), value});
  for (auto [x, y] : corners) shaderecord(bytes_, shade::pointrecord, {x, y});
  return *this;
}

Shade& Shade::end() {
  shaderecord(bytes_, shade::polygonrecord, {0, 0, 0});
  return *this;
}

svgcheck::Image rasterise(const std::string& svg, double zoom, bool& skipped) {
  svgcheck::Image image;
  std::string tool = findtool("rsvg-convert");
  // The caller must look at this flag first: the image returned then is empty and carries no
  // error.
  skipped = tool.empty();
  if (skipped) return image;
  testkit::TempDir dir;
  dir.write("picture.svg", svg);
  // File names are relative to the temporary directory, where the tool runs. Zoom 2 turns a 100 by
  // 80 picture into 200 by 160 pixels.
  auto got = testkit::run(tool, {"--zoom", std::to_string(zoom), "--format", "png", "--output", "picture.png",
                                 "picture.svg"},
                          dir.path());
  if (got.status != 0 || !dir.exists("picture.png")) {
    image.error = "rsvg-convert failed with status " + std::to_string(got.status) + ": " + got.err;
    return image;
  }
  return svgcheck::decodepng(dir.read("picture.png"));
}

std::string xmllint(const std::string& svg, bool& skipped) {
  std::string tool = findtool("xmllint");
  skipped = tool.empty();
  if (skipped) return {};
  testkit::TempDir dir;
  dir.write("picture.svg", svg);
  auto got = testkit::run(tool, {"--noout", "picture.svg"}, dir.path());
  // Output on the error stream counts as a complaint even with status 0, so warnings are returned
  // too.
  if (got.status == 0 && got.err.empty()) return {};
  return "status " + std::to_string(got.status) + ": " + got.err;
}

}  // namespace svgtest
