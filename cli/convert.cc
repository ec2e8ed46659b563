/*
 * Carries one input file to one output. convert checks and opens the input, lets the render write
 * onto standard output or onto an output that outputsave completes, and sets ok only after the
 * last step has succeeded. writeshapes does the work of such a render: it chooses a record source
 * by kind, runs the matching writer and turns its report into warnings and errors. Once the input
 * is open, each way out of convert has to close it.
 */
#include "cli/convert.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "draw2d/texttodrawing.h"
#include "platform/outfile.h"
#include "platform/sys.h"
#include "shade/shadetext.h"

namespace cli {

namespace {

// Reads errno as it stands, so it must be called before any cleanup that could change it.
std::string reason() { return std::strerror(errno); }

// Why a render onto `output` failed.
std::string failure(const Outcome& o, const std::string& output) {
  // The write error was saved as a number, so calls made since the render, such as closing the
  // input, cannot alter the message.
  if (o.writeerror != 0) return "cannot write " + output + ": " + std::strerror(o.writeerror);
  return o.error;
}

}  // namespace

InputKind kindof(const std::string& name) {
  // A name that is only ".2d" has no extension by the library's rules and so is unknown, while
  // "PLAN.2D" is a drawing.
  std::string ext = std::filesystem::path(name).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".2d") return InputKind::drawing;
  if (ext == ".shd") return InputKind::shade;
  if (ext == ".twg") return InputKind::text;
  return InputKind::unknown;
}

bool writeshapes(const Writers& writers, InputKind kind, File& in, File& out, const std::string& title,
                 const Options& options, Outcome& outcome) {
  shapes::Report report;
  shapes::Reading reading{options.markers};
  bool done;
  // A text is looked into to tell which of the two it is; anything not recognised as shade text is
  // read as a drawing.
  if (kind == InputKind::shade || (kind == InputKind::text && shapes::isshadetext(in))) {
    if (kind == InputKind::text) {
      shapes::TextSource source(in, textToShade, 8);
      done = writers.shade(source, out, title, report);
    } else {
      shapes::BinarySource source(in, 8);
      done = writers.shade(source, out, title, report);
    }
  } else if (kind == InputKind::text) {
    shapes::TextSource source(in, textToDrawing, 128);
    done = writers.drawing(source, out, title, reading, report);
  } else {
    shapes::BinarySource source(in, 128);
    done = writers.drawing(source, out, title, reading, report);
  }
  // The report is turned into warnings before `done` is tested, so a failed run passes them on
  // too.
  if (report.skipped > 0) {
    outcome.warnings.push_back(std::to_string(report.skipped) + " " + report.things +
                               (report.skipped == 1 ? "" : "s") + " " + writers.leftout +
                               ": a coordinate is not a number, infinite or beyond 1e15");
  }
  if (report.badfirst) {
    outcome.warnings.push_back(std::string("the first record is no SAV0DATA record; ") + writers.anyway);
  }
  if (report.shortrecord) outcome.warnings.push_back("the file ends in a short record, completed with zeros");
  if (report.endsearly) outcome.warnings.push_back("the shade file ends before its end record");
  if (!done) {
    outcome.writeerror = report.writeerror;
    outcome.error = report.failure;
  }
  return done;
}

Outcome convert(const std::string& input, const std::string& output, const Options& options,
                const Render& render, const std::string& noun) {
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
  // An output may need several passes over its input.
  int in = S_ISREG(info.st_mode) ? hostopen(input, 0, openregular) : -1;
  if (in < 0) {
    o.error = S_ISREG(info.st_mode) ? reason() : "not a regular file";
    return o;
  }
  File& infile = *diskfile(in);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  std::string title = input.substr(input.rfind('/') + 1);

  if (output == "-") {
    // The stream gets a duplicate, so the process's own standard output descriptor is not handed
    // over.
    int fd = sys::dup(STDOUT_FILENO);
    if (fd < 0) {
      o.error = "cannot write standard output: " + reason();
    } else {
      DiskFile out(fd);
      bool done = render(kind, infile, out, title, options, o);
      if (!done) {
        o.error = failure(o, "standard output");
      } else if (out.finish() != 0) {
        o.error = "cannot write standard output: " + reason();
      } else {
        o.ok = true;
      }
    }
    fileclose(in);
    return o;
  }

  // This has to come before outputopen, while the input is still untouched.
  if (hostsame(input, output)) {
    o.error = "the " + noun + " would overwrite the input " + output;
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
  bool done = render(kind, infile, *diskfile(handle), title, options, o);
  fileclose(in);
  if (!done) {
    o.error = failure(o, output);
    outputdrop(file, handle);
    return o;
  }
  // Here 0 means failure, unlike finish above. The reason is taken before outputdrop, which could
  // change errno.
  if (outputsave(file, handle) == 0) {
    o.error = "cannot write " + output + ": " + reason();
    outputdrop(file, handle);
    return o;
  }
  o.ok = true;
  return o;
}

}  // namespace cli
