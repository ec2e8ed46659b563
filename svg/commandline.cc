/*
 * Supplies tarvosvg's help text and hands its arguments to the shared command-line runner, with
 * render as the step that turns an input into a picture.
 */
#include "svg/commandline.h"

#include "cli/commandline.h"
#include "svg/convert.h"

namespace svg {

const char* helptext() {
  return "Usage: tarvosvg [--markers] [-o OUT] FILE...\n"
         "Render 2D drawings (.2d), shade files (.shd) and interchange texts of\n"
         "either (.twg) as SVG pictures.\n"
         "\n"
         "  -o, --output=OUT  write the picture to OUT (\"-\" for standard output);\n"
         "                    only with a single FILE. By default the picture of\n"
         "                    FILE goes beside it, named as FILE with .svg.\n"
         "      --markers     draw ellipses and Bezier curves as markers, and\n"
         "                    rectangles and texts without their angle RT\n"
         "  -h, --help        show this help and exit\n"
         "  -V, --version     show the version and exit\n"
         "\n"
         "Exit status: 0 when every FILE was rendered, 1 otherwise.\n";
}

int tarvosvg(const std::vector<std::string>& args) {
  // The braces bundle what is particular to this program; a changed option needs its line in
  // helptext as well, since that text is fixed.
  return cli::run({"tarvosvg", ".svg", "picture", helptext(), render}, args);
}

}  // namespace svg
