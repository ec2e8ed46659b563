/*
 * Reads drawing, scene and shade files record by record and hands out each record with its fields,
 * shapes and damage. Opening builds a fresh State and settles the kind from the caller, the file
 * name or the first bytes; an interchange text is first translated into a binary file in memory,
 * so that reading has a single path. Each next() then loads one record of fixed size and lets the
 * walk for that kind of file fill in the shared Record. Odd content is noted as damage and reading
 * goes on, while a failed open or read sets the error and ends it.
 */
#include "tarvo/records.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "draw2d/drawingtotext.h"
#include "draw2d/layout2d.h"
#include "draw2d/texttodrawing.h"
#include "geom/geom.h"
#include "interchange/fieldtext.h"
#include "text/bits.h"
#include "text/bytes.h"
#include "console/console.h"
#include "platform/file.h"
#include "reading/textreader.h"
#include "model3d/layout3d.h"
#include "model3d/texttoscene.h"
#include "shade/shadelayout.h"
#include "shade/shadetext.h"
#include "text/cp437.h"
#include "tarvo/geometry.h"
#include "tarvo/walk.h"

namespace tarvo {

const char* damagename(DamageKind kind) {
  switch (kind) {
    case DamageKind::shortrecord: return "short-record";
    case DamageKind::unknownstatus: return "unknown-status";
    case DamageKind::badfirst: return "bad-first-record";
    case DamageKind::badversion: return "bad-version";
    case DamageKind::unknownclass: return "unknown-class";
    case DamageKind::outofrange: return "out-of-range";
    case DamageKind::endsearly: return "ends-early";
    case DamageKind::trailing: return "trailing";
  }
  return "unknown";
}

// A key alone may not be unique, so the index and the part of the record must match too. The
// pointer leads into `fields` and is good only until they change.
const Field* Record::field(std::string_view key, int index, bool classpart) const {
  for (const Field& f : fields) {
    if (key == f.key && f.index == index && f.classpart == classpart) return &f;
  }
  return nullptr;
}

// Version 54 becomes "5.4"; zero or less, as when no version was read, gives an empty text.
std::string layoutname(int version) {
  if (version <= 0) return "";
  return std::to_string(version / 10) + "." + std::to_string(version % 10);
}

// Gives the shortest text that reads back as the same number. A value stored in single precision
// must be shortened as a float: 0.1f held in a double would otherwise come out as
// 0.10000000149011612 instead of 0.1.
std::string realtext(double x, bool single) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  // Ample for the shortest form of a double, which is why the result's error code is not looked
  // at.
  char text[64];
  std::to_chars_result done = single ? std::to_chars(text, text + sizeof text, static_cast<float>(x))
                                     : std::to_chars(text, text + sizeof text, x);
  return std::string(text, done.ptr);
}

namespace {

using detail::Geometry;
using detail::Part;

// Reads up to `size` bytes of the next record; the rest of the record is
// zeroed. The number of bytes read, 0 at the end of the file, -1 when the
// read failed.
long readup(File& in, uint8_t* record, long size) {
  long got = 0;
  // A read may deliver less than was asked for, so it is repeated until the record is full, the
  // file ends or the read fails.
  while (got < size) {
    long n = in.read(record + got, size - got);
    if (n <= 0 || n > size - got) break;
    got += n;
  }
  // Tested before the count is used, so that a failure halfway through a record is not taken for a
  // short record at the end of the file.
  if (in.error() != 0) return -1;
  // The buffer still holds the record before, whose bytes would otherwise pass for part of this
  // one.
  if (got < size) std::memset(record + got, 0, static_cast<size_t>(size - got));
  return got;
}

// A console that keeps what a translator says, for the reason of a failed
// translation from text.
class Keep final : public ::Sink {
 public:
  bool write(std::string_view bytes) override {
    // Keeps at most 4096 bytes, yet reports success for the rest, so the translator does not see a
    // failed write. The test of the size also keeps the subtraction from wrapping.
    if (kept.size() < 4096) kept.append(bytes.substr(0, 4096 - kept.size()));
    return true;
  }
  std::string kept;
};

// The lines of what a translator said, without its meter and blank lines.
std::string spoken(std::string_view console) {
  std::string out;
  size_t at = 0;
  while (at < console.size()) {
    // Either CR or LF ends a line, so a CR LF pair yields an empty line, which is dropped below.
    // "\aBad value\r\nWork done 10%\r" comes out as "Bad value".
    size_t end = console.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = console.size();
    std::string_view line = console.substr(at, end - at);
    while (!line.empty() && (line.front() == '\a' || line.front() == ' ')) line.remove_prefix(1);
    if (!line.empty() && line.find("Work done") == std::string_view::npos) {
      if (!out.empty()) out += ' ';
      out += line;
    }
    at = end + 1;
  }
  return out;
}

// Only the name is folded to lower case, so `ext` must be given in lower case.
bool endswith(const std::string& name, const char* ext) {
  size_t n = std::strlen(ext);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = name[name.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ext[i]) return false;
  }
  return true;
}

}  // namespace

