#include "svg/drawingsvg.h"

#include <string>
#include <vector>

#include "draw2d/layout2d.h"
#include "interchange/fieldtext.h"
#include "svg/bounds.h"
#include "svg/palette.h"
#include "svg/xmltext.h"

namespace svg {

namespace {

using namespace draw2d;

// Levels 0 to 255 have a slot each; the markers come last.
constexpr int markerslot = 256;
constexpr int slots = 257;

// Sizes on screen, in pixels at the picture's own size.
constexpr double strokepixels = 1.5;
constexpr double crosspixels = 4;    // half the cross
constexpr double markerpixels = 4;   // half the marker's diamond
constexpr double labelpixels = 9;    // the markers' labels
constexpr double textpixels = 12;    // words without a height of their own

// The fields a picture is drawn from, found once in the layout's tables.
struct Keys {
  const fields::Value& inx;
  const fields::Value& iny;
  const fields::Value& level;
  const fields::Value& pen;
  const fields::Value& linedx;
  const fields::Value& linedy;
  const fields::Value& rectdx;
  const fields::Value& rectdy;
  const fields::Value& height;
  const fields::Value& text;
};

const Keys& keys() {
  static const Keys k = [] {
    fields::Table attributes = pictureattributes();
    const fields::Line& in = fields::keyed(attributes, "IN");
    const fields::Line& line = fields::keyed(pictureclass(LINEO)->lines, "DL");
    const fields::Line& rect = fields::keyed(pictureclass(RECTANGLE)->lines, "DL");
    const fields::Line& size = fields::keyed(pictureclass(WORDS)->lines, "WH");
    return Keys{in.values[0],
                in.values[1],
                fields::keyed(attributes, "LV").values[0],
                fields::keyed(attributes, "PN").values[0],
                line.values[0],
                line.values[1],
                rect.values[0],
                rect.values[1],
                size.values[1],
                fields::keyed(pictureclass(WORDS)->lines, "NT").values[0]};
  }();
  return k;
}

// The classes drawn as markers, and their labels.
constexpr int markedclasses[] = {ELLIPSE, LINDIM, BEZIER, SYMB, ANGDIM};
constexpr const char* noclass = "unknown";

const char* markername(int code) {
  const PictureClass* c = pictureclass(code);
  return c == nullptr ? noclass : c->name;
}

enum class Shape { line, rectangle, point, words, marker };

struct Object {
  Shape shape = Shape::point;
  int slot = 0;
  int level = 0;
  const char* colour = nullptr;
  double x = 0, y = 0, dx = 0, dy = 0;
  double height = 0;  // words: 0 for the default size
  std::string_view text;
  const char* marker = nullptr;
};

// Reads the picture object `r`; false when a point it draws is not drawable.
bool objectof(const uint8_t* r, Object& o) {
  const Keys& k = keys();
  o.level = static_cast<int>(fields::number(r, k.level));
  o.slot = o.level;
  o.colour = colourof(static_cast<int>(fields::number(r, k.pen)));
  o.x = fields::number(r, k.inx);
  o.y = fields::number(r, k.iny);
  if (!drawable(o.x) || !drawable(o.y)) return false;
  int code = classof(r);
  switch (code) {
    case LINEO:
    case RECTANGLE: {
      bool line = code == LINEO;
      o.shape = line ? Shape::line : Shape::rectangle;
      o.dx = fields::number(r, line ? k.linedx : k.rectdx);
      o.dy = fields::number(r, line ? k.linedy : k.rectdy);
      // The other end is drawable, so the displacement is finite too.
      return drawable(o.x + o.dx) && drawable(o.y + o.dy);
    }
    case POINT:
      o.shape = Shape::point;
      return true;
    case WORDS: {
      o.shape = Shape::words;
      double h = fields::number(r, k.height);
      o.height = h > 0 && drawable(h) ? h : 0;
      o.text = fields::textof(r, k.text);
      return true;
    }
    default:
      o.shape = Shape::marker;
      o.slot = markerslot;
      o.marker = markername(code);
      return true;
  }
}

void point(std::string& out, double x, double y) {
  appendattribute(out, "x", x);
  appendattribute(out, "y", -y);
}

// The SVG of one object. It depends on the object alone, not on the frame,
// so that the measuring pass can count its bytes before the frame is known.
void render(const Object& o, DosText& dos, std::string& out) {
  switch (o.shape) {
    case Shape::line:
    case Shape::rectangle:
      out += "<path d=\"M";
      appendnumber(out, o.x);
      out += ' ';
      appendnumber(out, -o.y);
      if (o.shape == Shape::line) {
        out += 'l';
        appendnumber(out, o.dx);
        out += ' ';
        appendnumber(out, -o.dy);
      } else {
        out += 'h';
        appendnumber(out, o.dx);
        out += 'v';
        appendnumber(out, -o.dy);
        out += 'h';
        appendnumber(out, -o.dx);
        out += 'z';
      }
      out += "\" stroke=\"";
      out += o.colour;
      out += "\"/>\n";
      break;
    case Shape::point:
      out += "<use xlink:href=\"#cross\"";
      point(out, o.x, o.y);
      out += " stroke=\"";
      out += o.colour;
      out += "\"/>\n";
      break;
    case Shape::words:
      out += "<text";
      point(out, o.x, o.y);
      if (o.height > 0) appendattribute(out, "font-size", o.height);
      out += " fill=\"";
      out += o.colour;
      out += "\">";
      dos.append(out, o.text);
      out += "</text>\n";
      break;
    case Shape::marker:
      out += "<use xlink:href=\"#marker-";
      out += o.marker;
      out += '"';
      point(out, o.x, o.y);
      out += " color=\"";
      out += o.colour;
      out += "\" data-level=\"";
      out += std::to_string(o.level);
      out += "\"/>\n";
      break;
  }
}

// The first pass: the bounding box, and the bytes of every slot's objects.
class Measure final : public RecordHandler {
 public:
  Measure(Report& report, DosText& dos) : report_(report), dos_(dos) {}

