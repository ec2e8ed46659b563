#include "shade/shadetodrawing.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "draw2d/defaults2d.h"
#include "draw2d/layout2d.h"
#include "interchange/fieldtext.h"
#include "text/bytes.h"
#include "shade/shadelayout.h"
#include "shade/shadereader.h"

namespace {

using draw2d::recordsize;
using interchange::Context;
using fields::Line;
using fields::Table;

const Line& settingsline(int status, const char* key) {
  return fields::keyed(draw2d::settingskind(status)->lines, key);
}

// Sets the values of a line, in order.
void put(uint8_t* record, const Line& line, std::initializer_list<double> numbers) {
  int i = 0;
  for (double n : numbers) fields::setnumber(record, line.values[i++], n);
}

void writerecord(Context& ctx, const uint8_t* record) { ctx.check(ctx.out.write(record, recordsize)); }

// Record 0 as the drawing ends: version 54, seven settings records and
// `objects` line objects.
void finalsav0(uint8_t* record, int64_t objects) {
  std::memset(record, 0, recordsize);
  draw2d::setstatus(record, draw2d::SAV0DATA);
  put(record, settingsline(draw2d::SAV0DATA, "VR"), {draw2d::currentversion});
  // TT is a 16-bit field: the count keeps its low 16 bits.
  double count = static_cast<int16_t>(objects);
  put(record, settingsline(draw2d::SAV0DATA, "TT"), {7, count, 0, 0, 100});
  put(record, settingsline(draw2d::SAV0DATA, "DT"), {1});
}

// Records 0 to 6: record 0 zero but for its status (it is rewritten at the
// end), the window extents from the shade header, and the defaults.
void writesettings(Context& ctx, const uint8_t* header) {
  uint8_t record[recordsize];
  double w = shade::width(header), h = shade::height(header);
  for (int status = draw2d::SAV0DATA; status <= draw2d::SAV6DATA && !ctx.failed; ++status) {
    std::memset(record, 0, recordsize);
    draw2d::setstatus(record, status);
    if (status == draw2d::SAV1DATA) {
      put(record, settingsline(status, "CX"), {0, w});
      put(record, settingsline(status, "CY"), {0, h});
      put(record, settingsline(status, "BX"), {0, w});
      put(record, settingsline(status, "BY"), {0, h});
    } else {
      draw2d::defsettings(record, status);
    }
    writerecord(ctx, record);
  }
}

// The line object template: the fields that every edge shares.
struct Edges {
  Context& ctx;
  uint8_t record[recordsize];
  const fields::Value* inpoint;      // IN x, y
  const fields::Value* delta;        // DL x, y
  const fields::Value& pen;          // PN
  const fields::Value& shadecolour;  // SC
  int64_t count = 0;                 // N, the line objects written

  explicit Edges(Context& context)
      : ctx(context),
        inpoint(fields::keyed(draw2d::pictureattributes(), "IN").values),
        delta(fields::keyed(draw2d::pictureclass(draw2d::LINEO)->lines, "DL").values),
        pen(fields::keyed(draw2d::pictureattributes(), "PN").values[0]),
        shadecolour(fields::keyed(draw2d::pictureattributes(), "SC").values[0]) {
    std::memset(record, 0, recordsize);
    draw2d::setstatus(record, draw2d::PICDATA);
    Table attributes = draw2d::pictureattributes();
    for (const char* key : {"VD", "LV", "DN", "LW", "LS"}) put(record, fields::keyed(attributes, key), {1});
    setbits(record, draw2d::classword, 3, 0, draw2d::LINEO);
  }

  // The polygon's colour K gives the pen ((K - 1) rem 31) + 1, in 16-bit
  // arithmetic, and the shade colour, its low 12 bits.
  void colour(int16_t k) {
    int16_t less = static_cast<int16_t>(k - 1);
    fields::setnumber(record, pen, less % 31 + 1);
    fields::setnumber(record, shadecolour, k);
  }

  void write(double sx, double sy, double ex, double ey) {
    ++count;
    fields::setnumber(record, inpoint[0], sx);
    fields::setnumber(record, inpoint[1], sy);
    fields::setnumber(record, delta[0], ex - sx);
    fields::setnumber(record, delta[1], ey - sy);
    writerecord(ctx, record);
  }
};

}  // namespace

bool shadeToDrawing(Context& ctx) {
  uint8_t shaderecord[shade::recordsize] = {};
  shade::ShadeReader in(ctx);
  // The length first: it moves the position back to a whole record.
  int64_t total = ctx.in.length(shade::recordsize);
  in.next(shaderecord, false);
  if (!ctx.failed) ctx.console.workstart();
  writesettings(ctx, shaderecord);

  Edges edges(ctx);
  int64_t running = 1;
  while (running > 0 && !ctx.failed) {
    if (!in.next(shaderecord)) {
      if (!ctx.failed) shade::endsearly(ctx);
      break;
    }
    running = shade::pointcount(shaderecord);
    edges.colour(shade::colour(shaderecord));
    double firstx = 0, firsty = 0, lastx = 0, lasty = 0;
    bool cut = false;
    for (int64_t i = 0; i < running && !ctx.failed; ++i) {
      if (!in.next(shaderecord)) {
        cut = true;
        break;
      }
      if (running <= 1) continue;
      double x = shade::pointx(shaderecord), y = shade::pointy(shaderecord);
      if (i == 0) {
        firstx = x;
        firsty = y;
      } else {
        edges.write(lastx, lasty, x, y);
      }
      lastx = x;
      lasty = y;
    }
    if (cut) {
      if (!ctx.failed) shade::endsearly(ctx);
      break;
    }
    if (running > 2 && !ctx.failed) edges.write(lastx, lasty, firstx, firsty);
    ctx.console.workshow(in.position(), total);
  }

  if (!ctx.failed) {
    // Bring the file's entry up to date, then put the final counts into
    // record 0 and go back to the end.
    uint8_t record[recordsize];
    finalsav0(record, edges.count);
    ctx.check(ctx.out.commit() ? 0 : -1);
    if (!ctx.failed) ctx.check(ctx.out.seek(recordsize, 0));
    if (!ctx.failed) writerecord(ctx, record);
    if (!ctx.failed) {
      int64_t end = ctx.out.length(recordsize);
      ctx.check(end < 0 ? -1 : ctx.out.seek(recordsize, end));
    }
    if (!ctx.failed) ctx.console.workshow(total, total);
  }
  return !ctx.failed;
}
