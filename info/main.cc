// tarvoinfo: what drawings, scenes and shade files hold, for sorting an
// archive of them.
#include <string>
#include <vector>

#include "info/tarvoinfo.h"
#include "platform/sys.h"

int main(int argc, char** argv) {
  sys::standardstreams();
  return info::tarvoinfo(std::vector<std::string>(argv + 1, argv + argc));
}
