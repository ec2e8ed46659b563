// libtarvo's reading API: the records of a 2D drawing (.2d), a 3D scene
// (.3d) or a shade file (.shd) as data. A Reader opens a file, bytes in
// memory, or the interchange text (.twg) of any of the three, and hands out
// its records in order, one at a time: each with its number, its kind, and
// every field that the record layout gives it, by key, with a typed value.
//
// Reading streams: a binary file is read one record at a time and only the
// current record is held, whatever the file's size. An interchange text is
// first translated into its binary file in memory by the translator that
// tarvo uses for it (so it is read exactly as tarvo reads it), and the
// records of that are walked.
//
// Damage is data, not a failure: a short last record, an unknown status, a
// bad first record, an unknown picture-object class and a field outside the
// range that the text direction keeps it in are each a Damage of the record
// they are found in, and the walk goes on. Only a file that cannot be opened
// or read, or a text whose translation fails, makes the Reader fail, with
// the reason in error().
//
// A Reader is used by one thread at a time; any number of Readers may work
// at the same time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// The kind of file whose records are read.
enum class FileKind { drawing, scene, shade };

// What the caller says an input is. `guess` tells it by the name's
// extension (.2d, .3d, .shd, .twg, any letter case) and otherwise by its
// first bytes; `text` is the interchange text of any of the three kinds.
enum class InputKind { guess, drawing, scene, shade, text };

// The type of a field's value.
enum class ValueType {
  integer,  // a byte, word or long of the record: `integer`
  real,     // a 64-bit real: `real`
  single,   // a 32-bit real: `real`, widened exactly
  flags,    // a bit field of `bits` bits (1 for a switch): `integer`
  text,     // a text, converted from the DOS code page to UTF-8: `text`
  levels,   // a level set: the numbers of the levels set in `levels`
};

// One value of a record. A key line of the interchange text may carry
// several values ("GX: 1 2 3"): each is a Field of that key, `index`
// numbering them from 0 and `count` saying how many the key has.
struct Field {
  const char* key = "";    // the line's key, such as "GX": valid for the life of the program
  int index = 0;
  int count = 1;
  bool classpart = false;  // in a picture object's class part, not its common part
  int offset = 0;          // the first byte of the record that the value lies in
  int size = 0;            // and how many bytes it spans (a bit field: those of its bits)
  ValueType type = ValueType::integer;
  // Where the text writes a fixed line or value for the field whatever the
  // record holds (the version, which it writes as 54; a field that exists
  // only from version 54 on, in a file of another version): that text, such
  // as "RA: 0 0". Null for every other field.
  const char* fixed = nullptr;
  int64_t integer = 0;
  int bits = 0;
  double real = 0;
  std::string text;
  std::vector<int> levels;
};

enum class DamageKind {
  shortrecord,    // the file ends inside this record; the missing bytes read as zeros
  unknownstatus,  // a status that names no record kind: the record is skipped
  badfirst,       // record 0 is not the kind that a file of this kind starts with, or is missing
  badversion,     // record 0 names a version that is not read without a warning
  unknownclass,   // a picture object of class 0 or 10 to 15: no class part
  outofrange,     // a field that translating through the text would change
  endsearly,      // a shade file that ends where a polygon or point record is due
  trailing,       // bytes after a shade file's end record, which no translation reads
};

// The name of a damage kind: "short-record", "unknown-status", "bad-first-record",
// "bad-version", "unknown-class", "out-of-range", "ends-early", "trailing".
const char* damagename(DamageKind kind);

struct Damage {
  DamageKind kind;
  std::string what;  // one sentence, such as "LV 0 is not a level (1 to 250)"
  std::string key;   // the field's key, for outofrange; else empty
};

// What a drawing program draws of a picture object or a shade polygon, as
// the project's one reading of them gives it (man tarvoinfo lists it): a
// line, a closed polyline, an elliptical arc, a cubic, a text, a point, a
// marker for an object whose geometry the file does not fix, or a filled
// polygon. Coordinates are as the file holds them, NaN and the infinities
// included.
enum class ShapeKind { line, polyline, arc, cubic, text, point, marker, polygon };

