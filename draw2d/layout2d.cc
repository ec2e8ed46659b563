/*
 * Holds the 2D record layout as constant tables, in which each line ties a two-letter key to the
 * offsets, types and flags of its values. Other code walks these tables to fill, compare or set
 * fields instead of naming offsets itself. The status in the top bits of word 0 selects a settings
 * table through settingskind. A picture record combines the shared attributes, which end at byte
 * 79, with a class table from pictureclass, whose fields start at byte 80. Both lookups index
 * their arrays directly, so array order must match the numeric codes.
 */
#include "draw2d/layout2d.h"

#include <cstring>

#include "interchange/fieldtext.h"
#include "text/bytes.h"

namespace draw2d {

using namespace fields;

// Replaces bits 15 to 11 of word 0 only. In a picture record the lower bits hold attributes such
// as VD and BM, and they survive the call.
void setstatus(uint8_t* record, int status) { setbits(record, 0, 15, 11, static_cast<unsigned>(status)); }

namespace {

// The order of the TT words matters, because recordtotal adds the first four by position. The
// three texts lie back to back in 11 bytes each, at 18, 29 and 40.
constexpr Line sav0[] = {
    line("VR", {word(2, fixed54)}, plain, Hook::version),
    line("TT", {word(4), word(6), word(8), word(10), word(12)}, plain, Hook::total),
    line("DT", {long32(14)}),
    line("C1", {text(18, 11, word10)}),
    line("C2", {text(29, 11, word10)}),
    line("CR", {text(40, 11, word10)}),
};

// Eight-byte reals follow the two-byte status word without padding, so they are not aligned.
// Access them through load and store, not through a double pointer.
constexpr Line sav1[] = {
    line("CX", {real(2, clamp), real(10, clamp)}),
    line("CY", {real(18, clamp), real(26, clamp)}),
    line("BX", {real(34, clamp), real(42, clamp)}),
    line("BY", {real(50, clamp), real(58, clamp)}),
};

// GX and GY have the same shape, two reals and a word, and so take 18 bytes each: 2 to 19 and 20
// to 37.
constexpr Line sav2[] = {
    line("GX", {real(2), real(10), word(18)}),
    line("GY", {real(20), real(28), word(36)}),
    line("SI", {real(38)}),
    line("IR", {real(46)}),
    line("SS", {real(54), real(62)}),
    line("DT", {word(70)}),
    line("AU", {word(72)}),
    line("DU", {word(74)}),
    line("EU", {word(76)}),
    line("EF", {real(78)}),
    line("SN", {text(86, 8)}, noblank),
    line("UN", {text(94, 34)}, noblank),
};

// The switch word at 2, the level mask at 4 (bit 0 is AL, then the levels
// 1 to 250), and the AH/DS word at 46.
constexpr Line sav3[] = {
    line("CN", {bit(2, 15)}),
    line("TM", {bit(2, 14)}),
    line("GD", {bit(2, 13)}),
    line("LG", {bits(2, 12, 11)}),
    line("HT", {bit(2, 10)}),
    line("TK", {bit(2, 9)}),
    line("OG", {bit(2, 8)}),
    line("SY", {bit(2, 7)}),
    line("SO", {bit(2, 6)}),
    line("WD", {bit(2, 3)}),
    line("RV", {bit(2, 5)}),
    line("TU", {bit(2, 4)}),
    line("BL", {bit(2, 2)}),
    line("WI", {bit(2, 1)}),
    line("ED", {bit(2, 0)}),
    line("AL", {bit(4, 0, nonzero)}),
    line("L1", {levels(4, 1, 50)}),
    line("L2", {levels(4, 51, 50)}),
    line("L3", {levels(4, 101, 50)}),
    line("L4", {levels(4, 151, 50)}),
    line("L5", {levels(4, 201, 50)}),
    line("OP", {real(36), word(44)}),
    line("DS", {bit(46, 7), bit(46, 8), bit(46, 9), bit(46, 10), bit(46, 11), bit(46, 12)}),
    line("AH", {bits(46, 15, 13), real(48), real(56)}),
    line("PL", {real(64)}),
    line("LW", {real(72), real(80)}),
    line("MS", {real(88)}),
    line("DM", {real(96), real(104), real(112), real(120)}),
};

// Lines need not follow byte order: GN lies at 14 but is listed after GP at 58. The offset alone
// places a value.
constexpr Line sav4[] = {
    line("LV", {word(2)}),
    line("SC", {word(4)}),
    line("PN", {word(6)}),
    line("DN", {word(8)}),
    line("LW", {word(10)}),
    line("LS", {word(12)}),
    line("TF", {word(16)}),
    line("LZ", {single(18), single(22)}),
    line("WH", {real(26), real(34)}),
    line("SP", {real(42), real(50)}),
    line("GP", {text(58, 70, rest | lower)}, noblank),
    line("GN", {word(14)}),
};

// The switch pairs in the words at 116 to 122. TD and TL share bits 15..13
// of word 122: whichever line comes last sets them.
constexpr Line sav5[] = {
    line("H1", {real(2), real(10), real(18)}),
    line("H2", {word(26), word(28)}),
    line("SZ", {word(30)}),
    line("FR", {real(32)}),
    line("PD", {real(40)}),
    line("CH", {real(48), real(56)}),
    line("IS", {real(64)}),
    line("MW", {real(72)}),
    line("LT", {real(80), real(88)}),
    line("AT", {real(96), real(104)}),
    line("LU", {word(112)}),
    line("AU", {word(114)}),
    line("DG", {bits(116, 15, 13), bits(116, 12, 10)}),
    line("MK", {bits(116, 9, 6, pad2), bits(116, 5, 2, pad2)}),
    line("BK", {bit(116, 1), bit(116, 0)}),
    line("LK", {bit(118, 15), bit(118, 14)}),
    line("OS", {bit(120, 14), bit(120, 13)}),
    line("TP", {bit(120, 12), bit(120, 11)}),
    line54("RA", {bit(120, 15), bit(120, 10)}, "RA: 0 0"),
    line54("TD", {bits(122, 15, 13), bit(122, 9)}, "TD: 0 0"),
    line("MD", {bits(120, 9, 8), bits(120, 7, 6)}),
    line("CN", {bit(118, 13), bit(118, 12)}),
    line("TL", {bits(122, 15, 13), bits(122, 12, 10)}),
    line("DR", {bits(120, 5, 4), bits(120, 3, 2)}),
    line("MT", {bits(118, 9, 2), bit(118, 1), bit(118, 0)}),
};

// No line covers bytes 22 to 61, so samefields ignores them and generaterecord leaves them zero.
constexpr Line sav6[] = {
    line("IM", {word(2)}),
    line("SN", {word(4)}),
    line("OG", {real(6), real(14)}),
    line54("DE", {text(62, 66)}, "DE: ."),
};

// The text takes everything after the status word, bytes 2 to 127.
constexpr Line stg[] = {
    line("NT", {text(2, 126, rest)}, noblank),
};

constexpr Line win[] = {
    line("SX", {real(2), real(10)}),
    line("SY", {real(18), real(26)}),
    line("SN", {text(34, 94, rest | lower)}, noblank),
};

// SX and SY lie where a WINDATA record has them. PX and PY take the next 32 bytes, which moves the
// name from 34 to 66 and shortens it from 94 to 62 bytes.
constexpr Line plt[] = {
    line("SX", {real(2), real(10)}),
    line("SY", {real(18), real(26)}),
    line("PX", {real(34), real(42)}),
    line("PY", {real(50), real(58)}),
    line("PN", {text(66, 62, rest | lower)}, noblank),
};

// Two nine-byte names fill bytes 2 to 19, so the words after them start at an even offset.
constexpr Line sym[] = {
    line("LN", {text(2, 9, rest | lower)}, noblank),
    line("CN", {text(11, 9, rest | lower)}, noblank),
    line("NB", {word(20)}),
    line("CS", {word(22)}),
    line("CL", {word(24)}),
    line("LM", {real(26), real(34)}),
    line("HN", {real(42), real(50)}),
    line("BM", {word(58)}),
    line("CU", {word(60)}),
    line("VD", {word(62)}),
    line("DU", {word(66)}),
    line("SC", {word(64)}),
    line("EU", {word(68)}),
    line("EF", {real(70)}),
};

// Must stay in the order of the status codes without a gap, since settingskind uses status -
// SAV0DATA as the index.
constexpr Kind kinds[] = {
    {SAV0DATA, "S0", "SAV0DATA", sav0}, {SAV1DATA, "S1", "SAV1DATA", sav1},
    {SAV2DATA, "S2", "SAV2DATA", sav2}, {SAV3DATA, "S3", "SAV3DATA", sav3},
    {SAV4DATA, "S4", "SAV4DATA", sav4}, {SAV5DATA, "S5", "SAV5DATA", sav5},
    {SAV6DATA, "S6", "SAV6DATA", sav6}, {STGDATA, "SD", "STGDATA", stg},
    {WINDATA, "WD", "WINDATA", win},    {PLTDATA, "PL", "PLTDATA", plt},
    {SYMDATA, "SY", "SYMDATA", sym},
};

// Word 0: status 15..11, VD 10, FO 9, TM 8, SO 7, HL 6..2, BM 1..0.
// Word 2: MM 15..14, EM 13..12, DN 11..8, LV 7..0. Word 78: SC 15..4, CLASS.
constexpr Line attributes[] = {
    line("VD", {bit(0, 10)}),
    line("FO", {bit(0, 9)}),
    line("TM", {bit(0, 8)}),
    line("SO", {bit(0, 7)}),
    line("BM", {bits(0, 1, 0)}),
    line("MM", {bits(2, 15, 14)}),
    line("EM", {bits(2, 13, 12)}),
    line("LV", {byte(2)}),
    line("PN", {byte(5)}),
    line("DN", {bits(2, 11, 8)}),
    line("LW", {byte(4)}),
    line("LS", {byte(7)}),
    line("RP", {long32(8)}),
    line("U1", {long32(12)}),
    line("U2", {long32(16)}),
    line("IN", {real(28, clamp), real(36, clamp)}, always),
    line("HN", {real(44), real(52)}),
    line("LZ", {single(20, clamp), single(24, clamp)}),
    line("RT", {real(60, angle)}),
    line("GP", {text(68, 10, rest | lower)}, noblank),
    line("GS", {byte(6)}),
    line("SC", {bits(78, 15, 4)}),
    line("HL", {bits(0, 6, 2)}),
};

// HL is an attribute key too, held in bits 6 to 2 of word 0. Code that searches both tables must
// try the class first to reach the word at 96.
constexpr Line lineo[] = {
    line("DL", {real(80, clamp), real(88, clamp)}),
    line("HL", {word(96)}),
    line("GU", {bit(98, 15)}),
};

// The rectangle's DL line must carry its colon.
constexpr Line rectangle[] = {
    line("DL", {real(80, clamp), real(88, clamp)}, wholelabel),
};

// PG and CK are the top two bits of the word at 114; no line covers its other 14 bits.
constexpr Line ellipse[] = {
    line("AX", {real(80, clamp), real(88, clamp)}),
    line("AN", {real(96, angle), real(104, angle)}),
    line("SD", {word(112)}),
    line("PG", {bit(114, 15)}),
    line("CK", {bit(114, 14)}),
};

// Three values share the word at 96. LK 1, TL 2 and LF 1 give 0x8000 + 0x0200 + 0x0001 = 0x8201.
constexpr Line words[] = {
    line("WH", {real(80), real(88)}),
    line("TL", {bits(96, 14, 8)}),
    line("LK", {bit(96, 15)}),
    line("LF", {bits(96, 7, 0)}),
    line("NT", {text(98, 30, rest)}, noblank),
};

// EM has four bits here, 0 to 15, but three in the angular dimension, 0 to 7, and it is also the
// key of a two-bit attribute.
constexpr Line lindim[] = {
    line("FX", {real(80, clamp), real(88, clamp)}),
    line("DP", {real(96, clamp)}),
    line("LN", {real(104, clamp)}),
    line("DX", {bit(120, 15)}),
    line("DY", {bit(120, 14)}),
    line("L1", {bit(120, 13)}),
    line("L2", {bit(120, 12)}),
    line("BK", {bit(120, 11)}),
    line("OS", {bit(120, 10)}),
    line("EM", {bits(120, 9, 6)}),
    line("BO", {real(112, clamp)}),
};

// LN and BO are singles here but reals in LINDIM, so code must take the type from the table and
// not from the key. With IA they fill bytes 112 to 123, just ahead of the switch word at 124.
constexpr Line angdim[] = {
    line("FX", {real(80, clamp), real(88, clamp)}),
    line("VD", {real(104, clamp)}),
    line("DP", {real(96, clamp)}),
    line("IA", {single(112, clamp)}),
    line("LN", {single(116, clamp)}),
    line("BO", {single(120, clamp)}),
    line("L1", {bit(124, 15)}),
    line("L2", {bit(124, 14)}),
    line("BK", {bit(124, 13)}),
    line("OS", {bit(124, 12)}),
    line("EM", {bits(124, 11, 9)}),
    line("CK", {bit(124, 8)}),
};

// Six reals fill bytes 80 to 127 completely, which leaves no room for a switch word as in the
// other classes.
constexpr Line bezier[] = {
    line("D1", {real(80, clamp), real(88, clamp)}),
    line("D2", {real(96, clamp), real(104, clamp)}),
    line("ED", {real(112, clamp), real(120, clamp)}),
};

// The word at 89 lies at an odd offset: NB in bits 15..1, OV in bit 0.
constexpr Line symb[] = {
    line("LN", {text(80, 9, rest | lower)}, noblank),
    line("NB", {bits(89, 15, 1)}),
    line("OV", {bit(89, 0)}),
    line("UP", {real(91, clamp), real(99, clamp)}),
    line("SC", {real(107, clamp), real(115, clamp)}),
    line("CP", {word(123)}),
};

// Must stay in the order of the class codes, since pictureclass uses code - LINEO as the index.
// POINT has no lines of its own and is described by the attributes alone. The section letters WD
// and SY also occur among the settings kinds, so they do not identify a record without knowing
// which group it belongs to.
constexpr PictureClass classes[] = {
    {LINEO, "LN", "LINEO", lineo},   {RECTANGLE, "RT", "RECTANGLE", rectangle},
    {ELLIPSE, "EL", "ELLIPSE", ellipse}, {WORDS, "WD", "WORDS", words},
    {LINDIM, "DM", "LINDIM", lindim}, {BEZIER, "BZ", "BEZIER", bezier},
    {POINT, "PT", "POINT", {}},      {SYMB, "SY", "SYMB", symb},
    {ANGDIM, "AD", "ANGDIM", angdim},
};

}  // namespace

// Returns null outside the settings range. drawingToText relies on this to report an unknown
// status, so the range test must stay ahead of the index.
const Kind* settingskind(int status) {
  if (status < SAV0DATA || status > SYMDATA) return nullptr;
  return &kinds[status - SAV0DATA];
}

// Adds the first four TT words and leaves out the fifth: "TT: 21 0 0 0 100" gives 21. The sum is
// cut to 16 bits at each step, so 65535 and 2 give 1.
uint16_t recordtotal(const uint8_t* record) {
  const Line& counts = keyed(sav0, "TT");
  uint16_t sum = 0;
  for (int i = 0; i < 4; ++i) sum = static_cast<uint16_t>(sum + load<uint16_t>(record, counts.values[i].offset));
  return sum;
}

Table pictureattributes() { return attributes; }

// The index is built at compile time and lives as long as the program, so callers may keep the
// reference.
const fields::KeyIndex& pictureattributekeys() {
  static constexpr fields::KeyIndex keys(attributes);
  return keys;
}

const PictureClass* pictureclass(int code) {
  if (code < LINEO || code > ANGDIM) return nullptr;
  return &classes[code - LINEO];
}

// Compares two characters, case included, and ignores whatever follows them. An empty string fails
// on the first character, so the second is not read. The argument must not be null.
const PictureClass* pictureclass(const char* section) {
  for (const PictureClass& c : classes) {
    if (c.section[0] == section[0] && c.section[1] == section[1]) return &c;
  }
  return nullptr;
}

}  // namespace draw2d
