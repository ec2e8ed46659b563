#include "draw2d/texttodrawing.h"

#include "draw2d/defaults2d.h"
#include "draw2d/layout2d.h"
#include "draw2d/sectionreader.h"
#include "interchange/textsyntax.h"
#include "front/switches.h"
#include "lib/meter.h"
#include "lib/textreader.h"

int textToDrawing() {
  using namespace draw2d;
  int64_t sections = 0;
  textopen(textHandle);
  // The picture template lives for the whole run: what one object leaves in
  // it is the default of the next.
  uint8_t templ[recordsize];
  defpic(templ);

  TextReader reader;
  reader.readlabel();
  if (keyline(reader.label)) {
    badfirstlabel(reader.label, "should be 'ST:S0' ");
    errorFlag = 1;
  }
  if (!errorFlag) workstart();
  while (!errorFlag && reader.label != "EOF") {
    int status = stkind(reader);
    if (status == PICDATA) {
      picinfo(reader, templ);
    } else {
      savinfo(reader, status);
    }
    int64_t old = sections++;
    if (old % 10 == 0) workshow(sections, progresstotal());
  }
  if (!errorFlag) workshow(progresstotal(), progresstotal());
  return errorFlag ? 0 : 1;
}
