// The names of the ports and the devices that stand for them.
#include <cstdlib>
#include <gtest/gtest.h>
#include <list>
#include <optional>

#include "spool/devices.h"
#include "spool/portnames.h"

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const std::string& name, const char* value) : name_(name) {
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv or unsetenv below. If the variable was absent, old_ stays empty, which keeps that
    // case apart from a variable set to "".
    if (const char* old = std::getenv(name.c_str())) old_ = old;
    if (value == nullptr) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value, 1);
    }
  }
  // A copy would restore the variable a second time from its own destructor.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

struct PortCase {
  PortKind kind;
  int index;
  std::string variable;
  std::string standard;
};

// Covers each valid index of both kinds, four serial and three parallel, with the expected results
// written out rather than computed.
const PortCase ports[] = {
    {PortKind::serial, 0, "PLOTSPOOL_COM1", "/dev/ttyS0"},
    {PortKind::serial, 1, "PLOTSPOOL_COM2", "/dev/ttyS1"},
    {PortKind::serial, 2, "PLOTSPOOL_COM3", "/dev/ttyS2"},
    {PortKind::serial, 3, "PLOTSPOOL_COM4", "/dev/ttyS3"},
    {PortKind::parallel, 0, "PLOTSPOOL_LPT1", "/dev/lp0"},
    {PortKind::parallel, 1, "PLOTSPOOL_LPT2", "/dev/lp1"},
    {PortKind::parallel, 2, "PLOTSPOOL_LPT3", "/dev/lp2"},
};

TEST(DeviceTable, EachPortHasItsDeviceAndItsVariable) {
  for (const PortCase& port : ports) {
    SCOPED_TRACE(port.variable);
    EXPECT_EQ(portvariable(port.kind, port.index), port.variable);
    {
      // Each block ends its override before the next one begins, so the three checks do not see
      // each other's values.
      ScopedVariable unset(port.variable, nullptr);
      EXPECT_EQ(portpath(port.kind, port.index), port.standard);
    }
    {
      ScopedVariable empty(port.variable, "");
      EXPECT_EQ(portpath(port.kind, port.index), port.standard);
    }
    {
      ScopedVariable chosen(port.variable, "/dev/ttyUSB3");
      EXPECT_EQ(portpath(port.kind, port.index), "/dev/ttyUSB3");
    }
  }
}

TEST(DeviceTable, AVariableMovesOnlyItsOwnPort) {
  // ScopedVariable can be neither copied nor moved. A list builds its elements in place and never
  // relocates them, which a growing vector would have to do.
  std::list<ScopedVariable> cleared;
  for (const PortCase& port : ports) cleared.emplace_back(port.variable, nullptr);
  // Declared after the list, so it is destroyed first: it puts COM3 back to unset, and then the
  // list restores the value from before the test. In the reverse order COM3 would end up unset.
  ScopedVariable com3("PLOTSPOOL_COM3", "/dev/pts/7");
  for (const PortCase& port : ports) {
    std::string expected = port.variable == "PLOTSPOOL_COM3" ? "/dev/pts/7" : port.standard;
    EXPECT_EQ(portpath(port.kind, port.index), expected) << port.variable;
  }
}

// Index 4 for serial and 3 for parallel are the first ones past the end, and -1 checks the lower
// bound.
TEST(DeviceTable, PortsBeyondTheKindHaveNoDevice) {
  EXPECT_EQ(portpath(PortKind::serial, 4), "");
  EXPECT_EQ(portpath(PortKind::serial, -1), "");
  EXPECT_EQ(portpath(PortKind::parallel, 3), "");
  EXPECT_EQ(portvariable(PortKind::parallel, 3), "");
}

TEST(PortNames, TheCommandLineTakesExactlyTheFourteenNames) {
  struct Case {
    std::string name;
    bool accepted;
    PortKind kind;
  };
  const Case cases[] = {
      {"COM1", true, PortKind::serial},   {"COM1:", true, PortKind::serial},
      {"COM2", true, PortKind::serial},   {"COM2:", true, PortKind::serial},
      {"COM3", true, PortKind::serial},   {"COM3:", true, PortKind::serial},
      {"COM4", true, PortKind::serial},   {"COM4:", true, PortKind::serial},
      {"LPT1", true, PortKind::parallel}, {"LPT1:", true, PortKind::parallel},
      {"LPT2", true, PortKind::parallel}, {"LPT2:", true, PortKind::parallel},
      {"LPT3", true, PortKind::parallel}, {"LPT3:", true, PortKind::parallel},
      {"", false, {}},      {"COM", false, {}},    {"COM0", false, {}},  {"COM5", false, {}},
      {"COM1X", false, {}}, {"COM1::", false, {}}, {" COM1", false, {}}, {"LPT4", false, {}},
      {"com1", false, {}},  {"AUX", false, {}},    {"PRN", false, {}},   {"CON", false, {}},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected kind, so an accepted name passes only if portaccepted
    // really sets it. For rejected names the kind is not checked.
    PortKind kind = c.kind == PortKind::serial ? PortKind::parallel : PortKind::serial;
    EXPECT_EQ(portaccepted(c.name, kind), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(kind, c.kind) << c.name;
    }
  }
}

// "First" means the order of the lookup, not the position in the name: "COM2COM1" gives COM1
// although COM2 stands earlier in it. A name that matches nothing gives NUL, and so do COM3 and
// COM4 when the kind is parallel.
TEST(PortNames, ANameDesignatesTheFirstDeviceItContains) {
  struct Case {
    std::string name;
    PortKind kind;
    std::string device;
    int index;
  };
  const Case cases[] = {
      {"COM1:", PortKind::serial, "COM1", 0},  {"aux", PortKind::serial, "COM1", 0},
      {"com2", PortKind::serial, "COM2", 1},   {"COM3:", PortKind::serial, "COM3", 2},
      {"XCOM4Y", PortKind::serial, "COM4", 3}, {"CONCOM2", PortKind::serial, "CON", 0},
      {"COM2COM1", PortKind::serial, "COM1", 0}, {"", PortKind::serial, "NUL", 0},
      {"LPT1", PortKind::serial, "LPT1", 0},   {"LPT2:", PortKind::parallel, "LPT2", 1},
      {"lpt3", PortKind::parallel, "LPT3", 2}, {"PRN", PortKind::parallel, "LPT1", 0},
      {"COM3", PortKind::parallel, "NUL", 0},  {"COM4:", PortKind::parallel, "NUL", 0},
      {"COM2", PortKind::parallel, "COM2", 0},
  };
  for (const Case& c : cases) {
    std::string device = dosdevice(c.name, c.kind);
    EXPECT_EQ(device, c.device) << c.name;
    // The index is taken from the device just found, not from the typed name. It depends on the
    // kind too: COM2 is index 1 as serial but 0 as parallel.
    EXPECT_EQ(portindex(device, c.kind), c.index) << c.name;
  }
}

}  // namespace
