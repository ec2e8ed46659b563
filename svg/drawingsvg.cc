#include "svg/drawingsvg.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "draw2d/layout2d.h"
#include "geom/geom.h"
#include "svg/bounds.h"
#include "shapes/palette.h"
#include "svg/xmltext.h"

namespace svg {

namespace {

using namespace draw2d;
using shapes::Kind;
using shapes::Point;
using shapes::Shape;

// Levels 0 to 255 have a slot each; the markers come last.
constexpr int markerslot = 256;
constexpr int slots = 257;

// Sizes on screen, in pixels at the picture's own size.
constexpr double strokepixels = 1.5;
constexpr double crosspixels = 4;    // half the cross
constexpr double markerpixels = 4;   // half the marker's diamond
constexpr double labelpixels = 9;    // the markers' labels
constexpr double textpixels = 12;    // words without a height of their own
constexpr double labelcell = 4;      // the grid of the labels' room, in pixels

// The shape of a picture record that is drawn, and its slot; false for a
// record that draws nothing, `skipped` set when a point of it is not
// drawable.
bool shapeof(const uint8_t* r, int64_t number, const shapes::Reading& reading, Shape& s, int& slot,
             bool& skipped) {
  skipped = false;
  std::optional<Shape> got = shapes::shapeof(r, number, reading);
  if (!got) return false;
  if (!shapes::drawable(*got)) {
    skipped = true;
    return false;
  }
  s = std::move(*got);
  slot = s.kind == Kind::marker ? markerslot : s.level;
  return true;
}

void point(std::string& out, Point p) {
  appendnumber(out, p.x);
  out += ' ';
  appendnumber(out, -p.y);
}

void at(std::string& out, Point p) {
  appendattribute(out, "x", p.x);
  appendattribute(out, "y", -p.y);
}

// A drawing of at most so many text heights draws each as it is; one of
// more draws them in size classes, twelve to the octave (3 % off at most):
// renderers lay out each font size once, and a drawing may have a size for
// every text. A text of a class is the drawing's one font size, scaled: a
// renderer then looks the font up once, not once a class.
constexpr size_t exactheights = 64;

double sizeclass(double height) {
  return rounded(std::exp2(std::round(std::log2(height) * 12) / 12));
}

// A turn of `radians` counter-clockwise about `p`, as an SVG transform.
void rotation(std::string& out, double radians, Point p) {
  if (radians == 0) return;
  out += " transform=\"rotate(";
  appendnumber(out, -shapes::degreesof(radians));
  out += ' ';
  point(out, p);
  out += ")\"";
}

void stroke(std::string& out, const char* colour) {
  out += "\" stroke=\"";
  out += colour;
  out += "\"/>\n";
}

void arc(std::string& out, const shapes::Arc& a, const char* colour) {
  double rx = std::fabs(a.rx), ry = std::fabs(a.ry);
  if (a.whole()) {
    out += "<ellipse";
    appendattribute(out, "cx", a.centre.x);
    appendattribute(out, "cy", -a.centre.y);
    appendattribute(out, "rx", rx);
    appendattribute(out, "ry", ry);
    rotation(out, a.rotation, a.centre);
    out += " stroke=\"";
    out += colour;
    out += "\"/>\n";
    return;
  }
  // Counter-clockwise in the drawing is counter-clockwise on the screen too,
  // which is SVG's negative direction; a negative semi-axis mirrors the
  // path and so turns its direction.
  bool mirrored = (a.rx < 0) != (a.ry < 0);
  out += "<path d=\"M";
  point(out, a.at(a.start));
  out += 'A';
  appendnumber(out, rx);
  out += ' ';
  appendnumber(out, ry);
  out += ' ';
  appendnumber(out, -shapes::degreesof(a.rotation));
  out += a.sweep > pi ? " 1 " : " 0 ";
  out += mirrored ? "1 " : "0 ";
  point(out, a.at(a.start + a.sweep));
  stroke(out, colour);
}

// A text of a size class, at `p` and turned by `radians`: the drawing's font
// size `fontsize` scaled to the class of `height`. It takes at most
// `scaledextra` bytes more than the text of its exact height: its transform
// (33 bytes and a scale of at most 12) against the position and the height
// (23 bytes and a height of at least 1); turned, its rotation is shorter.
constexpr size_t scaledextra = 21;

void scaledtext(std::string& out, Point p, double radians, double height, double fontsize) {
  out += "<text transform=\"translate(";
  point(out, p);
  out += ')';
  if (radians != 0) {
    out += " rotate(";
    appendnumber(out, -shapes::degreesof(radians));
    out += ')';
  }
  out += " scale(";
  appendnumber(out, rounded(sizeclass(height) / fontsize, 6));
  out += ")\"";
}

// The SVG of one shape. It depends on the shape alone, not on the frame,
// so that the measuring pass can count its bytes before the frame is known;
// a marker's label is counted as if it were drawn, and a text as if of its
// exact height (a scaled one takes at most scaledextra bytes more). Texts
// with a height are drawn of their exact heights where `classfont` is 0,
// else in size classes, as scaled from the drawing's font size `classfont`.
void render(const Shape& s, DosText& dos, double classfont, std::string& out) {
  const char* colour = shapes::colourof(s.pen);
  const std::vector<Point>& p = s.points;
  switch (s.kind) {
    case Kind::line:
    case Kind::polyline:
    case Kind::polygon:
      out += "<path d=\"M";
      point(out, p[0]);
      for (size_t i = 1; i < p.size(); ++i) {
        out += i == 1 ? "L" : " ";
        point(out, p[i]);
      }
      if (s.closed) out += 'z';
      stroke(out, colour);
      break;
    case Kind::cubic:
      out += "<path d=\"M";
      point(out, p[0]);
      out += 'C';
      point(out, p[1]);
      out += ' ';
      point(out, p[2]);
      out += ' ';
      point(out, p[3]);
      stroke(out, colour);
      break;
    case Kind::arc:
      arc(out, s.arc, colour);
      break;
    case Kind::point:
      out += "<use xlink:href=\"#cross\"";
      at(out, p[0]);
      out += " stroke=\"";
      out += colour;
      out += "\"/>\n";
      break;
    case Kind::text:
      if (s.height > 0 && classfont > 0) {
        scaledtext(out, p[0], s.rotation, s.height, classfont);
      } else {
        out += "<text";
        at(out, p[0]);
        if (s.height > 0) appendattribute(out, "font-size", s.height);
        rotation(out, s.rotation, p[0]);
      }
      out += " fill=\"";
      out += colour;
      out += "\">";
      dos.append(out, s.text);
      out += "</text>\n";
      break;
    case Kind::marker: {
      const char* name = shapes::classname(s.objectclass);
      out += "<use xlink:href=\"#marker\"";
      at(out, p[0]);
      out += " color=\"";
      out += colour;
      out += "\" data-level=\"";
      out += std::to_string(s.level);
      out += "\" data-class=\"";
      out += name;
      out += "\"><title>";
      out += name;
      out += " (record ";
      out += std::to_string(s.record);
      out += ")</title></use>\n";
      break;
    }
  }
}

// The label of a marker: its class's name beside it, in the marker's
// colour.
void label(const Shape& s, const Frame& frame, std::string& out) {
  double px = frame.pixel();
  out += "<text";
  appendattribute(out, "x", s.points[0].x + rounded(markerpixels * 1.6 * px));
  appendattribute(out, "y", -s.points[0].y + rounded(labelpixels * 0.4 * px));
  out += " fill=\"";
  out += shapes::colourof(s.pen);
  out += "\">";
  out += shapes::classname(s.objectclass);
  out += "</text>\n";
}

// The most a label adds to its marker.
size_t labelbytes(const Shape& s) { return 80 + std::strlen(shapes::classname(s.objectclass)); }

// Where the markers' labels have been drawn, in cells of a few pixels: a
// label is drawn only where it covers no other.
class LabelRoom {
 public:
  explicit LabelRoom(const Frame& frame)
      : frame_(frame),
        columns_(static_cast<int>(frame.pixelwidth / labelcell) + 1),
        rows_(static_cast<int>(frame.pixelheight / labelcell) + 1),
        taken_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_)) {}

