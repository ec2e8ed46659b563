/*
 * Joins the two DXF writers to the command line shared through cli. tarvodxf passes its name, the
 * output suffix, the help text and render to cli::run; render hands the pair of writers to
 * cli::writeshapes along with the input's kind. The conversion itself happens in writedrawing and
 * writeshade.
 */
#include "dxf/convert.h"

#include "cli/commandline.h"
#include "dxf/dxfwriter.h"

namespace dxf {

bool render(cli::InputKind kind, File& in, File& out, const std::string& title, const cli::Options& options,
            cli::Outcome& outcome) {
  // The order counts: the drawing writer comes first, the shade writer second. Both drop the
  // title, which neither DXF writer takes.
  static const cli::Writers writers{
      [](shapes::RecordSource& source, File& file, const std::string&, const shapes::Reading& reading,
         shapes::Report& report) { return writedrawing(source, file, reading, report); },
      [](shapes::RecordSource& source, File& file, const std::string&, shapes::Report& report) {
        // No Reading is passed on: writeshade turns every shade file into shapes the same way.
        return writeshade(source, file, report);
      },
      "left out", "converted all the same"};
  return cli::writeshapes(writers, kind, in, out, title, options, outcome);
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
