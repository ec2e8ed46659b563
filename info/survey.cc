/*
 * Walks one drawing, scene or shade file and gathers its counts, levels, pens and extents.
 * survey() opens the input, by name or from bytes read whole beforehand, and gives each record the
 * reader yields to walkrecord(), which updates the tallies and then calls the observer for texts,
 * damage and last the record itself. The version and the file's own damage are taken after the
 * last record, once the reader has ended without an error.
 */
#include "info/survey.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file.h"
#include "platform/sys.h"

namespace info {

namespace {

void count(Survey::Counts& counts, const std::string& name) {
  // Searching a list keeps the names in the order first seen, which a map would lose: LINEO,
  // WORDS, LINEO gives LINEO 2, WORDS 1.
  for (auto& [known, n] : counts) {
    if (known == name) {
      ++n;
      return;
    }
  }
  counts.emplace_back(name, 1);
}

void widen(Survey::Extents& e, const double* p, int axes, const char* of) {
  // One NaN drops the whole point, before anything in `e` has changed.
  for (int i = 0; i < axes; ++i) {
    // A value that is not a number says nothing about where things lie.
    if (p[i] != p[i]) return;
  }
  if (!e.any) {
    e.any = true;
    e.of = of;
    // The first point sets both ends. Widening from the zeros would pull the origin in: x of 10
    // and 550 must give 10 .. 550, not 0 .. 550.
    for (int i = 0; i < axes; ++i) e.low[i] = e.high[i] = p[i];
    return;
  }
  for (int i = 0; i < axes; ++i) {
    if (p[i] < e.low[i]) e.low[i] = p[i];
    if (p[i] > e.high[i]) e.high[i] = p[i];
  }
}

// Reads a whole file: a path of this system, or standard input for "-".
bool readwhole(const std::string& input, std::string& bytes, std::string& error) {
  int handle = -1;
  if (input != "-") {
    handle = hostopen(input, 0, openregular);
  } else if (int fd = sys::dup(STDIN_FILENO); fd >= 0) {
    // A duplicate is adopted, so that closing the handle leaves descriptor 0 itself open.
    handle = fileadopt(fd);
  }
  if (handle < 0) {
    error = input + ": " + (errno == EINVAL ? std::string("not a regular file") : std::strerror(errno));
    return false;
  }
  char buffer[64 * 1024];
  for (long got; (got = fileread(handle, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(got));
  // The loop ends alike at the end of the file and on a failed read, so the error is asked for
  // here, while the handle is still open.
  int failed = fileerror(handle);
  fileclose(handle);
  if (failed != 0) {
    error = input + ": " + std::strerror(failed);
    return false;
  }
  return true;
}

void walkrecord(const tarvo::Record& r, Survey& s, const Observer& o) {
  ++s.records;
  count(s.kinds, r.kind);
  bool picture = s.kind == tarvo::FileKind::drawing && std::strcmp(r.kind, "PICDATA") == 0;
  const tarvo::Field* in = picture ? r.field("IN") : nullptr;
  const tarvo::Field* in2 = picture ? r.field("IN", 1) : nullptr;
  if (picture) {
    ++s.objects;
    std::string cls = r.pictureclass[0] != '\0' ? r.pictureclass : "unknown";
    count(s.classes, cls);
    if (const tarvo::Field* lv = r.field("LV")) count(s.levels[static_cast<int>(lv->integer)], cls);
    if (const tarvo::Field* pn = r.field("PN")) ++s.pens[static_cast<int>(pn->integer)];
    if (in != nullptr && in2 != nullptr) {
      double p[2] = {in->real, in2->real};
      widen(s.extents, p, 2, "insertion points");
    }
  } else if (s.kind == tarvo::FileKind::scene && std::strcmp(r.kind, "POINTS") == 0) {
    double p[3] = {r.field("PT", 0)->real, r.field("PT", 1)->real, r.field("PT", 2)->real};
    widen(s.extents, p, 3, "points");
  } else if (s.kind == tarvo::FileKind::shade && std::strcmp(r.kind, "point") == 0) {
    double p[2] = {r.field("PT", 0)->real, r.field("PT", 1)->real};
    widen(s.extents, p, 2, "points");
  } else if (s.kind == tarvo::FileKind::shade && std::strcmp(r.kind, "polygon") == 0) {
    ++s.pens[static_cast<int>(r.field("PY", 1)->integer)];
  }
  for (const tarvo::Field& f : r.fields) {
    if (f.type != tarvo::ValueType::text || f.text.empty()) continue;
    // Counted before the observer is looked at, so the total is the same whether or not anyone
    // listens.
    ++s.texts;
    if (!o.text) continue;
    Survey::Text t;
    t.record = r.number;
    t.where = std::string(f.classpart ? r.pictureclass : r.kind) + "." + f.key;
    if (in != nullptr && in2 != nullptr) {
      t.placed = true;
      t.x = in->real;
      t.y = in2->real;
    }
    t.text = f.text;
    o.text(t);
  }
  for (const tarvo::Damage& d : r.damage) {
    ++s.damaged;
    if (o.damage) o.damage({r.number, tarvo::damagename(d.kind), d.what});
  }
  if (o.record) o.record(r);
}

}  // namespace

bool survey(const std::string& input, Survey& s, const Observer& o, std::string* bytes) {
  s.name = input;
  tarvo::Reader reader;
  std::string whole;
  tarvo::InputKind kind = tarvo::kindofname(input);
  bool opened = false;
  if (bytes != nullptr || input == "-") {
    if (!readwhole(input, whole, s.error)) return false;
    opened = reader.openbytes(whole, kind);
  } else {
    opened = reader.openfile(input, kind);
  }
  if (!opened) {
    s.error = reader.error();
    // An error that already begins with the file's name does not get it a second time.
    if (s.error.rfind(input, 0) != 0) s.error = input + ": " + s.error;
    return false;
  }
  s.kind = reader.kind();
  s.fromtext = reader.fromtext();
  std::string binary;
  while (const tarvo::Record* r = reader.next()) {
    if (bytes != nullptr && s.fromtext) binary += r->bytes;
    walkrecord(*r, s, o);
  }
  // next() gives null both at the end and on failure; the error text tells them apart.
  if (!reader.error().empty()) {
    s.error = input + ": " + reader.error();
    return false;
  }
  s.version = reader.version();
  for (const tarvo::Damage& d : reader.filedamage()) {
    ++s.damaged;
    if (o.damage) o.damage({-1, tarvo::damagename(d.kind), d.what});
  }
  // Reached on success alone: a failed walk leaves `*bytes` as it was.
  if (bytes != nullptr) *bytes = s.fromtext ? std::move(binary) : std::move(whole);
  return true;
}

}  // namespace info