  // Takes the room of the label of the marker at `p` with `characters`
  // characters; false where any of it is taken or outside the picture.
  bool take(Point p, size_t characters) {
    double x = (p.x - frame_.x) / frame_.pixel() + markerpixels * 1.6;
    double y = (-p.y - frame_.y) / frame_.pixel();
    double width = static_cast<double>(characters) * labelpixels * 0.6;
    int left = cell(x), right = cell(x + width), top = cell(y - labelpixels * 0.7), bottom = cell(y + labelpixels * 0.5);
    if (left < 0 || top < 0 || right >= columns_ || bottom >= rows_) return false;
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        if (taken_[index(r, c)]) return false;
      }
    }
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) taken_[index(r, c)] = true;
    }
    return true;
  }

 private:
  static int cell(double pixels) { return static_cast<int>(std::floor(pixels / labelcell)); }
  size_t index(int r, int c) const { return static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c); }

  const Frame& frame_;
  int columns_, rows_;
  std::vector<bool> taken_;
};

// The first pass: the bounding box, and the bytes of every slot's objects.
class Measure final : public shapes::RecordHandler {
 public:
  Measure(Report& report, DosText& dos, const shapes::Reading& reading)
      : report_(report), dos_(dos), reading_(reading) {}

  bool record(const uint8_t* r) override {
    int64_t number = records_++;
    if (number == 0 && statusof(r) != SAV0DATA) report_.badfirst = true;
    int slot = 0;
    bool skipped = false;
    if (!shapeof(r, number, reading_, shape_, slot, skipped)) {
      if (skipped) ++report_.skipped;
      return true;
    }
    shapes::Box box = shapes::extentof(shape_);
    bounds.add(box.minx, box.miny);
    bounds.add(box.maxx, box.maxy);
    scratch_.clear();
    render(shape_, dos_, 0, scratch_);
    sizes[slot] += scratch_.size();
    if (shape_.kind == Kind::text && shape_.height > 0) {
      // A text of a size class, scaled, may take more bytes than of its
      // exact height: never more than so many.
      sizes[slot] += scaledextra;
      if (heights.size() <= exactheights) {
        auto at = std::lower_bound(heights.begin(), heights.end(), shape_.height);
        if (at == heights.end() || *at != shape_.height) heights.insert(at, shape_.height);
      }
    }
    if (slot == markerslot) sizes[slot] += labelbytes(shape_);
    return true;
  }

