#include "shade/shadetext.h"

#include <cstdint>
#include <string>

#include "interchange/fieldtext.h"
#include "interchange/textsyntax.h"
#include "reading/textreader.h"
#include "shade/shadelayout.h"
#include "shade/shadereader.h"

namespace {

using interchange::Context;
using shade::lines;

// Adds the key line of `kind` for `record` to the section being written.
void putrecord(interchange::TextSection& section, shade::Record kind, const uint8_t* record) {
  section.addline(lines[kind], record, 0);
}

}  // namespace

bool shadeToText(Context& ctx) {
  uint8_t record[shade::recordsize] = {};
  shade::ShadeReader in(ctx);
  // A polygon's lines are collected and go to the file in one piece (the
  // header's with the start line): one write per polygon, not per line.
  interchange::TextSection section(ctx);
  // The length is taken before anything is read: it moves the position back
  // to a whole record, which would read a short header twice.
  int64_t total = ctx.in.length(shade::recordsize);
  // An empty file leaves the header zero; the first polygon then finds the
  // end of the file.
  in.next(record, false);
  section.addtext("ST:SHD");
  putrecord(section, shade::headerrecord, record);
  section.flush();
  if (!ctx.failed) ctx.console.workstart();

  int64_t running = 1;
  while (running > 0 && !ctx.failed) {
    if (!in.next(record)) {
      if (!ctx.failed) shade::endsearly(ctx);
      break;
    }
    running = shade::pointcount(record);
    putrecord(section, shade::polygonrecord, record);
    bool cut = false;
    for (int64_t i = 0; i < running && !ctx.failed; ++i) {
      if (!in.next(record)) {
        cut = true;
        break;
      }
      putrecord(section, shade::pointrecord, record);
    }
    section.flush();
    if (cut) {
      if (!ctx.failed) shade::endsearly(ctx);
      break;
    }
    ctx.console.workshow(in.position(), total);
  }
  interchange::writetextline(ctx, "EOF");
  if (!ctx.failed) ctx.console.workshow(total, total);
  return !ctx.failed;
}

bool textToShade(Context& ctx) {
  using namespace interchange;
  uint8_t record[shade::recordsize] = {};
  TextInput text(ctx.in);
  if (!opentext(ctx, text)) return false;
  TextReader reader(text);
  // The first line's label counts, and of its section name only whether it
  // begins another kind's text.
  reader.readlabel();
  if (keyline(reader.label)) {
    badfirstlabel(ctx, reader.label, "should be 'ST:SHD' ");
    ctx.failed = true;
  } else {
    otherkindfirst(ctx, reader, "SHD", "should be 'ST:SHD' ");
  }
  int64_t total = ctx.in.length(1);
  if (!ctx.failed) ctx.console.workstart();
  reader.readvalue();

  // Every line up to the end record gives one record; a line of any other
  // label writes the buffer as it is, a copy of the record before it.
  int64_t running = 1;
  while (!ctx.failed && running > 0 && reader.readlabel() && reader.label != "EOF") {
    if (ctx.stoppoll()) {
      ctx.failed = true;
      break;
    }
    reader.readvalue();
    if (const fields::Line* found = shade::keys.find(reader.label)) {
      fields::applyline(*found, reader.value, record);
      if (found == &lines[shade::polygonrecord]) {
        running = shade::pointcount(record);
        ctx.console.workshow(reader.position(), total);
      }
    }
    ctx.check(ctx.out.write(record, shade::recordsize));
  }
  if (!ctx.failed) ctx.console.workshow(total, total);
  return !ctx.failed;
}
