/*
 * Turns the command line into one report per input, as text or as JSON Lines, and an exit status
 * that sums up all of them. parsearguments() settles the mode and checks how the options combine;
 * Run then takes the inputs in order, sets up an observer for what the mode needs and lets
 * survey() walk the file. Texts, records and damage are written while the walk goes on, totals and
 * the round trip's result after it. Reports pass through the buffer of Out, while messages go
 * straight to standard error. Flags kept across the inputs decide the status at the end.
 */
#include "info/tarvoinfo.h"

#include <unistd.h>

#include <cmath>
#include <map>
#include <regex.h>

#include "info/json.h"
#include "info/survey.h"
#include "platform/sys.h"
#include "tarvo/roundtrip.h"

#ifndef TARVO_VERSION
#define TARVO_VERSION "0.0.0"
#endif

namespace info {

namespace {

// A compiled POSIX extended regular expression, as grep -E reads them.
class Pattern {
 public:
  Pattern() = default;
  // A copy would share what regcomp() allocated, and both destructors would free it.
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  ~Pattern() {
    if (compiled_) regfree(&regex_);
  }
  // False when `text` is no regular expression.
  bool compile(const std::string& text, bool anycase) {
    // Compiling again frees the earlier expression first. After a failed regcomp() there is
    // nothing to free, which is why compiled_ follows its result.
    if (compiled_) regfree(&regex_);
    compiled_ = regcomp(&regex_, text.c_str(), REG_EXTENDED | REG_NOSUB | (anycase ? REG_ICASE : 0)) == 0;
    return compiled_;
  }
  // With nothing compiled, no text matches. REG_NOSUB above fits the null match array here: a yes
  // or no is all that is asked.
  bool matches(const std::string& text) const { return compiled_ && regexec(&regex_, text.c_str(), 0, nullptr, 0) == 0; }

 private:
  regex_t regex_{};
  bool compiled_ = false;
};

// Standard output, gathered and written in large pieces; a write that the
// system refuses (a reader that went away) ends the output quietly.
class Out {
 public:
  // Writes whatever is left when the owner goes. Run::all() has flushed after each file by then,
  // so that a failure could still reach the exit status.
  ~Out() { flush(); }
  void add(std::string_view text) {
    buffer_ += text;
    // The limit is looked at after the text is added, so a long line is kept whole and the buffer
    // may pass 64 KB for a moment.
    if (buffer_.size() >= 64 * 1024) flush();
  }
  void line(std::string_view text) {
    add(text);
    add("\n");
  }
  void flush() {
    if (!failed_ && !buffer_.empty() && !sys::writeall(STDOUT_FILENO, buffer_.data(), buffer_.size())) failed_ = true;
    // Cleared after a failure too: later output is dropped instead of piling up in memory for the
    // rest of the file.
    buffer_.clear();
  }
  bool failed() const { return failed_; }