  Bounds bounds;
  size_t sizes[slots] = {};
  // The texts' heights, sorted, as long as they are no more than
  // exactheights.
  std::vector<double> heights;

 private:
  Report& report_;
  DosText& dos_;
  const shapes::Reading& reading_;
  int64_t records_ = 0;
  Shape shape_;
  std::string scratch_;
};

// A later pass: the objects of slot `streamed` straight to the output, those
// of the batch's other slots into their buffers. The markers' labels are
// placed in file order, in whichever pass writes the markers.
class Render final : public shapes::RecordHandler {
 public:
  Render(SvgFile& out, DosText& dos, const shapes::Reading& reading, const Frame& frame, double classfont,
         int streamed, std::vector<std::string>& buffers, const bool* batch)
      : out_(out), dos_(dos), reading_(reading), frame_(frame), classfont_(classfont), room_(frame), streamed_(streamed),
        buffers_(buffers), batch_(batch) {}

  bool record(const uint8_t* r) override {
    int64_t number = records_++;
    int slot = 0;
    bool skipped = false;
    if (statusof(r) != PICDATA || !shapeof(r, number, reading_, shape_, slot, skipped)) return true;
    bool streamed = slot == streamed_;
    if (!streamed && !batch_[slot]) return true;
    std::string& to = streamed ? scratch_ : buffers_[static_cast<size_t>(slot)];
    if (streamed) scratch_.clear();
    render(shape_, dos_, classfont_, to);
    if (slot == markerslot && room_.take(shape_.points[0], std::strlen(shapes::classname(shape_.objectclass)))) {
      label(shape_, frame_, to);
    }
    if (streamed) {
      out_.write(scratch_);
      return !out_.failed();
    }
    return true;
  }

 private:
  SvgFile& out_;
  DosText& dos_;
  const shapes::Reading& reading_;
  const Frame& frame_;
  double classfont_;  // the font size that size classes scale; 0: exact heights
  LabelRoom room_;
  int streamed_;
  std::vector<std::string>& buffers_;
  const bool* batch_;
  int64_t records_ = 0;
  Shape shape_;
  std::string scratch_;
};

// The font size of words without a height of their own, which the drawing's
// group sets, and which the texts of size classes scale.
double wordsize(const Frame& frame) { return rounded(textpixels * frame.pixel()); }