InputKind kindofname(const std::string& name) {
  if (endswith(name, ".2d")) return InputKind::drawing;
  if (endswith(name, ".3d")) return InputKind::scene;
  if (endswith(name, ".shd")) return InputKind::shade;
  if (endswith(name, ".twg")) return InputKind::text;
  // Leaves the choice to the first bytes of the file, which start() looks at.
  return InputKind::guess;
}

namespace {

// The kind that the first bytes of a file show: a text begins with a
// section start; record 0 of a drawing has status 1 in its top five bits,
// that of a scene the status word 1. Anything else is taken for a shade
// file, whose first record is two sizes and a real.
InputKind kindofbytes(const uint8_t* first, long got) {
  // An input of fewer than two bytes falls through to the shade kind, so an empty one of unknown
  // kind is later reported as lacking its header record.
  if (got >= 3 && std::memcmp(first, "ST:", 3) == 0) return InputKind::text;
  if (got >= 2 && draw2d::statusof(first) == draw2d::SAV0DATA) return InputKind::drawing;
  if (got >= 2 && model3d::statusof(first) == model3d::HEADER) return InputKind::scene;
  return InputKind::shade;
}

// The rules of picture objects that are not a field's own: the level that
// an object lies on, and the values that the text direction changes as it
// stores them (an ellipse's segments, a text's line spacing).
void picturerules(Record& record) {
  // A record without the field passes; 0 and 251 are the nearest values that are reported.
  const Field* level = record.field("LV");
  if (level != nullptr && (level->integer < 1 || level->integer > 250)) {
    record.damage.push_back(
        {DamageKind::outofrange, "LV " + std::to_string(level->integer) + " is not a level (1 to 250)", "LV"});
  }
  if (std::strcmp(record.pictureclass, "ELLIPSE") == 0) {
    const Field* segments = record.field("SD", 0, true);
    const Field* polygon = record.field("PG", 0, true);
    // The number of segments matters only when the ellipse is kept as a polygon, so with PG 0 any
    // SD is accepted.
    if (segments != nullptr && polygon != nullptr && polygon->integer != 0 &&
        (segments->integer < 3 || segments->integer > 180)) {
      record.damage.push_back({DamageKind::outofrange,
                               "SD " + std::to_string(segments->integer) +
                                   " is outside 3 to 180, where the text direction keeps a polygon's segments",
                               "SD"});
    }
  } else if (std::strcmp(record.pictureclass, "WORDS") == 0) {
    const Field* spacing = record.field("LF", 0, true);
    if (spacing != nullptr && spacing->integer == 0) {
      record.damage.push_back({DamageKind::outofrange, "LF 0, which the text direction stores as 1", "LF"});
    }
  }
}

}  // namespace

// All that belongs to one open input. Opening replaces the whole object, so no damage, count or
// error of an earlier file can leak into the next.
struct Reader::State {
  FileKind kind = FileKind::drawing;
  bool fromtext = false;
  int version = 0;
  // The input is either this file or the one in memory, and `in` points at the one being read.
  int handle = notopen;              // an open file of this system
  std::unique_ptr<File> memory;      // or the bytes in memory
  // Null until an input has been opened, which next() takes as nothing to read.
  File* in = nullptr;
  int size = draw2d::recordsize;
  // The number of the record being read; next() raises it only after the walk, so record 0 is
  // still 0 there.
  int64_t number = 0;
  bool done = false;
  // The shade file's walk: points due before the next polygon, and whether
  // the end record was read.
  int64_t pointsdue = 0;
  bool shadeend = false;
  // Must hold the largest of the three record sizes, because readnext() reads `size` bytes into
  // it.
  uint8_t bytes[128] = {};
  Record record;
  Geometry geometry;
  std::vector<Damage> filedamage;
  std::string error;

  ~State() { fileclose(handle); }

  // Returns false so that a caller can record the reason and leave in one statement; `done` makes
  // the following calls of next() return null.
  bool fail(std::string why) {
    error = std::move(why);
    done = true;
    return false;
  }

  bool start(InputKind asked, const std::string& name);
  bool fromtextfile(File& text);
  bool readnext();
  void walkdrawing(long got);
  void walkscene(long got);
  void walkshade(long got);
};