 private:
  std::string buffer_;
  bool failed_ = false;
};

void say(const std::string& text) { sys::writeall(STDERR_FILENO, text.data(), text.size()); }

bool option(const std::string& arg, const char* s, const char* l) { return arg == s || arg == l; }

// A number of the text reports: the shortest text that reads back exactly.
std::string number(double x) { return tarvo::realtext(x); }

std::string counts(const std::vector<std::pair<std::string, int64_t>>& list) {
  std::string out;
  // Joins the pairs in list order: LINEO 1 and WORDS 2 become "LINEO 1, WORDS 2". An empty list
  // gives an empty string, so callers leave out the brackets themselves.
  for (const auto& [name, n] : list) out += (out.empty() ? "" : ", ") + name + " " + std::to_string(n);
  return out;
}

std::string kindname(tarvo::FileKind kind) {
  switch (kind) {
    case tarvo::FileKind::drawing: return "drawing";
    case tarvo::FileKind::scene: return "scene";
    case tarvo::FileKind::shade: return "shade";
  }
  return "";
}

std::string describe(const Survey& s) {
  std::string out = s.name + ": " + (s.kind == tarvo::FileKind::shade ? "shade file" : kindname(s.kind));
  if (s.fromtext) out += " (from its interchange text)";
  // Shade files have no layout to name, and a file without records gets none either. Version 50 of
  // a drawing reads ", layout 5.0 (version 50), which upgrade converts to 5.4".
  if (s.kind != tarvo::FileKind::shade && s.records > 0) {
    out += ", layout " + tarvo::layoutname(s.version) + " (version " + std::to_string(s.version) + ")";
    if (s.kind == tarvo::FileKind::drawing && s.version == 50) out += ", which upgrade converts to 5.4";
  }
  return out;
}

std::string place(const Survey::Text& t) {
  std::string out = t.where;
  // The point follows the place for picture objects alone: "WORDS.NT@20,300", but "STGDATA.NT" for
  // a settings text.
  if (t.placed) out += "@" + number(t.x) + "," + number(t.y);
  return out;
}

// Negative numbers stand for the file as a whole, as in Survey::Hurt, where -1 marks damage that
// belongs to no single record.
std::string recordname(int64_t record) { return record < 0 ? "file" : "record " + std::to_string(record); }

// The JSON object's start common to every line: type, schema and file.
std::string jsonstart(const char* type, const std::string& file) {
  // The object is left open: the caller adds its own members, each starting with a comma, and the
  // closing brace.
  std::string out = "{\"type\":\"";
  out += type;
  out += "\",\"schema\":" + std::to_string(schemaversion) + ",\"file\":";
  appendstring(out, file);
  return out;
}

void appendrecordnumber(std::string& out, int64_t record) {
  out += ",\"record\":";
  // The member is there even without a record, as null, so that a line about the file has the same
  // shape as one about a record.
  out += record < 0 ? "null" : std::to_string(record);
}

// One run over all the inputs. Its flags gather over the files and are never reset, so one bad
// file marks the whole run. It keeps a reference to the arguments, which must outlive it.
class Run {
 public:
  explicit Run(const Arguments& a) : a_(a) {
    // The result is not looked at, because parsearguments() has already compiled the same pattern
    // with the same case setting and turned a bad one into an error.
    if (a.mode == Mode::grep) pattern_.compile(a.pattern, a.anycase);
  }

  int all() {
    for (const std::string& input : a_.inputs) {
      file(input);
      // Flushed after each file, so that its report is out before a message about the next one,
      // and so that an output that has gone away ends the run before another file is read.
      out_.flush();
      if (out_.failed()) break;
    }
    if (out_.failed()) trouble_ = true;
    switch (a_.mode) {
      // The worst finding wins: trouble over damage, damage over a failed round trip. A damaged
      // file and a merely failing one together give 1; an unreadable file beside them gives 3.
      case Mode::check: return trouble_ ? 3 : damaged_ ? 1 : fails_ ? 2 : 0;
      // Trouble outweighs a match: a run that found the text in one file but could not read
      // another returns 2, not 0.
      case Mode::grep: return trouble_ ? 2 : matched_ ? 0 : 1;
      default: return trouble_ ? 1 : 0;
    }
  }

