// The 2D drawing file: 128-byte records, the record kind in bits 15..11 of
// the first word. Each record kind and each picture-object class is one table
// of key lines in the order the text writes them; the reader looks its keys
// up in the same tables.
#pragma once

#include <cstdint>

#include "interchange/fieldtable.h"
#include "interchange/keyindex.h"

namespace draw2d {

inline constexpr int recordsize = 128;
inline constexpr int currentversion = 54;

enum Status : int {
  NULDATA = 0, SAV0DATA, SAV1DATA, SAV2DATA, SAV3DATA, SAV4DATA, SAV5DATA, SAV6DATA,
  STGDATA, WINDATA, PLTDATA, SYMDATA, PICDATA,
};

inline int statusof(const uint8_t* record) { return record[1] >> 3; }
void setstatus(uint8_t* record, int status);

// A settings record kind: its section name, its record name in messages and
// its key lines.
struct Kind {
  int status;
  const char* section;  // "S0"
  const char* record;   // "SAV0DATA"
  fields::Table lines;
  fields::KeyIndex keys{lines};  // the lines by their keys
};

// The settings kinds SAV0DATA (status 1) to SYMDATA (status 11); null for
// any other status.
const Kind* settingskind(int status);

// The progress total that an S0 record gives: its first four counts, the
// records of the file, added in 16 bits.
uint16_t recordtotal(const uint8_t* record);

// The picture object's attribute lines and its common fields.
fields::Table pictureattributes();
const fields::KeyIndex& pictureattributekeys();
inline constexpr uint8_t classword = 78;  // CLASS in bits 3..0

// A picture-object class: its code, its section ("LN" for "CL:LN"), its
// name in messages and its key lines. POINT has none.
struct PictureClass {
  int code;
  const char* section;
  const char* name;
  fields::Table lines;
  fields::KeyIndex keys{lines};  // the lines by their keys
};

// The class of code 1 to 9; null for 0 and 10 to 15.
const PictureClass* pictureclass(int code);
// The class named by the two characters of a "CL:" line; null if none.
const PictureClass* pictureclass(const char* section);
inline int classof(const uint8_t* record) { return record[classword] & 0x0F; }

enum ClassCode : int { LINEO = 1, RECTANGLE, ELLIPSE, WORDS, LINDIM, BEZIER, POINT, SYMB, ANGDIM };

}  // namespace draw2d
