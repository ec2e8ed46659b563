/*
 * Holds, as constant tables, where the values of each record kind lie in its 32 bytes, under which
 * key the text carries them and what a fresh record contains. A row of the kinds array joins a
 * kind's line table to its presets, and both lookups, by status word and by section name, return
 * pointers into that array. Their indexes are built on the first call and only read afterwards. A
 * fresh record is cleared before its presets go in, so a field that starts at zero needs no
 * preset.
 */
#include "model3d/layout3d.h"

#include <array>
#include <cstring>

#include "interchange/fieldtext.h"
#include "geom/geom.h"
#include "text/bytes.h"

namespace model3d {

using namespace fields;

// The whole 16-bit word counts: a first word of 257 is not a HEADER, although its low byte is 1.
uint16_t statusof(const uint8_t* record) { return load<uint16_t>(record, 0); }

namespace {

// Reals that the text shows under the small-value rule and reads clamped.
constexpr uint16_t measure = clamp | small;

constexpr Line header[] = {
    line("VR", {word(2, fixed54)}, plain, Hook::version),
    line("DP", {word(4), long32(6)}),
    line("WN", {word(10), long32(12)}),
    line("FF", {long32(16)}),
};
// The version in a record made from text comes from this preset, not from the VR line: a text with
// "VR: 60" still gives a record that holds 54.
const Preset headernew[] = {{word(2), currentversion}, {long32(6), -1}, {long32(12), -1}, {long32(16), 220}};

constexpr Line header2[] = {line("OD", {word(2), long32(4), long32(8)})};
// No key line covers the four bytes at 14, so their -1 reaches the record from this preset alone.
const Preset header2new[] = {{long32(4), -1}, {long32(14), -1}};

constexpr Line header3[] = {line("SD", {word(2), long32(4), long32(8)})};
const Preset header3new[] = {{long32(4), -1}};

// UN is two single characters with no terminator of their own.
constexpr Line units[] = {
    line("SI", {real(4, measure)}),
    line("IR", {real(12, measure)}),
    line("DU", {byte(2)}),
    line("EU", {byte(3)}),
    line("EF", {real(20, measure)}),
    line("UN", {text(28, 2, noterm)}),
};
// This pi / 2 has more digits than the text carries; once written and read back it is
// 1.5707963267949.
const Preset unitsnew[] = {{byte(2), 1}, {byte(3), 1}, {real(4), 0.25}, {real(12), 1.5707963267948966}, {real(20), 1.0}};

// The flag word at 6: CS 15..13, TK 12, DC 11, OG 10, AK 9, HD 8, BL 7.
constexpr Line sysdefs[] = {
    line("IM", {word(2)}),
    line("PR", {word(4)}),
    line("CS", {bits(6, 15, 13)}),
    line("TK", {bit(6, 12)}),
    line("OG", {bit(6, 10)}),
    line("AK", {bit(6, 9)}),
    line("HD", {bit(6, 8)}),
    line("BL", {bit(6, 7)}),
    line("DC", {bit(6, 11)}),
};
// The three flags give the word at 6 the value 0x1000 + 0x0800 + 0x0080 = 0x1880.
const Preset sysdefsnew[] = {{word(4), 40}, {bit(6, 12), 1}, {bit(6, 11), 1}, {bit(6, 7), 1}};

constexpr Line objdefs[] = {
    line("LV", {word(4)}),
    line("SC", {word(2)}),
    line("SH", {word(6)}),
    line("DN", {single(8, clamp)}),
};
const Preset objdefsnew[] = {{word(2), 1}, {word(4), 1}, {single(8), 1.0}};

constexpr Line namesdefs[] = {line("GN", {text(2, 30)})};
const Preset namesdefsnew[] = {{text(2, 30), 0, "new"}};

// 128 level flags in the eight words at 2; AL is flag 0, read from the second
// character of its value text. Flags 126 and 127 are not in the text.
constexpr Line levels[] = {
    line("AL", {bit(2, 0, secondchar)}),
    line("L1", {fields::levels(2, 1, 50)}),
    line("L2", {fields::levels(2, 51, 50)}),
    line("L3", {fields::levels(2, 101, 25)}),
};
// Sets all 128 flags, 126 and 127 included. The lines reach flag 0, then 1 to 50, 51 to 100 and
// 101 to 125, so the last two keep this value in a record made from text.
const Preset levelsnew[] = {{long32(2), -1}, {long32(6), -1}, {long32(10), -1}, {long32(14), -1}};

constexpr Line gridsnap[] = {line("GS", {real(2, measure), real(10, measure), real(18, measure)})};
const Preset gridsnapnew[] = {{real(2), 1.0}, {real(10), 1.0}, {real(18), 1.0}};

// FREE carries nothing: its one line is fixed, and reading it stores nothing.
constexpr Line freerecord[] = {fixedline("FF", "FF: 0")};

constexpr Line display[] = {line("DS", {word(2), long32(4), long32(8), text(12, 20)})};
const Preset displaynew[] = {{long32(4), -1}, {long32(8), -1}};

constexpr Line viewport[] = {line("VP", {single(2, measure), single(6, measure), single(10, measure), single(14, measure)})};
const Preset viewportnew[] = {{single(10), 1.0}, {single(14), 1.0}};

// The window name is written as its leading run of letters "A" to "z".
constexpr Line window[] = {
    line("WN", {word(2), real(12, small)}),
    line("NN", {long32(4), long32(8), text(20, 9, letters)}),
};
const Preset windownew[] = {{word(2), 1}, {long32(4), -1}, {long32(8), -1}, {real(12), degreesToRadians(60)}};

constexpr Line points[] = {line("PT", {real(2, measure), real(10, measure), real(18, measure)})};

constexpr Line object[] = {
    line("OT", {word(2)}),
    line("PO", {long32(6), long32(10)}),
    line("SD", {long32(18)}),
    line("OS", {long32(22)}),
};
// The long at 14 has no key line; its -1 comes from here only.
const Preset objectnew[] = {{long32(6), -1}, {long32(10), -1}, {long32(14), -1}, {long32(18), -1}};

// The flag word at 10: the OG flags in 15..8 (15 written first), DC 4, CO 3.
constexpr Line objatt[] = {
    line("PT", {word(2)}),
    line("PL", {word(4)}),
    line("OC", {word(6)}),
    line("OS", {byte(9)}),
    line("OL", {byte(8)}),
    line("OG", {bit(10, 15), bit(10, 14), bit(10, 13), bit(10, 12), bit(10, 11), bit(10, 10), bit(10, 9), bit(10, 8)}),
    line("DC", {bit(10, 4)}),
    line("CO", {bit(10, 3)}),
    line("DN", {single(12, clamp)}),
};
const Preset objattnew[] = {{word(6), 1}, {byte(8), 1}, {single(12), 1.0}};

constexpr Line objectnames[] = {
    line("ON", {text(6, 8)}),
    line("GN", {text(14, 18)}),
    line("ID", {long32(2)}),
};

// The word at 16: PT in 15..3, the RT flags in 2..0 (written 0, 2, 1). IL is
// bit 0 of the byte at 14 and exists only in version 54 files.
constexpr Line polygons[] = {
    line("NL", {word(2)}),
    line("HL", {word(4)}),
    line("NP", {long32(6)}),
    line("PC", {word(10)}),
    line("PS", {byte(15)}),
    line("PT", {bits(16, 15, 3)}),
    line("RT", {bit(16, 0), bit(16, 2), bit(16, 1)}),
    line54("IL", {bit(14, 0)}, "IL: 0"),
};
// The last two presets share the word at 16: PT 1 gives 1 << 3 = 8 and bit 2 gives 4, so a new
// record holds 0x000C there.
const Preset polygonsnew[] = {{word(10), 1}, {byte(15), 1}, {bits(16, 15, 3), 1}, {bit(16, 2), 1}};

// Five entries of 6 bytes from offset 2: two words, then H in 15..2 and D in
// bit 1 of the third word.
constexpr Line lines[] = {
    line("L1", {word(2), word(4)}), line("H1", {bits(6, 15, 2)}), line("D1", {bit(6, 1)}),
    line("L2", {word(8), word(10)}), line("H2", {bits(12, 15, 2)}), line("D2", {bit(12, 1)}),
    line("L3", {word(14), word(16)}), line("H3", {bits(18, 15, 2)}), line("D3", {bit(18, 1)}),
    line("L4", {word(20), word(22)}), line("H4", {bits(24, 15, 2)}), line("D4", {bit(24, 1)}),
    line("L5", {word(26), word(28)}), line("H5", {bits(30, 15, 2)}), line("D5", {bit(30, 1)}),
};

// Packed: every field after LB lies at an odd offset.
constexpr Line symheader[] = {
    line("LB", {text(2, 9)}),
    line("SN", {word(11)}),
    line("PD", {long32(13), long32(17)}),
    line("NO", {word(21)}),
    line("PT", {word(23)}),
    line("PL", {word(25)}),
};
const Preset symheadernew[] = {{word(11), -1}, {long32(13), -1}, {long32(17), -1}};

// True when each of the given table sizes is within mostlines.
template <size_t... sizes>
constexpr bool fits = ((sizes <= mostlines) && ...);
// LINES sits exactly on the limit, with five entries of three lines each, so a sixteenth line
// stops the build until mostlines is raised. The list is kept by hand: the table of a new kind has
// to be added here to be checked.
static_assert(fits<std::size(header), std::size(header2), std::size(header3), std::size(units), std::size(sysdefs),
                   std::size(objdefs), std::size(namesdefs), std::size(levels), std::size(gridsnap),
                   std::size(freerecord), std::size(display), std::size(viewport), std::size(window),
                   std::size(points), std::size(object), std::size(objatt), std::size(objectnames),
                   std::size(polygons), std::size(lines), std::size(symheader)>);

// The rows stand in rising status order, which allkinds promises. A section name is either "3S"
// and a digit, which kindnamed uses as an array index, or two letters that do not begin with "3".
// Empty presets mean that a new record is its status followed by zeros.
const Kind kinds[] = {
    {HEADER, "3S0", "HEADER", header, headernew},
    {POINTS, "PT", "POINTS", points, {}},
    {OBJECT, "OB", "OBJECT", object, objectnew},
    {OBJECT_NAMES, "ON", "OBJECT_NAMES", objectnames, {}},
    {POLYGONS, "PL", "POLYGONS", polygons, polygonsnew},
    {LINES, "LN", "LINES", lines, {}},
    {LEVELS, "3S7", "LEVELS", levels, levelsnew},
    {OBJ_DEFS, "3S5", "OBJ_DEFS", objdefs, objdefsnew},
    {SYS_DEFS, "3S4", "SYS_DEFS", sysdefs, sysdefsnew},
    {GRIDSNAP, "3S8", "GRIDSNAP", gridsnap, gridsnapnew},
    {UNITS, "3S3", "UNITS", units, unitsnew},
    {HEADER2, "3S1", "HEADER 2", header2, header2new},
    {HEADER3, "3S2", "HEADER 3", header3, header3new},
    {WINDOW, "WN", "WINDOW", window, windownew},
    {OBJ_ATT, "OA", "OBJ ATT", objatt, objattnew},
    {SYM_HEADER, "SH", "SYM_HEADER", symheader, symheadernew},
    {VIEWPORT, "VP", "VIEWPORT", viewport, viewportnew},
    {NAMES_DEFS, "3S6", "NAMES_DEFS", namesdefs, namesdefsnew},
    {DISPLAY, "DS", "DISPLAY", display, displaynew},
    {FREE, "3S9", "FREE", freerecord, {}},
};

}  // namespace

// Looks the status up in an array with one slot per status, filled on the first call.
const Kind* kindof(int status) {
  static const auto index = [] {
    // FREE, 23, is the highest status, so there are 24 slots. Those without a kind, such as 0, 7,
    // 8 and 13, stay null. A kind with a status above FREE would be stored past the end, so FREE
    // has to remain the largest.
    std::array<const Kind*, FREE + 1> made{};
    for (const Kind& kind : kinds) made[static_cast<size_t>(kind.status)] = &kind;
    return made;
  }();
  // A status read from a file can be as large as 65535, so the range is tested before the array is
  // indexed.
  if (status < 0 || status > FREE) return nullptr;
  return index[static_cast<size_t>(status)];
}

// Compares just the start of the name: "3S7   {6}" is decided by its first three characters and
// "PT   {17}" by its first two, so the record number behind them plays no part.
const Kind* kindnamed(std::string_view section) {
  // The settings kinds by their digit, the others by their two letters.
  struct Names {
    const Kind* bydigit[10] = {};
    uint16_t letters[std::size(kinds)] = {};
    const Kind* lettered[std::size(kinds)] = {};
    size_t count = 0;
  };
  static const Names names = [] {
    Names made;
    for (const Kind& kind : kinds) {
      if (kind.section[0] == '3') {
        // "3S7" lands in slot 7; two kinds with the same digit would overwrite each other.
        made.bydigit[kind.section[2] - '0'] = &kind;
      } else {
        // The two letters are kept as one word. The name looked up is loaded the same way, so the
        // comparison holds in either byte order.
        made.letters[made.count] = load<uint16_t>(reinterpret_cast<const uint8_t*>(kind.section), 0);
        made.lettered[made.count++] = &kind;
      }
    }
    return made;
  }();
  // The two characters read below must exist; a bare "3S" passes this test and is turned away by
  // the next one.
  if (section.size() < 2) return nullptr;
  if (section[0] == '3' && section[1] == 'S') {
    if (section.size() < 3 || section[2] < '0' || section[2] > '9') return nullptr;
    return names.bydigit[section[2] - '0'];
  }
  uint16_t letters = load<uint16_t>(reinterpret_cast<const uint8_t*>(section.data()), 0);
  for (size_t i = 0; i < names.count; ++i) {
    if (names.letters[i] == letters) return names.lettered[i];
  }
  return nullptr;
}

// Clearing comes first, so padding and fields without a preset are zero whatever the buffer held
// before. The buffer must have room for recordsize bytes.
void newrecord(const Kind& kind, uint8_t* record) {
  std::memset(record, 0, recordsize);
  store<uint16_t>(record, 0, static_cast<uint16_t>(kind.status));
  for (const Preset& p : kind.presets) {
    if (p.text != nullptr) {
      settext(record, p.field, p.text);
    } else {
      setnumber(record, p.field, p.number);
    }
  }
}

std::span<const Kind> allkinds() { return kinds; }

}  // namespace model3d