Reader::Reader() : state_(std::make_unique<State>()) {}
Reader::~Reader() = default;

FileKind Reader::kind() const { return state_->kind; }
bool Reader::fromtext() const { return state_->fromtext; }
int Reader::version() const { return state_->version; }
const std::vector<Damage>& Reader::filedamage() const { return state_->filedamage; }
const std::string& Reader::error() const { return state_->error; }

bool Reader::openfile(const std::string& path, InputKind kind) {
  // Drops the earlier input together with its Record, so pointers from next() do not outlive
  // another open.
  state_ = std::make_unique<State>();
  State& s = *state_;
  // Only a regular file: a device or a FIFO may never end, or wait for a
  // writer that never comes.
  s.handle = hostopen(path, 0, openregular);
  if (s.handle < 0) {
    // EINVAL is taken as the answer for something that exists but is no regular file; any other
    // error is given in the system's words.
    return s.fail(path + ": " + (errno == EINVAL ? std::string("not a regular file") : std::strerror(errno)));
  }
  s.in = diskfile(s.handle);
  // A kind given by the caller beats the name. A name that tells nothing passes on the guess, and
  // the bytes decide.
  return s.start(kind == InputKind::guess ? kindofname(path) : kind, path);
}

bool Reader::openbytes(std::string_view bytes, InputKind kind) {
  state_ = std::make_unique<State>();
  State& s = *state_;
  // Works on a copy, so the caller's bytes need not outlive this call. There is no file name here,
  // and messages then go without a prefix.
  s.memory = std::make_unique<MemoryFile>(std::string(bytes));
  s.in = s.memory.get();
  return s.start(kind, "");
}

bool Reader::State::start(InputKind asked, const std::string& name) {
  if (asked == InputKind::guess) {
    uint8_t first[8] = {};
    long got = readup(*in, first, sizeof first);
    // The look at the first bytes moved the position; without going back, the first record would
    // begin in the wrong place.
    if (got < 0 || in->seek(1, 0) < 0) return fail(name + (name.empty() ? "" : ": ") + std::strerror(errno));
    asked = kindofbytes(first, got);
  }
  if (asked == InputKind::text) return fromtextfile(*in);
  kind = asked == InputKind::drawing ? FileKind::drawing : asked == InputKind::scene ? FileKind::scene : FileKind::shade;
  size = kind == FileKind::drawing ? draw2d::recordsize : kind == FileKind::scene ? model3d::recordsize : shade::recordsize;
  return true;
}

// Translates the text into its binary file in memory with the translator
// that tarvo runs for it, chosen by the text's first line as tarvo's own
// reader of that line would: "ST:SHD" a shade file, a section of the scene
// ("ST:3...") a scene, anything else a drawing.
bool Reader::State::fromtextfile(File& text) {
  std::string first;
  {
    // The inner block ends this reader before the text is rewound, so that the translator starts
    // again from the first line.
    TextInput input(text);
    if (input.ok()) input.line(first, 7);
  }
  if (text.seek(1, 0) < 0) return fail(std::strerror(errno));
  interchange::Translator translator = textToDrawing;
  kind = FileKind::drawing;
  // rfind with position 0 tests only the beginning of the line.
  if (first.rfind("ST:SHD", 0) == 0) {
    translator = textToShade;
    kind = FileKind::shade;
  } else if (first.rfind("ST:3", 0) == 0) {
    translator = textToScene;
    kind = FileKind::scene;
  }
  size = kind == FileKind::drawing ? draw2d::recordsize : kind == FileKind::scene ? model3d::recordsize : shade::recordsize;
  // Catches what the translator would say to a user, as it is the only account of why a text was
  // refused.
  Keep said;
  Console console(said);
  auto binary = std::make_unique<MemoryFile>();
  interchange::Options options;
  interchange::Carry carry;
  interchange::Context ctx{options, console, text, *binary, carry};
  // Both are needed: a translator may return true and still have marked the context as failed.
  bool ok = translator(ctx) && !ctx.failed;
  // Asked first, so that a failing disk is reported as such and not as an unreadable text.
  if (text.error() != 0) return fail(std::strerror(text.error()));
  if (!ok) return fail("not a readable interchange text: " + spoken(said.kept));
  // The translator has just written this file, so it must be rewound before the records are read
  // from it.
  binary->seek(1, 0);
  // For an input opened from bytes, `text` is the very object that this assignment destroys, so
  // nothing may touch it from here on, and `in` must be pointed at the new file.
  memory = std::move(binary);
  in = memory.get();
  fileclose(handle);
  fromtext = true;
  return true;
}

