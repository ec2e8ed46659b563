#include "model3d/texttoscene.h"

#include <cstring>
#include <string>

#include "interchange/fieldtext.h"
#include "interchange/textsyntax.h"
#include "front/switches.h"
#include "lib/bytes.h"
#include "lib/console.h"
#include "lib/file.h"
#include "lib/ioresult.h"
#include "lib/meter.h"
#include "lib/textreader.h"
#include "model3d/layout3d.h"

namespace {

using namespace model3d;

// Applies the key line in `reader` to a record of `kind`; a key the kind does
// not list is reported with the whole line.
void applykey(const Kind& kind, const TextReader& reader, uint8_t* record) {
  const fields::Line* line = fields::findline(kind.lines, reader.label);
  if (line == nullptr) {
    unknownline(std::string("ST:") + kind.section, reader);
    return;
  }
  fields::applyline(*line, reader.value, record);
  if (line->hook == fields::Hook::version) {
    // Every record made from text carries the current version.
    int version = load<int16_t>(record, 2);
    if (version != 53 && version != currentversion) {
      conprintf("%sWarning: Tarvo ascii file is version: %d", crlf, version);
      conprintf("%s  should be: %d%s", crlf, currentversion, crlf);
      conprintf("Will attempt to complete conversion%s", crlf);
    }
    store<int16_t>(record, 2, currentversion);
  }
}

// Reads the key lines of one section into a record of `kind` (a NULDATA
// record that ignores its lines when `kind` is null) and writes the record.
// Leaves in the reader the label that ended the section: "ST:", or "EOF" for
// an "EOF" line and for the end of the text alike.
void readsection(const Kind* kind, TextReader& reader, uint8_t* record) {
  if (kind != nullptr) {
    newrecord(*kind, record);
  } else {
    std::memset(record, 0, recordsize);
  }
  while (!errorFlag) {
    if (!reader.readlabel() || !keyline(reader.label)) break;
    reader.readvalue();
    if (kind != nullptr) applykey(*kind, reader, record);
    if (stoppoll()) errorFlag = 1;
  }
  if (!errorFlag && !ioresult(filewrite(drawingHandle, record, recordsize))) {
    errorFlag = 1;
    conprintf("%sERROR writing to scne file%s", crlf, crlf);
    conprintf("  STATUS: %d%s", statusof(record), crlf);
  }
  if (reader.label != "ST:") reader.label = "EOF";
}

}  // namespace

int textToScene() {
  uint8_t record[recordsize] = {};
  errorFlag = 0;

  int64_t total = filelength(textHandle, 1);
  textopen(textHandle);
  TextReader reader;
  reader.readlabel();
  if (keyline(reader.label)) {
    badfirstlabel(reader.label, "should be 'ST:3S0' ");
    errorFlag = 1;
  }
  if (!errorFlag) workstart();
  while (!errorFlag && reader.label != "EOF") {
    reader.readvalue();
    const Kind* kind = kindnamed(reader.value);
    if (kind == nullptr) {
      conprintf("%s%cWarning bad status %s, dumping a NULDATA%s", crlf, bell, reader.value.c_str(), crlf);
      workstart();
    }
    readsection(kind, reader, record);
    // The file's position, as filepos would report it, without a system call.
    workshow(textpos(textHandle), total);
  }
  if (!errorFlag) workshow(total, total);
  return errorFlag ? 0 : 1;
}
