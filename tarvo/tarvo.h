// libtarvo: the translations of tarvo as a library. Seven modes translate
// 2D drawings (.2d), 3D scenes (.3d) and shade files (.shd) to and from the
// interchange text (.twg), and shade files straight to 2D drawings, byte for
// byte as the tarvo program does. The console bytes of a translation (its
// warnings, its error reports and the "Work done:" meter, in the programs'
// own form with CR LF line ends) go to a sink that the caller gives.
//
// Every call is independent: translations may run at the same time on
// different threads, each with its own files and sink.
//
// The header needs C++17 or later (std::string_view).
#pragma once

#include <string>
#include <string_view>

namespace tarvo {

enum class Mode {
  textToDrawing,   // .twg -> .2d (tarvo /d)
  drawingToText,   // .2d -> .twg (tarvo /t)
  textToScene,     // .twg -> .3d (tarvo /d /3)
  sceneToText,     // .3d -> .twg (tarvo /t /3)
  textToShade,     // .twg -> .shd (tarvo /d /s)
  shadeToText,     // .shd -> .twg (tarvo /t /s)
  shadeToDrawing,  // .shd -> .2d (tarvo /x)
};

struct Switches {
  bool longFormat = false;        // /l: every attribute of every picture object
  bool overrideBadFirst = false;  // /o: go on after a bad first record
};

// Receives the console bytes of a translation, in order.
//
// A sink's write may throw, to end a translation early, say. The exception
// then leaves the call that was translating, and the sink is not written to
// again by that call: translate leaves `output` as it was; translatefile
// makes no output (an earlier file of that name stays as it was, and no
// temporary file is left behind) and closes every file it opened.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Translates `input`, the bytes of a file of the mode's input kind, into
// `output` (replaced). True on success; on failure `output` holds what was
// written before the failure and the sink has the reason.
bool translate(Mode mode, std::string_view input, std::string& output, const Switches& switches, Sink& console);

// Translates the file `input` into the file `output` (paths of this system),
// streaming both in constant memory. The output is written where nobody sees
// it and takes its name only when the translation succeeded and the file is
// on disk, so a failure leaves an earlier file of that name as it was; an
// earlier file's permission bits are kept. True on success; on failure the
// sink has the reason (such as "\n2: No such file or directory\n").
bool translatefile(Mode mode, const std::string& input, const std::string& output, const Switches& switches,
                   Sink& console);

// The library leaves the process's signal handling as it finds it. A signal
// that ends the process during translatefile may then leave the output's
// temporary file behind, where the file system gives it a name (a hidden
// ".tarvo-" file beside the output; most file systems make it without one,
// and an earlier output is never touched). A host that wants such a file
// removed on SIGINT, SIGTERM and SIGHUP calls this once, early: it installs
// the library's handlers for those of the three signals that are not
// ignored, for good, in place of the host's own. Each removes the temporary
// files of every translation under way, then ends the process with the
// signal as its default action does.
void removetemporariesonsignal();

// This library's version, "MAJOR.MINOR.PATCH".
const char* version();

}  // namespace tarvo
