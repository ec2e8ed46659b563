#include "svg/convert.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "draw2d/texttodrawing.h"
#include "platform/file.h"
#include "platform/outfile.h"
#include "platform/sys.h"
#include "shade/shadetext.h"
#include "svg/commandline.h"
#include "svg/drawingsvg.h"
#include "svg/records.h"
#include "svg/shadesvg.h"

namespace svg {

namespace {

std::string reason() { return std::strerror(errno); }

// Renders `in` onto `out` as its kind says.
bool render(InputKind kind, File& in, File& out, const std::string& title, Report& report) {
  if (kind == InputKind::text) {
    if (isshadetext(in)) {
      TextSource source(in, textToShade, 8);
      return rendershade(source, out, title, report);
    }
    TextSource source(in, textToDrawing, 128);
    return renderdrawing(source, out, title, report);
  }
  if (kind == InputKind::shade) {
    BinarySource source(in, 8);
    return rendershade(source, out, title, report);
  }
  BinarySource source(in, 128);
  return renderdrawing(source, out, title, report);
}

void warnings(const Report& report, Outcome& o) {
  if (report.skipped > 0) {
    o.warnings.push_back(std::to_string(report.skipped) + " " + report.things +
                         (report.skipped == 1 ? "" : "s") +
                         " not drawn: a coordinate is not a number, infinite or beyond 1e15");
  }
  if (report.badfirst) o.warnings.push_back("the first record is no SAV0DATA record; drawn all the same");
  if (report.shortrecord) o.warnings.push_back("the file ends in a short record, completed with zeros");
  if (report.endsearly) o.warnings.push_back("the shade file ends before its end record");
}

// Why a rendering onto `output` failed.
std::string failure(const Report& report, const std::string& output) {
  if (report.writeerror != 0) return "cannot write " + output + ": " + std::strerror(report.writeerror);
  return report.failure;
}

}  // namespace

Outcome convert(const std::string& input, const std::string& output) {
  Outcome o;
  InputKind kind = kindof(input);
  if (kind == InputKind::unknown) {
    o.error = "cannot tell what it holds: the name must end in .2d, .shd or .twg";
    return o;
  }
  struct stat info;
  if (sys::stat(input, info) != 0) {
    o.error = reason();
    return o;
  }
  // A picture may need several passes over its input.
  int in = S_ISREG(info.st_mode) ? hostopen(input, 0, openregular) : -1;
  if (in < 0) {
    o.error = S_ISREG(info.st_mode) ? reason() : "not a regular file";
    return o;
  }
  File& infile = *diskfile(in);
  std::string title = input.substr(input.rfind('/') + 1);

  if (output == "-") {
    int fd = sys::dup(STDOUT_FILENO);
    if (fd < 0) {
      o.error = "cannot write standard output: " + reason();
    } else {
      DiskFile out(fd);
      Report report;
      bool done = render(kind, infile, out, title, report);
      warnings(report, o);
      if (!done) {
        o.error = failure(report, "standard output");
      } else if (out.finish() != 0) {
        o.error = "cannot write standard output: " + reason();
      } else {
        o.ok = true;
      }
    }
    fileclose(in);
    return o;
  }

  if (hostsame(input, output)) {
    o.error = "the picture would overwrite the input " + output;
    fileclose(in);
    return o;
  }
  ::Output file;
  int handle = outputopen(file, output);
  if (handle < 0) {
    o.error = "cannot write " + output + ": " + reason();
    fileclose(in);
    return o;
  }
  Report report;
  bool done = render(kind, infile, *diskfile(handle), title, report);
  warnings(report, o);
  fileclose(in);
  if (!done) {
    o.error = failure(report, output);
    outputdrop(file, handle);
    return o;
  }
  if (outputsave(file, handle) == 0) {
    o.error = "cannot write " + output + ": " + reason();
    outputdrop(file, handle);
    return o;
  }
  o.ok = true;
  return o;
}

}  // namespace svg
