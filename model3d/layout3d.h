// The 3D scene file: 32-byte records, the record kind in the whole first
// word. Each record kind is one table of key lines in the order the text
// writes them; the reader looks its keys up in the same table, and a record
// made from text starts from the kind's new-record values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "interchange/fieldtable.h"
#include "interchange/keyindex.h"

namespace model3d {

inline constexpr int recordsize = 32;
inline constexpr int currentversion = 54;
// The most key lines that a kind has (LINES).
inline constexpr size_t mostlines = 15;

enum Status : int {
  NULDATA = 0, HEADER = 1, POINTS = 2, OBJECT = 3, OBJECT_NAMES = 4, POLYGONS = 5, LINES = 6,
  LEVELS = 9, OBJ_DEFS = 10, SYS_DEFS = 11, GRIDSNAP = 12, UNITS = 14, HEADER2 = 15, HEADER3 = 16,
  WINDOW = 17, OBJ_ATT = 18, SYM_HEADER = 19, VIEWPORT = 20, NAMES_DEFS = 21, DISPLAY = 22, FREE = 23,
};

uint16_t statusof(const uint8_t* record);

// One value of a record made from text: a field and what it holds (a number,
// or a text when `text` is set). Fields the text never carries are listed too.
struct Preset {
  fields::Value field;
  double number = 0;
  const char* text = nullptr;
};

// A record kind: its status, its section ("3S0" for "ST:3S0"), its name in
// messages, its key lines and its new-record values.
struct Kind {
  int status;
  const char* section;
  const char* name;
  fields::Table lines;
  std::span<const Preset> presets;
  fields::KeyIndex keys{lines};  // the lines by their keys
};

// The kind of a status; null for NULDATA and the statuses that name none.
const Kind* kindof(int status);

// The kind that a section name ("PT   {17}") begins with; null if none.
const Kind* kindnamed(std::string_view section);

// Clears the record and fills it with the kind's new-record values, its
// status among them.
void newrecord(const Kind& kind, uint8_t* record);

// Every kind, in status order.
std::span<const Kind> allkinds();

}  // namespace model3d
