// tarvosvg: shows 2D drawings, shade files and their interchange texts as
// SVG pictures.
#include <string>
#include <vector>

#include "platform/sys.h"
#include "svg/commandline.h"

int main(int argc, char** argv) {
  sys::standardstreams();
  sys::removeonendingsignals();
  return svg::tarvosvg(std::vector<std::string>(argv + 1, argv + argc));
}
