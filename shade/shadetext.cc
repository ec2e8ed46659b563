#include "shade/shadetext.h"

#include <cstdint>
#include <string>

#include "interchange/fieldtext.h"
#include "interchange/textsyntax.h"
#include "front/switches.h"
#include "lib/file.h"
#include "lib/ioresult.h"
#include "lib/meter.h"
#include "lib/textreader.h"
#include "shade/shadelayout.h"
#include "shade/shadereader.h"

namespace {

using shade::lines;

// Writes the key line of `kind` for `record`.
void putrecord(shade::Record kind, const uint8_t* record) {
  char line[fields::maxline];
  writetextline(std::string_view(line, static_cast<size_t>(fields::putline(line, lines[kind], record, 0) - line)));
}

}  // namespace

int shadeToText() {
  uint8_t record[shade::recordsize] = {};
  shade::ShadeReader in;
  // The length is taken before anything is read: filelength moves the
  // position back to a whole record, which would read a short header twice.
  int64_t total = filelength(shadeHandle, shade::recordsize);
  // An empty file leaves the header zero; the first polygon then finds the
  // end of the file.
  in.next(record, false);
  writetextline("ST:SHD");
  putrecord(shade::headerrecord, record);
  if (!errorFlag) workstart();

  int64_t running = 1;
  while (running > 0 && !errorFlag) {
    if (!in.next(record)) {
      if (!errorFlag) shade::endsearly();
      break;
    }
    running = shade::pointcount(record);
    putrecord(shade::polygonrecord, record);
    bool cut = false;
    for (int64_t i = 0; i < running && !errorFlag; ++i) {
      if (!in.next(record)) {
        cut = true;
        break;
      }
      putrecord(shade::pointrecord, record);
    }
    if (cut) {
      if (!errorFlag) shade::endsearly();
      break;
    }
    workshow(in.position(), total);
  }
  writetextline("EOF");
  if (!errorFlag) workshow(total, total);
  return errorFlag ? 0 : 1;
}

int textToShade() {
  uint8_t record[shade::recordsize] = {};
  TextReader reader;
  textopen(textHandle);
  // Only the label of the first line counts; the section name is not looked at.
  reader.readlabel();
  if (keyline(reader.label)) {
    badfirstlabel(reader.label, "should be 'ST:SHD' ");
    errorFlag = 1;
  }
  int64_t total = filelength(textHandle, 1);
  if (!errorFlag) workstart();
  reader.readvalue();

  // Every line up to the end record gives one record; a line of any other
  // label writes the buffer as it is, a copy of the record before it.
  int64_t running = 1;
  while (!errorFlag && running > 0 && reader.readlabel() && reader.label != "EOF") {
    reader.readvalue();
    if (const fields::Line* found = fields::findline(lines, reader.label)) {
      fields::applyline(*found, reader.value, record);
      if (found == &lines[shade::polygonrecord]) {
        running = shade::pointcount(record);
        workshow(textpos(textHandle), total);
      }
    }
    if (!ioresult(filewrite(shadeHandle, record, shade::recordsize))) errorFlag = 1;
  }
  if (!errorFlag) workshow(total, total);
  return errorFlag ? 0 : 1;
}