// "line", "polyline", "arc", "cubic", "text", "point", "marker", "polygon".
const char* shapename(ShapeKind kind);

struct Point {
  double x = 0, y = 0;
};

struct Shape {
  ShapeKind kind = ShapeKind::point;
  int level = 0;            // LV; a shade polygon: 1
  int pen = 0;              // PN; a shade polygon: its colour number
  int64_t record = 0;       // the object's record; a shade polygon: its polygon record
  const char* objectclass = "";  // a marker's class ("LINDIM", ..., "unknown")
  bool closed = false;      // a polyline that joins its last point to its first
  // line: start, end; polyline and polygon: the corners; cubic: start, two
  // control points, end; text, point, marker: where it stands.
  std::vector<Point> points;
  // arc: the points centre + R(rotation) (rx cos t, ry sin t) for t from
  // `start` counter-clockwise through `sweep` radians (2 pi: the whole
  // ellipse); text: its angle, counter-clockwise.
  Point centre;
  double rx = 0, ry = 0;
  double rotation = 0;
  double start = 0, sweep = 0;
  double height = 0;        // text: its height, or 0 for a reader's own size
  std::string text;         // text: in UTF-8
};

// One record as read. The names are those of the record layout: for
// drawings "SAV0DATA" ... "SYMDATA", "NULDATA", "PICDATA"; for scenes
// "HEADER", "POINTS", ...; for shade files "header", "polygon", "point" and
// "end"; "unknown" for a status that names none.
struct Record {
  int64_t number = 0;            // from 0, as messages and the text count
  const char* kind = "";
  const char* pictureclass = "";  // a picture object's class ("LINEO", ...), else ""
  int status = 0;                // the status field (drawing, scene), else the kind's place
  std::vector<Field> fields;     // in the order of the layout's key lines
  std::vector<Damage> damage;
  // The shape of a picture object; a shade file's polygon, on the record
  // that completes it (its last point record). Empty for the others.
  std::vector<Shape> shapes;
  std::string bytes;             // the record's bytes (a short one completed with zeros)

  // The first field of `key` (of the class part when `classpart`), or null.
  const Field* field(std::string_view key, int index = 0, bool classpart = false) const;
};

// The key lines of a record kind, as the layout gives them; the same walk
// yields the fields of a record, so a reader can list what a kind holds
// without a record of it. A key with several values is listed once.
struct KindKeys {
  FileKind file;
  const char* kind;
  const char* pictureclass;  // "" but for a picture object's class part
  std::vector<const char*> keys;
};
std::vector<KindKeys> layoutkeys();

// The kind that a file's name gives by its extension (.2d, .3d, .shd, .twg,
// any letter case); `guess` for any other.
InputKind kindofname(const std::string& path);

class Reader {
 public:
  Reader();
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Opens the file `path` (a path of this system), a regular file. False
  // with error() set when it cannot be opened, is a directory, a device or a
  // FIFO (whose bytes openbytes takes), or is a text whose translation
  // fails.
  bool openfile(const std::string& path, InputKind kind = InputKind::guess);
  // Reads the records of `bytes`, which are copied.
  bool openbytes(std::string_view bytes, InputKind kind = InputKind::guess);

  // What was opened: its kind, whether it came from the interchange text,
  // and the version that its record 0 names (0 for shade files, which have
  // none).
  FileKind kind() const;
  bool fromtext() const;
  int version() const;

  // The next record, or null at the end of the records or when a read
  // failed (error() then says why). The record stays valid until the next
  // call.
  const Record* next();

  // Damage that belongs to the file rather than to a record (an empty file,
  // a shade file that ends early, bytes after its end record): complete
  // once next() has returned null.
  const std::vector<Damage>& filedamage() const;

  // Why the last open or read failed; empty when nothing did.
  const std::string& error() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The layout version that a version number names, such as "5.4" for 54;
// "5.0" for the earlier layout 50 that upgrade converts.
std::string layoutname(int version);

// The shortest text of `x` that reads back as exactly the same double
// ("0.1", "1e+300"), or "NaN", "Infinity", "-Infinity" ; `single` gives the
// shortest that reads back as the same 32-bit real.
std::string realtext(double x, bool single = false);

}  // namespace tarvo
