#include "svg/convert.h"

#include "draw2d/texttodrawing.h"
#include "shade/shadetext.h"
#include "shapes/records.h"
#include "svg/drawingsvg.h"
#include "svg/shadesvg.h"

namespace svg {

namespace {

bool picture(cli::InputKind kind, File& in, File& out, const std::string& title, const cli::Options& options,
             Report& report) {
  using cli::InputKind;
  if (kind == InputKind::text) {
    if (shapes::isshadetext(in)) {
      shapes::TextSource source(in, textToShade, 8);
      return rendershade(source, out, title, report);
    }
    shapes::TextSource source(in, textToDrawing, 128);
    return renderdrawing(source, out, title, report, shapes::Reading{options.markers});
  }
  if (kind == InputKind::shade) {
    shapes::BinarySource source(in, 8);
    return rendershade(source, out, title, report);
  }
  shapes::BinarySource source(in, 128);
  return renderdrawing(source, out, title, report, shapes::Reading{options.markers});
}

void warnings(const Report& report, cli::Outcome& o) {
  if (report.skipped > 0) {
    o.warnings.push_back(std::to_string(report.skipped) + " " + report.things +
                         (report.skipped == 1 ? "" : "s") +
                         " not drawn: a coordinate is not a number, infinite or beyond 1e15");
  }
  if (report.badfirst) o.warnings.push_back("the first record is no SAV0DATA record; drawn all the same");
  if (report.shortrecord) o.warnings.push_back("the file ends in a short record, completed with zeros");
  if (report.endsearly) o.warnings.push_back("the shade file ends before its end record");
}

}  // namespace

bool render(cli::InputKind kind, File& in, File& out, const std::string& title, const cli::Options& options,
            cli::Outcome& outcome) {
  Report report;
  bool done = picture(kind, in, out, title, options, report);
  warnings(report, outcome);
  if (!done) {
    outcome.writeerror = report.writeerror;
    outcome.error = report.failure;
  }
  return done;
}

}  // namespace svg
