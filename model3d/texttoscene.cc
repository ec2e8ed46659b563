#include "model3d/texttoscene.h"

#include <cstring>
#include <string>

#include "interchange/fieldtext.h"
#include "interchange/textsyntax.h"
#include "text/bytes.h"
#include "reading/textreader.h"
#include "model3d/layout3d.h"

namespace {

using namespace model3d;
using interchange::Context;
using interchange::TextReader;

// Applies the key line in `reader` to a record of `kind`; a key the kind does
// not list is reported with the whole line.
void applykey(Context& ctx, const Kind& kind, const TextReader& reader, uint8_t* record) {
  const fields::Line* line = kind.keys.find(reader.label);
  if (line == nullptr) {
    interchange::unknownline(ctx, std::string("ST:") + kind.section, reader);
    return;
  }
  fields::applyline(*line, reader.value, record);
  if (line->hook == fields::Hook::version) {
    // Every record made from text carries the current version.
    int version = load<int16_t>(record, 2);
    if (version != 53 && version != currentversion) {
      ctx.console.printf("%sWarning: Tarvo ascii file is version: %d", crlf, version);
      ctx.console.printf("%s  should be: %d%s", crlf, currentversion, crlf);
      ctx.console.printf("Will attempt to complete conversion%s", crlf);
    }
    store<int16_t>(record, 2, currentversion);
  }
}

// Reads the key lines of one section into a record of `kind` (a NULDATA
// record that ignores its lines when `kind` is null) and writes the record.
// Leaves in the reader the label that ended the section: "ST:", or "EOF" for
// an "EOF" line and for the end of the text alike.
void readsection(Context& ctx, const Kind* kind, TextReader& reader, uint8_t* record) {
  if (kind != nullptr) {
    newrecord(*kind, record);
  } else {
    std::memset(record, 0, recordsize);
  }
  while (!ctx.failed) {
    if (!reader.readlabel() || !interchange::keyline(reader.label)) break;
    reader.readvalue();
    if (kind != nullptr) applykey(ctx, *kind, reader, record);
    if (ctx.stoppoll()) ctx.failed = true;
  }
  if (!ctx.failed && !ctx.check(ctx.out.write(record, recordsize))) {
    ctx.console.printf("%sERROR writing to scne file%s", crlf, crlf);
    ctx.console.printf("  STATUS: %d%s", statusof(record), crlf);
  }
  if (reader.label != "ST:") reader.label = "EOF";
}

}  // namespace

bool textToScene(Context& ctx) {
  using namespace interchange;
  uint8_t record[recordsize] = {};
  ctx.failed = false;
  int64_t total = ctx.in.length(1);
  TextInput in(ctx.in);
  if (!opentext(ctx, in)) return false;
  TextReader reader(in);
  reader.readlabel();
  if (keyline(reader.label)) {
    badfirstlabel(ctx, reader.label, "should be 'ST:3S0' ");
    ctx.failed = true;
  } else {
    otherkindfirst(ctx, reader, "3S0", "should be 'ST:3S0' ");
  }
  if (!ctx.failed) ctx.console.workstart();
  while (!ctx.failed && reader.label != "EOF") {
    reader.readvalue();
    const Kind* kind = kindnamed(reader.value);
    if (kind == nullptr) {
      ctx.console.printf("%s%cWarning bad status %.*s, dumping a NULDATA%s", crlf, bell,
                         static_cast<int>(reader.value.size()), reader.value.data(), crlf);
      ctx.console.workstart();
    }
    readsection(ctx, kind, reader, record);
    // The file's position, as the file itself would report it.
    ctx.console.workshow(reader.position(), total);
  }
  if (!ctx.failed) ctx.console.workshow(total, total);
  return !ctx.failed;
}
