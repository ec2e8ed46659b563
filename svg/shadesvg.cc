#include "svg/shadesvg.h"

#include <optional>
#include <string>

#include "interchange/fieldtext.h"
#include "shade/shadelayout.h"
#include "svg/bounds.h"
#include "shapes/palette.h"

namespace svg {

namespace {

constexpr double strokepixels = 1.5;  // the line of a two-corner polygon

// The header's and the polygons' reals, through the shade layout's table.
float headervalue(const uint8_t* r) {
  return static_cast<float>(fields::number(r, shade::lines[shade::headerrecord].values[2]));
}
float polygonvalue(const uint8_t* r) {
  return static_cast<float>(fields::number(r, shade::lines[shade::polygonrecord].values[2]));
}

// One pass over the records: writes the picture in the frame given, or in
// the header's. Where neither gives one, the pass only gathers the bounding
// box of the corners, for a second pass.
class Pass final : public shapes::RecordHandler {
 public:
  Pass(SvgFile& out, std::optional<Frame> frame, std::string_view title, Report& report)
      : out_(out), frame_(frame), title_(title), report_(report) {}

  bool record(const uint8_t* r) override {
    if (records_++ == 0) {
      header(r);
      return true;
    }
    if (left_ == 0) {
      int count = shade::pointcount(r);
      if (count <= 0) {
        ended_ = true;
        return false;
      }
      left_ = count;
      corners_ = count;
      colour_ = shade::colour(r);
      value_ = polygonvalue(r);
      points_.clear();
      drawn_ = true;
      return true;
    }
    float x = shade::pointx(r), y = shade::pointy(r);
    if (!drawable(x) || !drawable(y)) {
      drawn_ = false;
    } else if (measuring_) {
      bounds.add(x, y);
    } else {
      if (!points_.empty()) points_ += ' ';
      appendnumber(points_, x);
      points_ += ',';
      appendnumber(points_, -y);
    }
    if (--left_ == 0) polygon();
    return !out_.failed();
  }

  // Ends the pass: a polygon cut short is drawn with the corners it has.
  void finish() {
    if (records_ == 0) header(nullptr);
    if (left_ > 0) polygon();
    if (measuring_) return;
    if (!ended_) report_.endsearly = true;
    out_.write("</g>\n");
    out_.write(tail);
  }

  // Whether the pass only measured: the header gave no extent.
  bool measuring() const { return measuring_; }

  Bounds bounds;

 private:
  // An empty file has a header of zeros.
  void header(const uint8_t* r) {
    uint8_t zeros[shade::recordsize] = {};
    if (r == nullptr) r = zeros;
    double width = shade::width(r), height = shade::height(r);
    if (!frame_) {
      if (width <= 0 || height <= 0) {
        measuring_ = true;
        return;
      }
      frame_ = frameof(width, height);
    }
    std::string head, attributes;
    appendattribute(attributes, "data-width", width);
    appendattribute(attributes, "data-height", height);
    attributes += " data-header-value=\"";
    appenddata(attributes, headervalue(r));
    attributes += '"';
    appendhead(head, *frame_, attributes, title_);
    appendbackground(head, *frame_);
    head += "<g id=\"polygons\" stroke=\"none\">\n";
    out_.write(head);
  }

  void polygon() {
    left_ = 0;
    if (measuring_) return;
    if (!drawn_) {
      ++report_.skipped;
      return;
    }
    const char* colour = shapes::colourof(colour_);
    std::string& e = element_;
    e = "<polygon points=\"";
    e += points_;
    e += "\" fill=\"";
    e += colour;
    e += '"';
    if (corners_ == 2) {
      e += " stroke=\"";
      e += colour;
      e += '"';
      appendattribute(e, "stroke-width", rounded(strokepixels * frame_->pixel()));
    }
    e += " data-colour=\"" + std::to_string(colour_) + "\" data-polygon-value=\"";
    appenddata(e, value_);
    e += "\"/>\n";
    out_.write(e);
  }

  SvgFile& out_;
  std::optional<Frame> frame_;
  std::string_view title_;
  Report& report_;
  int64_t records_ = 0;
  bool measuring_ = false;
  bool ended_ = false;
  int left_ = 0;  // corners of the current polygon still due
  int corners_ = 0;
  int colour_ = 0;
  float value_ = 0;
  bool drawn_ = true;
  std::string points_;
  std::string element_;
};

}  // namespace

bool rendershade(shapes::RecordSource& source, File& file, std::string_view title, Report& report) {
  report.things = "polygon";
  SvgFile out(file);
  Pass first(out, std::nullopt, title, report);
  ++report.passes;
  if (!source.pass(first)) {
    report.failure = source.failure();
    return false;
  }
  first.finish();
  if (first.measuring()) {
    Pass picture(out, framearound(first.bounds), title, report);
    ++report.passes;
    if (!source.pass(picture)) {
      report.failure = source.failure();
      return false;
    }
    picture.finish();
  }
  report.shortrecord = source.shortrecord();
  report.writeerror = out.error();
  return !out.failed();
}

}  // namespace svg
