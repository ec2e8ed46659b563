// One walk over a file's records that gathers what tarvoinfo reports about
// it, and hands each record, text and damage to whoever wants them as it
// goes, so that a file of any size is read in constant memory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tarvo/records.h"

namespace info {

struct Survey {
  using Counts = std::vector<std::pair<std::string, int64_t>>;  // in the order first seen

  struct Extents {
    bool any = false;
    double low[3] = {};
    double high[3] = {};
    std::string of;  // what they are taken over: "insertion points", "points"
  };
  struct Text {
    int64_t record = 0;
    std::string where;  // the record kind or picture class, a dot and the key: "WORDS.NT"
    bool placed = false;  // a picture object's text, at its insertion point x, y
    double x = 0, y = 0;
    std::string text;
  };
  struct Hurt {
    int64_t record = -1;  // -1: the file's own
    std::string kind;
    std::string what;
  };

  std::string name;
  std::string error;  // why the file could not be read
  tarvo::FileKind kind = tarvo::FileKind::drawing;
  bool fromtext = false;
  int version = 0;
  int64_t records = 0;
  int64_t objects = 0;
  int64_t texts = 0;
  int64_t damaged = 0;  // damage found: records and the file's own
  Counts kinds;
  Counts classes;
  std::map<int, Counts> levels;  // a drawing's picture objects by level, then class
  std::map<int, int64_t> pens;   // by pen number; a shade file's polygons by colour
  Extents extents;
};

struct Observer {
  std::function<void(const tarvo::Record&)> record;
  std::function<void(const Survey::Text&)> text;
  std::function<void(const Survey::Hurt&)> damage;
};

// Walks the file `input` ("-" for standard input), filling `survey` and
// calling the observer's functions that are set. With `bytes`, the file is
// read whole and `bytes` gets its binary form (that of a text translated),
// for the round trip. False with survey.error set when it cannot be read.
bool survey(const std::string& input, Survey& survey, const Observer& observer, std::string* bytes);

}  // namespace info
