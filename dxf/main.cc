// tarvodxf: converts 2D drawings, shade files and their interchange texts to
// DXF files.
#include <string>
#include <vector>

#include "dxf/convert.h"
#include "platform/sys.h"

int main(int argc, char** argv) {
  sys::standardstreams();
  return dxf::tarvodxf(std::vector<std::string>(argv + 1, argv + argc));
}