  bool record(const uint8_t* r) override {
    if (records_++ == 0 && statusof(r) != SAV0DATA) report_.badfirst = true;
    if (statusof(r) != PICDATA) return true;
    Object o;
    if (!objectof(r, o)) {
      ++report_.skipped;
      return true;
    }
    bounds.add(o.x, o.y);
    // A rectangle lies within the box of its two corners.
    if (o.shape == Shape::line || o.shape == Shape::rectangle) bounds.add(o.x + o.dx, o.y + o.dy);
    // A text of its own height: its top right, a character taken as 0.6 of
    // the height wide.
    if (o.shape == Shape::words && o.height > 0) {
      double right = o.x + o.height * 0.6 * static_cast<double>(o.text.size()), top = o.y + o.height;
      if (drawable(right) && drawable(top)) bounds.add(right, top);
    }
    scratch_.clear();
    render(o, dos_, scratch_);
    sizes[o.slot] += scratch_.size();
    return true;
  }

  Bounds bounds;
  size_t sizes[slots] = {};

 private:
  Report& report_;
  DosText& dos_;
  int64_t records_ = 0;
  std::string scratch_;
};

// A later pass: the objects of slot `streamed` straight to the output, those
// of the batch's other slots into their buffers.
class Render final : public RecordHandler {
 public:
  Render(SvgFile& out, DosText& dos, int streamed, std::vector<std::string>& buffers, const bool* batch)
      : out_(out), dos_(dos), streamed_(streamed), buffers_(buffers), batch_(batch) {}

  bool record(const uint8_t* r) override {
    if (statusof(r) != PICDATA) return true;
    Object o;
    if (!objectof(r, o)) return true;
    if (o.slot == streamed_) {
      scratch_.clear();
      render(o, dos_, scratch_);
      out_.write(scratch_);
      return !out_.failed();
    }
    if (batch_[o.slot]) render(o, dos_, buffers_[static_cast<size_t>(o.slot)]);
    return true;
  }

 private:
  SvgFile& out_;
  DosText& dos_;
  int streamed_;
  std::vector<std::string>& buffers_;
  const bool* batch_;
  std::string scratch_;
};

// The definitions of the cross and of the markers, the background, and the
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
  out += "\"/>\n";
  double m = pixels(markerpixels);
  auto marker = [&](const char* name) {
    out += "<g id=\"marker-";
    out += name;
    out += "\"><path d=\"M";
    appendnumber(out, -m);
    out += " 0L0 ";
    appendnumber(out, -m);
    out += 'L';
    appendnumber(out, m);
    out += " 0L0 ";
    appendnumber(out, m);
    out += "z\" stroke=\"currentColor\"/><text";
    appendattribute(out, "x", rounded(m * 1.6));
    appendattribute(out, "y", pixels(labelpixels * 0.4));
    appendattribute(out, "font-size", pixels(labelpixels));
    out += " fill=\"currentColor\">";
    out += name;
    out += "</text></g>\n";
  };
  for (int code : markedclasses) marker(markername(code));
  marker(noclass);
  out += "</defs>\n";
  appendbackground(out, frame);
  out += "<g id=\"drawing\" fill=\"none\"";
  appendattribute(out, "stroke-width", pixels(strokepixels));
  out += " stroke-linecap=\"round\" stroke-linejoin=\"round\" font-family=\"sans-serif\"";
  appendattribute(out, "font-size", pixels(textpixels));
  out += ">\n";
  return out;
}

// The start of a slot's group. The markers' group follows the drawing's, so
// it closes that first.
std::string opening(int slot, const Frame& frame) {
  if (slot == markerslot) {
    std::string out = "</g>\n<g id=\"markers\" fill=\"none\"";
    appendattribute(out, "stroke-width", rounded(strokepixels * frame.pixel()));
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

bool renderdrawing(RecordSource& source, File& file, std::string_view title, Report& report, size_t budget) {
  DosText dos;
  Measure measure(report, dos);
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
    Render render(out, dos, used[i], buffers, batch);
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
