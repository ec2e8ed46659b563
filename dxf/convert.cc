#include "dxf/convert.h"

#include "cli/commandline.h"
#include "draw2d/texttodrawing.h"
#include "dxf/dxfwriter.h"
#include "shade/shadetext.h"
#include "shapes/records.h"

namespace dxf {

namespace {

bool write(cli::InputKind kind, File& in, File& out, const cli::Options& options, Report& report) {
  using cli::InputKind;
  shapes::Reading reading{options.markers};
  if (kind == InputKind::text) {
    if (shapes::isshadetext(in)) {
      shapes::TextSource source(in, textToShade, 8);
      return writeshade(source, out, report);
    }
    shapes::TextSource source(in, textToDrawing, 128);
    return writedrawing(source, out, reading, report);
  }
  if (kind == InputKind::shade) {
    shapes::BinarySource source(in, 8);
    return writeshade(source, out, report);
  }
  shapes::BinarySource source(in, 128);
  return writedrawing(source, out, reading, report);
}

}  // namespace

bool render(cli::InputKind kind, File& in, File& out, const std::string&, const cli::Options& options,
            cli::Outcome& outcome) {
  Report report;
  bool done = write(kind, in, out, options, report);
  if (report.skipped > 0) {
    outcome.warnings.push_back(std::to_string(report.skipped) + " " + report.things +
                               (report.skipped == 1 ? "" : "s") +
                               " left out: a coordinate is not a number, infinite or beyond 1e15");
  }
  if (report.badfirst) outcome.warnings.push_back("the first record is no SAV0DATA record; converted all the same");
  if (report.shortrecord) outcome.warnings.push_back("the file ends in a short record, completed with zeros");
  if (report.endsearly) outcome.warnings.push_back("the shade file ends before its end record");
  if (!done) {
    outcome.writeerror = report.writeerror;
    outcome.error = report.failure;
  }
  return done;
}

const char* helptext() {
  return "Usage: tarvodxf [--markers] [-o OUT] FILE...\n"
         "Convert 2D drawings (.2d), shade files (.shd) and interchange texts of\n"
         "either (.twg) to DXF files (release 2000) for today's CAD programs.\n"
         "\n"
         "  -o, --output=OUT  write the DXF to OUT (\"-\" for standard output);\n"
         "                    only with a single FILE. By default the DXF of\n"
         "                    FILE goes beside it, named as FILE with .dxf.\n"
         "      --markers     write ellipses and Bezier curves as marked points,\n"
         "                    and rectangles and texts without their angle RT\n"
         "  -h, --help        show this help and exit\n"
         "  -V, --version     show the version and exit\n"
         "\n"
         "Exit status: 0 when every FILE was converted, 1 otherwise.\n";
}

int tarvodxf(const std::vector<std::string>& args) {
  return cli::run({"tarvodxf", ".dxf", "DXF file", helptext(), render}, args);
}

}  // namespace dxf
