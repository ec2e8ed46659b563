/*
 * Routes an input to the drawing or the shade renderer through cli::writeshapes, which gets both
 * as callbacks.
 */
#include "svg/convert.h"

#include "svg/drawingsvg.h"
#include "svg/shadesvg.h"

namespace svg {

bool render(cli::InputKind kind, File& in, File& out, const std::string& title, const cli::Options& options,
            cli::Outcome& outcome) {
  // The lambdas capture nothing, so one static table serves every call; the first also puts report
  // before reading, as renderdrawing expects.
  static const cli::Writers writers{
      [](shapes::RecordSource& source, File& file, const std::string& name, const shapes::Reading& reading,
         shapes::Report& report) { return renderdrawing(source, file, name, report, reading); },
      [](shapes::RecordSource& source, File& file, const std::string& name, shapes::Report& report) {
        return rendershade(source, file, name, report);
      },
      "not drawn", "drawn all the same"};
  return cli::writeshapes(writers, kind, in, out, title, options, outcome);
}

}  // namespace svg