 private:
  void file(const std::string& input) {
    Survey s;
    Observer observer;
    // Observers are set just where their output is wanted. survey() skips the making of a Text
    // when nobody asks for it, and counts the same either way.
    if (a_.json && a_.records) {
      // Captures by reference, which holds because survey() calls it while `input` and this Run
      // are still there.
      observer.record = [&](const tarvo::Record& r) {
        std::string line = jsonstart("record", input);
        appendrecordnumber(line, r.number);
        line += ",\"kind\":";
        appendstring(line, r.kind);
        // Records without a picture class leave the member out instead of giving an empty name.
        if (r.pictureclass[0] != '\0') {
          line += ",\"class\":";
          appendstring(line, r.pictureclass);
        }
        line += ",\"status\":" + std::to_string(r.status);
        appendfields(line, r);
        appendshapes(line, r);
        line += ",\"damage\":[";
        for (size_t i = 0; i < r.damage.size(); ++i) {
          if (i > 0) line += ',';
          line += "{\"kind\":";
          appendstring(line, tarvo::damagename(r.damage[i].kind));
          line += ",\"what\":";
          appendstring(line, r.damage[i].what);
          line += '}';
        }
        line += "]}";
        out_.line(line);
      };
    }
    // With --json, the plain summary lists the texts too, while --levels and --check leave them
    // out.
    if (a_.mode == Mode::texts || a_.mode == Mode::grep || (a_.json && a_.mode == Mode::summary)) {
      observer.text = [&](const Survey::Text& t) { text(input, t); };
    }
    if (a_.mode == Mode::check || a_.json) {
      observer.damage = [&](const Survey::Hurt& h) { damage(input, h); };
    }
    std::string bytes;
    // The round trip needs the whole binary form in memory. The other modes pass null, and a named
    // file is then read record by record.
    bool keep = a_.mode == Mode::check;
    if (!survey(input, s, observer, keep ? &bytes : nullptr)) {
      // Remembered for the exit status, and the run goes on with the next input. Lines written
      // before the reader failed stay in the output; in JSON an "error" line follows them in place
      // of the "file" line.
      trouble_ = true;
      say("tarvoinfo: " + s.error + "\n");
      if (a_.json) {
        std::string line = jsonstart("error", input) + ",\"error\":";
        appendstring(line, s.error);
        out_.line(line + "}");
      }
      return;
    }
    tarvo::RoundTrip trip;
    if (keep) {
      trip = tarvo::roundtrip(s.kind, bytes);
      // A damaged file counts as damaged and not also as failing, since the status for a failed
      // round trip is meant for files that are otherwise whole.
      if (s.damaged > 0) damaged_ = true;
      else if (!trip.survives) fails_ = true;
    }
    if (a_.json) {
      // The "file" line comes last for each input, after its texts, records, damage and
      // differences, so a reader of the JSON can take it as the end of that file. All modes write
      // it.
      if (keep) differences(input, trip);
      summaryjson(s, keep ? &trip : nullptr);
      return;
    }
    switch (a_.mode) {
      case Mode::summary: summary(s); break;
      case Mode::levels: levels(s); break;
      case Mode::check: check(s, trip); break;
      // The texts of --texts and --grep were written during the walk, so nothing is left to report
      // here.
      default: break;
    }
  }

  void text(const std::string& input, const Survey::Text& t) {
    if (a_.mode == Mode::grep) {
      // Filters before either form of output, so --grep with --json gives "text" lines for the
      // matches alone.
      if (!pattern_.matches(t.text)) return;
      matched_ = true;
    }
    if (!a_.json) {
      // One line a text, as in "sample.2d:15:WORDS.NT@20,300:Sample drawing". The record number
      // counts from 0.
      out_.line(input + ":" + std::to_string(t.record) + ":" + place(t) + ":" + t.text);
      return;
    }
    std::string line = jsonstart("text", input);
    appendrecordnumber(line, t.record);
    line += ",\"where\":";
    appendstring(line, t.where);
    if (t.placed) {
      line += ",\"at\":[";
      appendreal(line, t.x);
      line += ',';
      appendreal(line, t.y);
      line += ']';
    }
    line += ",\"text\":";
    appendstring(line, t.text);
    out_.line(line + "}");
  }

  void damage(const std::string& input, const Survey::Hurt& h) {
    if (!a_.json) {
      if (a_.mode == Mode::check) out_.line(input + ": " + recordname(h.record) + ": " + h.kind + ": " + h.what);
      return;
    }
    std::string line = jsonstart("damage", input);
    appendrecordnumber(line, h.record);
    line += ",\"kind\":";
    appendstring(line, h.kind);
    line += ",\"what\":";
    appendstring(line, h.what);
    out_.line(line + "}");
  }

  void differences(const std::string& input, const tarvo::RoundTrip& trip) {
    for (const tarvo::Difference& d : trip.differences) {
      std::string line = jsonstart("difference", input);
      appendrecordnumber(line, d.record);
      if (!d.kind.empty()) {
        line += ",\"kind\":";
        appendstring(line, d.kind);
      }
      // Byte positions mean something inside a record alone, so a difference of the file as a
      // whole goes without them.
      if (d.record >= 0) line += ",\"first\":" + std::to_string(d.first) + ",\"last\":" + std::to_string(d.last);
      line += ",\"key\":";
      appendstring(line, d.key);
      line += ",\"why\":";
      appendstring(line, d.why);
      out_.line(line + "}");
    }
  }