// Returns null both at the end and after a failure; error() tells them apart. The pointer leads to
// the same Record each time, refilled by the next call, so a caller who wants to keep a record
// must copy it.
const Record* Reader::next() {
  State& s = *state_;
  if (s.done || s.in == nullptr) return nullptr;
  if (!s.readnext()) {
    s.done = true;
    return nullptr;
  }
  ++s.number;
  return &s.record;
}

bool Reader::State::readnext() {
  // The end record closes a shade file, so what follows is only counted, not walked.
  if (kind == FileKind::shade && shadeend) {
    uint8_t rest[64];
    int64_t after = 0;
    // Readup gives the bytes really read, so 130 bytes count as 64, 64 and 2 although the last
    // block is filled up with zeros.
    for (long got; (got = readup(*in, rest, sizeof rest)) > 0;) after += got;
    if (after > 0) {
      filedamage.push_back({DamageKind::trailing,
                            std::to_string(after) + " bytes after the end record, which no translation reads", ""});
    }
    return false;
  }
  long got = readup(*in, bytes, size);
  if (got < 0) return fail(std::strerror(in->error()));
  if (got == 0) {
    // A drawing or scene may end after any whole record, so only an empty one is damaged. A shade
    // file needs its end record, and since reading stops there, running out of bytes here is early
    // in each case.
    if (kind != FileKind::shade && number == 0) {
      filedamage.push_back({DamageKind::badfirst, "the file is empty: its first record is missing", ""});
    } else if (kind == FileKind::shade) {
      const char* due = number == 0 ? "the file is empty: its header record is missing"
                        : pointsdue > 0 ? "the file ends where a point record is due"
                                        : "the file ends where a polygon record is due";
      filedamage.push_back({DamageKind::endsearly, due, ""});
    }
    return false;
  }
  // Kind and status are not reset here, because each path through the walks sets both.
  record.number = number;
  record.pictureclass = "";
  record.fields.clear();
  record.damage.clear();
  record.shapes.clear();
  // Keeps the full size even for a short record, with the zeros that stand in for its missing
  // bytes.
  record.bytes.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  if (got < size) {
    record.damage.push_back({DamageKind::shortrecord,
                             "the file ends " + std::to_string(got) + " bytes into this record of " +
                                 std::to_string(size) + "; the missing bytes read as zeros",
                             ""});
  }
  if (kind == FileKind::drawing) walkdrawing(got);
  else if (kind == FileKind::scene) walkscene(got);
  else walkshade(got);
  return true;
}

void Reader::State::walkdrawing(long) {
  using namespace draw2d;
  int status = statusof(bytes);
  record.status = status;
  if (number == 0) {
    // Record 0 is read as the first settings record whatever its status.
    record.kind = "SAV0DATA";
    // Kept for the whole file: the walks of all later records are given this version.
    version = load<int16_t>(bytes, 2);
    // A wrong status hides the check of the version, so a first record gets at most one of these
    // two reports. Version 51 is refused although its neighbours 50 and 52 pass.
    if (status != SAV0DATA) {
      record.damage.push_back({DamageKind::badfirst,
                               "status " + std::to_string(status) + ", where a drawing starts with 1 (SAV0DATA)", ""});
    } else if (version != 50 && (version < 52 || version > 54)) {
      record.damage.push_back({DamageKind::badversion, "version " + std::to_string(version) + " is none of 50 and 52 to 54", "VR"});
    }
    // Looks up the layout by the constant and not by `status`, which may name another kind or none
    // at all.
    detail::walk(settingskind(SAV0DATA)->lines, bytes, Part::common, record, version);
    return;
  }
  if (status == NULDATA) {
    record.kind = "NULDATA";
  } else if (status == PICDATA) {
    record.kind = "PICDATA";
    detail::walk(pictureattributes(), bytes, Part::common, record, version);
    // Asked before the class is looked up, so an object of unknown class is offered to the shape
    // module as well.
    geometry.picture(bytes, record);
    if (const PictureClass* c = pictureclass(classof(bytes))) {
      record.pictureclass = c->name;
      detail::walk(c->lines, bytes, Part::classpart, record, version);
      // Needs the fields of both walks, the common LV and those of the class, so it has to come
      // last.
      picturerules(record);
    } else {
      record.damage.push_back(
          {DamageKind::unknownclass, "class " + std::to_string(classof(bytes)) + " names no picture object", ""});
    }
  } else if (const Kind* k = settingskind(status)) {
    record.kind = k->record;
    detail::walk(k->lines, bytes, Part::common, record, version);
  } else {
    record.kind = "unknown";
    record.damage.push_back({DamageKind::unknownstatus, "status " + std::to_string(status) + " names no record kind", ""});
  }
}