// The definitions of the cross and of the marker, the background, and the
// start of the drawing's group, whose attributes its objects inherit.
std::string head(const Frame& frame, std::string_view title) {
  // Sizes of so many pixels; four digits are all they need.
  auto pixels = [&frame](double n) { return rounded(n * frame.pixel()); };
  std::string out;
  appendhead(out, frame, "", title);
  out += "<defs>\n<path id=\"cross\" d=\"M";
  double c = pixels(crosspixels);
  appendnumber(out, -c);
  out += " 0H";
  appendnumber(out, c);
  out += "M0 ";
  appendnumber(out, -c);
  out += 'V';
  appendnumber(out, c);
  out += "\"/>\n<path id=\"marker\" d=\"M";
  double m = pixels(markerpixels);
  appendnumber(out, -m);
  out += " 0L0 ";
  appendnumber(out, -m);
  out += 'L';
  appendnumber(out, m);
  out += " 0L0 ";
  appendnumber(out, m);
  out += "z\" stroke=\"currentColor\"/>\n</defs>\n";
  appendbackground(out, frame);
  out += "<g id=\"drawing\" fill=\"none\"";
  appendattribute(out, "stroke-width", pixels(strokepixels));
  out += " stroke-linecap=\"round\" stroke-linejoin=\"round\" font-family=\"sans-serif\"";
  appendattribute(out, "font-size", wordsize(frame));
  out += ">\n";
  return out;
}

// The start of a slot's group. The markers' group follows the drawing's, so
// it closes that first.
std::string opening(int slot, const Frame& frame) {
  if (slot == markerslot) {
    std::string out = "</g>\n<g id=\"markers\" fill=\"none\"";
    appendattribute(out, "stroke-width", rounded(strokepixels * frame.pixel()));
    appendattribute(out, "font-size", rounded(labelpixels * frame.pixel()));
    out += " font-family=\"sans-serif\">\n";
    return out;
  }
  std::string level = std::to_string(slot);
  return "<g id=\"level-" + level + "\" data-level=\"" + level + "\">\n";
}

bool writefailed(SvgFile& out, Report& report) {
  report.writeerror = out.error();
  return out.failed();
}

}  // namespace

bool renderdrawing(shapes::RecordSource& source, File& file, std::string_view title, Report& report,
                   const shapes::Reading& reading, size_t budget) {
  DosText dos;
  Measure measure(report, dos, reading);
  ++report.passes;
  if (!source.pass(measure)) {
    report.failure = source.failure();
    return false;
  }
  report.shortrecord = source.shortrecord();
  Frame frame = framearound(measure.bounds);
  SvgFile out(file);
  out.write(head(frame, title));

  std::vector<int> used;
  for (int slot = 0; slot < slots; ++slot) {
    if (measure.sizes[slot] > 0) used.push_back(slot);
  }
  std::vector<std::string> buffers(slots);
  double classfont = measure.heights.size() <= exactheights ? 0 : wordsize(frame);
  size_t i = 0;
  while (i < used.size() && !out.failed()) {
    // The first slot is streamed; the slots after it are gathered while
    // they fit into the budget.
    bool batch[slots] = {};
    size_t j = i + 1, gathered = 0;
    while (j < used.size() && gathered + measure.sizes[used[j]] <= budget) {
      int slot = used[j++];
      gathered += measure.sizes[slot];
      batch[slot] = true;
      buffers[static_cast<size_t>(slot)].reserve(measure.sizes[slot]);
    }
    Render render(out, dos, reading, frame, classfont, used[i], buffers, batch);
    out.write(opening(used[i], frame));
    ++report.passes;
    if (!source.pass(render)) {
      report.failure = source.failure();
      return false;
    }
    if (writefailed(out, report)) return false;
    out.write("</g>\n");
    for (size_t k = i + 1; k < j; ++k) {
      std::string& gatheredslot = buffers[static_cast<size_t>(used[k])];
      out.write(opening(used[k], frame));
      out.write(gatheredslot);
      out.write("</g>\n");
      std::string().swap(gatheredslot);
    }
    i = j;
  }
  if (used.empty() || used.back() != markerslot) out.write("</g>\n");
  out.write(tail);
  return !writefailed(out, report);
}

}  // namespace svg