  void summary(const Survey& s) {
    out_.line(describe(s));
    out_.line("  records: " + std::to_string(s.records) + (s.kinds.empty() ? "" : " (" + counts(s.kinds) + ")"));
    if (s.kind == tarvo::FileKind::drawing) {
      out_.line("  objects: " + std::to_string(s.objects) + (s.classes.empty() ? "" : " (" + counts(s.classes) + ")"));
    }
    if (!s.levels.empty()) {
      std::string line = "  levels:";
      // Levels come out in ascending order, since they are the keys of a map: " 1 (8) 7 (2)" for
      // eight objects on level 1 and two on level 7.
      for (const auto& [level, byclass] : s.levels) line += " " + std::to_string(level) + " (" + std::to_string(total(byclass)) + ")";
      out_.line(line);
    }
    if (!s.pens.empty()) {
      // The pens map holds the polygons' colours for a shade file, hence the other heading.
      std::string line = s.kind == tarvo::FileKind::shade ? "  colours:" : "  pens:";
      for (const auto& [pen, n] : s.pens) line += " " + std::to_string(pen) + " (" + std::to_string(n) + ")";
      out_.line(line);
    }
    if (s.extents.any) {
      const Survey::Extents& e = s.extents;
      std::string line = "  extents: x " + number(e.low[0]) + " .. " + number(e.high[0]) + ", y " + number(e.low[1]) +
                         " .. " + number(e.high[1]);
      // survey() fills z for scenes alone; for the other kinds it still holds its initial zeros.
      if (s.kind == tarvo::FileKind::scene) line += ", z " + number(e.low[2]) + " .. " + number(e.high[2]);
      out_.line(line + " (" + e.of + ")");
    }
    out_.line("  texts: " + std::to_string(s.texts));
    out_.line(s.damaged == 0 ? "  damage: none"
                             : "  damage: " + std::to_string(s.damaged) +
                                   (s.damaged == 1 ? " place (tarvoinfo --check lists it)"
                                                   : " places (tarvoinfo --check lists them)"));
  }

  static int64_t total(const std::vector<std::pair<std::string, int64_t>>& byclass) {
    int64_t n = 0;
    for (const auto& [name, count] : byclass) n += count;
    return n;
  }

  void levels(const Survey& s) {
    // Not an error: the file gets a line that says why there is nothing to list, and the exit
    // status stays as it is.
    if (s.kind != tarvo::FileKind::drawing) {
      out_.line(s.name + ": no levels: a " + (s.kind == tarvo::FileKind::scene ? "scene" : "shade file") +
                " puts no objects on levels");
      return;
    }
    out_.line(s.name + ":" + (s.levels.empty() ? " no picture objects" : ""));
    for (const auto& [level, byclass] : s.levels) {
      int64_t n = total(byclass);
      out_.line("  level " + std::to_string(level) + ": " + std::to_string(n) + (n == 1 ? " object" : " objects") + " (" +
                counts(byclass) + ")");
    }
  }

  void check(const Survey& s, const tarvo::RoundTrip& trip) {
    if (s.damaged == 0) out_.line(s.name + ": not damaged");
    else out_.line(s.name + ": damaged: " + std::to_string(s.damaged) + (s.damaged == 1 ? " place" : " places"));
    if (s.kind == tarvo::FileKind::drawing && s.version == 50) {
      out_.line(s.name + ": its settings records are of the layout 5.0, which upgrade converts to 5.4 first");
    }
    if (!trip.failure.empty()) {
      // A failure text ends the report here, before the list of differences and the verdict that
      // follows it.
      out_.line(s.name + ": does not survive the round trip through the text: " + trip.failure);
      return;
    }
    for (const tarvo::Difference& d : trip.differences) {
      std::string line = s.name + ": " + recordname(d.record);
      if (!d.kind.empty()) line += " (" + d.kind + ")";
      if (d.record >= 0) {
        // Both ends belong to the range: first 64 and last 65 gives "bytes 64 to 65", while equal
        // ends give the single "byte 80".
        line += d.first == d.last ? ", byte " + std::to_string(d.first)
                                  : ", bytes " + std::to_string(d.first) + " to " + std::to_string(d.last);
      }
      if (!d.key.empty()) line += ", " + d.key;
      out_.line(line + ": " + d.why);
    }
    if (trip.survives) {
      out_.line(s.name + ": survives the round trip through the text byte for byte");
    } else {
      std::string line = s.name + ": does not survive the round trip through the text";
      // The count is added when it is above zero, so the verdict never claims that 0 bytes differ.
      if (trip.bytes > 0) line += ": " + std::to_string(trip.bytes) + (trip.bytes == 1 ? " byte differs" : " bytes differ");
      out_.line(line);
    }
  }

