/*
 * Fills binary records with the values that a text section starts from, finding the fields by key
 * in the layout tables; the level mask in defsav3 is the one field written by its offset. put and
 * puttext write through the line that fields::keyed returns, and table picks the lines that belong
 * to a status. The settings fillers touch only the fields they name, so whatever else a record
 * holds on entry stays in it. defpic alone does its own clearing and sets its own status.
 */
#include "draw2d/defaults2d.h"

#include <cstring>
#include <initializer_list>

#include "interchange/fieldtext.h"
#include "draw2d/layout2d.h"

namespace draw2d {

namespace {

// Sets the values of the line `key` of `table`, in order.
void put(uint8_t* record, fields::Table table, const char* key, std::initializer_list<double> numbers) {
  // Numbers go to the line's values by position, so a list must not be longer than the line: {0,
  // 0.15625, 0.1396263402} for AH sets values 0, 1 and 2.
  const fields::Line& line = fields::keyed(table, key);
  size_t i = 0;
  for (double n : numbers) fields::setnumber(record, line.values[i++], n);
}

void puttext(uint8_t* record, fields::Table table, const char* key, const char* text) {
  fields::settext(record, fields::keyed(table, key).values[0], text);
}

// The result of the lookup is dereferenced at once, so `status` must be one that settingskind
// knows.
fields::Table table(int status) { return settingskind(status)->lines; }

}  // namespace

void defsav2(uint8_t* r) {
  auto t = table(SAV2DATA);
  put(r, t, "SI", {0.25});
  put(r, t, "IR", {1.57079633});
  put(r, t, "SS", {1.0, 1.0});
  put(r, t, "DT", {0});
  put(r, t, "AU", {0});
  put(r, t, "DU", {1});
  put(r, t, "EU", {1});
  put(r, t, "EF", {1.0});
  puttext(r, t, "SN", "");
  puttext(r, t, "UN", "ud");
}

void defsav3(uint8_t* r) {
  auto t = table(SAV3DATA);
  for (const char* key : {"CN", "TM", "GD", "HT", "TK", "SY", "WD", "BL", "WI"}) put(r, t, key, {1});
  for (const char* key : {"LG", "OG", "SO", "RV", "TU", "ED"}) put(r, t, key, {0});
  // One bit a level: 32 bytes of 0xFF turn on 32 * 8 = 256 levels.
  std::memset(r + 4, 0xFF, 32);  // every level of the mask
  put(r, t, "OP", {1.0, 1});
  put(r, t, "DS", {0, 1, 1, 1, 1, 1});
  put(r, t, "AH", {0, 0.15625, 0.1396263402});
  put(r, t, "PL", {1.0});
  put(r, t, "LW", {0.015625, 0.6666666666666666});
  put(r, t, "MS", {0.125});
  put(r, t, "DM", {0.0625, 0.0625, 0.25, 0.15625});
}

void defsav4(uint8_t* r) {
  auto t = table(SAV4DATA);
  for (const char* key : {"LV", "SC", "PN", "DN", "LW", "LS", "GN", "TF"}) put(r, t, key, {1});
  put(r, t, "LZ", {0, 0});
  put(r, t, "WH", {0.25, 0.25});
  put(r, t, "SP", {0.375, 0.375});
  puttext(r, t, "GP", "new");
}

void defsav5(uint8_t* r) {
  auto t = table(SAV5DATA);
  put(r, t, "H1", {0.25, 0, 0.78539816});
  put(r, t, "H2", {1, 100});
  put(r, t, "SZ", {1024});
  put(r, t, "FR", {0.25});
  put(r, t, "PD", {0});
  put(r, t, "CH", {0.25, 0});
  put(r, t, "IS", {0.5235987733333333});
  put(r, t, "MW", {0.25});
  put(r, t, "LT", {0, 0});
  put(r, t, "AT", {0, 0});
  put(r, t, "LU", {1});
  put(r, t, "AU", {0});
  put(r, t, "DG", {4, 4});
  put(r, t, "MK", {1, 1});
  put(r, t, "BK", {0, 0});
  put(r, t, "LK", {1, 1});
  put(r, t, "CN", {1, 1});
  put(r, t, "MT", {2, 0, 0});
  for (const char* key : {"RA", "OS", "TP", "MD", "DR", "TL", "TD"}) put(r, t, key, {0, 0});
}

void defsav6(uint8_t* r) {
  auto t = table(SAV6DATA);
  put(r, t, "IM", {0});
  put(r, t, "SN", {1});
  put(r, t, "OG", {0, 0});
  puttext(r, t, "DE", ".");
}

void defsettings(uint8_t* record, int status) {
  switch (status) {
    case SAV2DATA: defsav2(record); break;
    case SAV3DATA: defsav3(record); break;
    case SAV4DATA: defsav4(record); break;
    case SAV5DATA: defsav5(record); break;
    case SAV6DATA: defsav6(record); break;
    default: break;
  }
}

void defpic(uint8_t* r) {
  std::memset(r, 0, recordsize);
  // The status lies in the record itself, so it must follow the clearing, which would wipe it. The
  // class gets no default here and stays 0.
  setstatus(r, PICDATA);
  auto t = pictureattributes();
  put(r, t, "VD", {1});
  for (const char* key : {"FO", "TM", "SO", "HL", "BM", "MM", "EM", "GS"}) put(r, t, key, {0});
  for (const char* key : {"LV", "DN", "LW", "PN", "LS", "SC"}) put(r, t, key, {1});
  puttext(r, t, "GP", "new");
}

}  // namespace draw2d