void Reader::State::walkscene(long) {
  using namespace model3d;
  int status = statusof(bytes);
  record.status = status;
  // As in a drawing, record 0 is read as the header whatever its status, and its version then
  // applies to the records that follow.
  if (number == 0) {
    record.kind = "HEADER";
    version = load<int16_t>(bytes, 2);
    if (status != HEADER) {
      record.damage.push_back({DamageKind::badfirst,
                               "status " + std::to_string(status) + ", where a scene starts with 1 (HEADER)", ""});
    } else if (version < 53 || version > 54) {
      record.damage.push_back({DamageKind::badversion, "version " + std::to_string(version) + " is neither 53 nor 54", "VR"});
    }
    detail::walk(kindof(HEADER)->lines, bytes, Part::common, record, version);
    return;
  }
  // Handled ahead of the table, so such a record has a kind but no fields.
  if (status == NULDATA) {
    record.kind = "NULDATA";
  } else if (const Kind* k = kindof(status)) {
    record.kind = k->name;
    detail::walk(k->lines, bytes, Part::common, record, version);
  } else {
    record.kind = "unknown";
    record.damage.push_back({DamageKind::unknownstatus, "status " + std::to_string(status) + " names no record kind", ""});
  }
}

void Reader::State::walkshade(long) {
  using namespace shade;
  // Comes before the returns below, because the collector has to see each record in order, the
  // header and the end record included.
  geometry.shade(bytes, record);
  if (number == 0) {
    record.kind = "header";
    // Shade records are told apart by position alone, so the status reported here is the index of
    // the layout line used.
    record.status = headerrecord;
    detail::walk(fields::Table(&lines[headerrecord], 1), bytes, Part::common, record, version);
    return;
  }
  // After a polygon record that announces 3 points, the next three records are points whatever
  // they hold, and the fourth is again a polygon or the end.
  if (pointsdue > 0) {
    --pointsdue;
    record.kind = "point";
    record.status = pointrecord;
    detail::walk(fields::Table(&lines[pointrecord], 1), bytes, Part::common, record, version);
    return;
  }
  record.status = polygonrecord;
  detail::walk(fields::Table(&lines[polygonrecord], 1), bytes, Part::common, record, version);
  // Zero or a negative count marks the end record, which shares the polygon's layout and so still
  // shows its fields.
  int16_t count = pointcount(bytes);
  if (count <= 0) {
    record.kind = "end";
    shadeend = true;
  } else {
    record.kind = "polygon";
    pointsdue = count;
  }
}

// Lists the keys that each kind of record can carry, taken from the same layout tables that the
// walks use, so the two cannot drift apart.
std::vector<KindKeys> layoutkeys() {
  std::vector<KindKeys> all;
  auto add = [&all](FileKind file, const char* kind, const char* cls, fields::Table table) {
    KindKeys k{file, kind, cls, {}};
    for (const fields::Line& line : table) {
      if (line.count > 0) k.keys.push_back(line.key);
    }
    all.push_back(std::move(k));
  };
  // The entry is used without a test, so each status in this range must have a layout; a new
  // constant inside it needs one too. The same holds for the class codes in the loop further down.
  for (int status = draw2d::SAV0DATA; status <= draw2d::SYMDATA; ++status) {
    const draw2d::Kind* k = draw2d::settingskind(status);
    add(FileKind::drawing, k->record, "", k->lines);
  }
  // The common attributes stand under an empty class name, apart from those of each class; an
  // object's full set of keys is the two together.
  add(FileKind::drawing, "PICDATA", "", draw2d::pictureattributes());
  for (int code = draw2d::LINEO; code <= draw2d::ANGDIM; ++code) {
    const draw2d::PictureClass* c = draw2d::pictureclass(code);
    add(FileKind::drawing, "PICDATA", c->name, c->lines);
  }
  for (const model3d::Kind& k : model3d::allkinds()) add(FileKind::scene, k.name, "", k.lines);
  add(FileKind::shade, "header", "", fields::Table(&shade::lines[shade::headerrecord], 1));
  add(FileKind::shade, "polygon", "", fields::Table(&shade::lines[shade::polygonrecord], 1));
  add(FileKind::shade, "point", "", fields::Table(&shade::lines[shade::pointrecord], 1));
  // The end record is a polygon record of no points.
  add(FileKind::shade, "end", "", fields::Table(&shade::lines[shade::polygonrecord], 1));
  return all;
}

}  // namespace tarvo