  static void appendcounts(std::string& out, const char* name, const std::vector<std::pair<std::string, int64_t>>& list) {
    out += ",\"";
    out += name;
    out += "\":{";
    // The names become member names and cannot repeat, because count() in the survey merges equal
    // ones. The order first seen is kept.
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += ',';
      appendstring(out, list[i].first);
      out += ':' + std::to_string(list[i].second);
    }
    out += '}';
  }

  void summaryjson(const Survey& s, const tarvo::RoundTrip* trip) {
    std::string line = jsonstart("file", s.name) + ",\"kind\":";
    appendstring(line, kindname(s.kind));
    line += std::string(",\"fromtext\":") + (s.fromtext ? "true" : "false");
    // Left out, not null, under the same condition as in describe().
    if (s.kind != tarvo::FileKind::shade && s.records > 0) {
      line += ",\"version\":" + std::to_string(s.version) + ",\"layout\":";
      appendstring(line, tarvo::layoutname(s.version));
    }
    line += ",\"records\":" + std::to_string(s.records);
    appendcounts(line, "kinds", s.kinds);
    if (s.kind == tarvo::FileKind::drawing) {
      line += ",\"objects\":" + std::to_string(s.objects);
      appendcounts(line, "classes", s.classes);
      line += ",\"levels\":{";
      bool first = true;
      for (const auto& [level, byclass] : s.levels) {
        if (!first) line += ',';
        first = false;
        // JSON member names must be strings, so the level is quoted:
        // "7":{"objects":2,"classes":{...}}.
        line += "\"" + std::to_string(level) + "\":{\"objects\":" + std::to_string(total(byclass));
        appendcounts(line, "classes", byclass);
        line += '}';
      }
      line += '}';
    }
    line += s.kind == tarvo::FileKind::shade ? ",\"colours\":{" : ",\"pens\":{";
    bool first = true;
    for (const auto& [pen, n] : s.pens) {
      if (!first) line += ',';
      first = false;
      line += "\"" + std::to_string(pen) + "\":" + std::to_string(n);
    }
    line += "},\"extents\":";
    // Null when no point was seen: the zeros in Extents would otherwise read as a real point at
    // the origin.
    if (!s.extents.any) {
      line += "null";
    } else {
      line += '{';
      int axes = s.kind == tarvo::FileKind::scene ? 3 : 2;
      for (int i = 0; i < axes; ++i) {
        line += i == 0 ? "\"x\":[" : i == 1 ? ",\"y\":[" : ",\"z\":[";
        appendreal(line, s.extents.low[i]);
        line += ',';
        appendreal(line, s.extents.high[i]);
        line += ']';
      }
      line += ",\"of\":";
      appendstring(line, s.extents.of);
      line += '}';
    }
    line += ",\"texts\":" + std::to_string(s.texts);
    line += ",\"damaged\":" + std::to_string(s.damaged);
    // Set for --check alone, so in the other modes the two members are missing, which keeps "not
    // tested" apart from "does not survive".
    if (trip != nullptr) {
      line += std::string(",\"survives\":") + (trip->survives ? "true" : "false");
      line += ",\"differing_bytes\":" + std::to_string(trip->bytes);
    }
    out_.line(line + "}");
  }

  const Arguments& a_;
  Pattern pattern_;
  Out out_;
  bool trouble_ = false;
  bool damaged_ = false;
  bool fails_ = false;
  bool matched_ = false;
};

}  // namespace

