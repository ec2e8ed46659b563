#include "draw2d/texttodrawing.h"

#include "draw2d/defaults2d.h"
#include "draw2d/layout2d.h"
#include "draw2d/sectionreader.h"
#include "interchange/textsyntax.h"
#include "reading/textreader.h"

bool textToDrawing(interchange::Context& ctx) {
  using namespace draw2d;
  using namespace interchange;
  TextInput in(ctx.in);
  if (!opentext(ctx, in)) return false;
  int64_t sections = 0;
  // The picture template lives for the whole run: what one object leaves in
  // it is the default of the next.
  uint8_t templ[recordsize];
  defpic(templ);

  TextReader reader(in);
  reader.readlabel();
  if (keyline(reader.label)) {
    badfirstlabel(ctx, reader.label, "should be 'ST:S0' ");
    ctx.failed = true;
  } else {
    otherkindfirst(ctx, reader, "S0", "should be 'ST:S0' ");
  }
  if (!ctx.failed) ctx.console.workstart();
  while (!ctx.failed && reader.label != "EOF") {
    int status = stkind(ctx, reader);
    if (status == PICDATA) {
      picinfo(ctx, reader, templ);
    } else {
      savinfo(ctx, reader, status);
    }
    int64_t old = sections++;
    if (old % 10 == 0) ctx.console.workshow(sections, ctx.carry.textTotal());
  }
  if (!ctx.failed) ctx.console.workshow(ctx.carry.textTotal(), ctx.carry.textTotal());
  return !ctx.failed;
}