Arguments parsearguments(const std::vector<std::string>& args) {
  Arguments a;
  bool options = true;
  int modes = 0;
  // Keeps the first fault and drops the later ones, so the message names the earliest problem
  // found.
  auto fault = [&a](std::string why) {
    if (a.error.empty()) a.error = std::move(why);
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument is taken as a file name, which also keeps arg[0] from being read on an
    // empty string.
    if (!options || arg == "-" || arg.empty() || arg[0] != '-') {
      a.inputs.push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (option(arg, "-h", "--help")) {
      a.help = true;
    } else if (option(arg, "-V", "--version")) {
      a.version = true;
    } else if (arg == "--levels") {
      // Counts mentions, not different modes, so --levels given twice is refused as well. The last
      // one stays in a.mode, which picks the exit status of a faulty command line.
      a.mode = Mode::levels, ++modes;
    } else if (arg == "--texts") {
      a.mode = Mode::texts, ++modes;
    } else if (arg == "--check") {
      a.mode = Mode::check, ++modes;
    } else if (arg == "--grep" || arg == "-e") {
      a.mode = Mode::grep, ++modes;
      if (i + 1 == args.size()) fault("option '" + arg + "' needs a pattern");
      else a.pattern = args[++i];
    } else if (arg.starts_with("--grep=")) {
      a.mode = Mode::grep, ++modes;
      // Skips the 7 characters of "--grep=". What is left may be empty.
      a.pattern = arg.substr(7);
    } else if (option(arg, "-i", "--ignore-case")) {
      a.anycase = true;
    } else if (arg == "--json") {
      a.json = true;
    } else if (arg == "--records") {
      a.records = true;
    } else {
      fault("unknown option '" + arg + "'");
    }
  }
  // These checks wait until all arguments are read, so that -i may come before --grep and
  // --records before --json.
  if (modes > 1) fault("give one of --levels, --texts, --grep and --check at most");
  if (a.records && !a.json) fault("--records goes with --json");
  if (a.anycase && a.mode != Mode::grep) fault("-i goes with --grep");
  if (a.error.empty() && a.mode == Mode::grep) {
    // Compiled here just to test it, before any file is opened; Run compiles its own.
    Pattern pattern;
    if (!pattern.compile(a.pattern, a.anycase)) fault("'" + a.pattern + "' is no regular expression");
  }
  // A request for help or the version wins over faults, so "--bogus --help" still shows the help,
  // and no input is needed.
  if (a.help || a.version) a.error.clear();
  else if (a.error.empty() && a.inputs.empty()) fault("no input file");
  return a;
}

const char* helptext() {
  return "Usage: tarvoinfo [OPTION]... FILE...\n"
         "Show what 2D drawings (.2d), 3D scenes (.3d), shade files (.shd) and their\n"
         "interchange texts (.twg) hold: by default a summary of each FILE.\n"
         "\n"
         "      --levels         the levels of the picture objects, with counts by class\n"
         "      --texts          every text, one a line: FILE:RECORD:WHERE:TEXT\n"
         "      --grep=PATTERN   the texts that match an extended regular expression\n"
         "  -i, --ignore-case    match PATTERN in any letter case\n"
         "      --check          the damage, and whether FILE survives the round trip\n"
         "      --json           the report as JSON Lines (man tarvoinfo has the schema)\n"
         "      --records        with --json: every record with every field as well\n"
         "  -h, --help           show this help and exit\n"
         "  -V, --version        show the version and exit\n"
         "\n"
         "Exit status: with --check, 0 when every FILE survives the round trip through\n"
         "the text byte for byte, 1 when a FILE is damaged, 2 when one does not survive,\n"
         "3 on trouble; with --grep, 0 when a text matched, 1 when none did, 2 on\n"
         "trouble; otherwise 0, or 1 on trouble (a FILE that cannot be read).\n";
}

int tarvoinfo(const std::vector<std::string>& args) {
  Arguments a = parsearguments(args);
  if (!a.error.empty()) {
    say("tarvoinfo: " + a.error + "\nTry 'tarvoinfo --help' for more information.\n");
    // A wrong command line is trouble in the terms of the chosen mode: 3 for --check and 2 for
    // --grep, whose lower numbers already mean something about the files.
    return a.mode == Mode::check ? 3 : a.mode == Mode::grep ? 2 : 1;
  }
  if (a.help) {
    std::string text = helptext();
    sys::writeall(STDOUT_FILENO, text.data(), text.size());
    return 0;
  }
  if (a.version) {
    std::string text = std::string("tarvoinfo ") + TARVO_VERSION + "\n";
    sys::writeall(STDOUT_FILENO, text.data(), text.size());
    return 0;
  }
  // `a` is declared before `run` and so outlives it, as the reference in Run requires.
  Run run(a);
  return run.all();
}

}  // namespace info
