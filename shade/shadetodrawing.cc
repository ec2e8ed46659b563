#include "shade/shadetodrawing.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "draw2d/defaults2d.h"
#include "interchange/fieldtext.h"
#include "draw2d/layout2d.h"
#include "front/switches.h"
#include "lib/bytes.h"
#include "lib/file.h"
#include "lib/ioresult.h"
#include "lib/meter.h"
#include "shade/shadelayout.h"
#include "shade/shadereader.h"

namespace {

using draw2d::recordsize;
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

void writerecord(const uint8_t* record) {
  if (!ioresult(filewrite(drawingHandle, record, recordsize))) errorFlag = 1;
}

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
void writesettings(const uint8_t* header) {
  uint8_t record[recordsize];
  double w = shade::width(header), h = shade::height(header);
  for (int status = draw2d::SAV0DATA; status <= draw2d::SAV6DATA && !errorFlag; ++status) {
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
    writerecord(record);
  }
}

// The line object template: the fields that every edge shares.
struct Edges {
  uint8_t record[recordsize];
  const fields::Value* inpoint;      // IN x, y
  const fields::Value* delta;        // DL x, y
  const fields::Value& pen;          // PN
  const fields::Value& shadecolour;  // SC
  int64_t count = 0;                 // N, the line objects written

  Edges()
      : inpoint(fields::keyed(draw2d::pictureattributes(), "IN").values),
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
    writerecord(record);
  }
};

}  // namespace

int shadeToDrawing() {
  uint8_t shaderecord[shade::recordsize] = {};
  shade::ShadeReader in;
  // The length first: filelength moves the position back to a whole record.
  int64_t total = filelength(shadeHandle, shade::recordsize);
  in.next(shaderecord, false);
  if (!errorFlag) workstart();
  writesettings(shaderecord);

  Edges edges;
  int64_t running = 1;
  while (running > 0 && !errorFlag) {
    if (!in.next(shaderecord)) {
      if (!errorFlag) shade::endsearly();
      break;
    }
    running = shade::pointcount(shaderecord);
    edges.colour(shade::colour(shaderecord));
    double firstx = 0, firsty = 0, lastx = 0, lasty = 0;
    bool cut = false;
    for (int64_t i = 0; i < running && !errorFlag; ++i) {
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
      if (!errorFlag) shade::endsearly();
      break;
    }
    if (running > 2 && !errorFlag) edges.write(lastx, lasty, firstx, firsty);
    workshow(in.position(), total);
  }

  if (!errorFlag) {
    // Bring the file's entry up to date, then put the final counts into
    // record 0 and go back to the end.
    uint8_t record[recordsize];
    finalsav0(record, edges.count);
    if (!ioresult(filecommit(drawingHandle) ? 0 : -1)) errorFlag = 1;
    if (!errorFlag && !ioresult(fileseek(drawingHandle, recordsize, 0))) errorFlag = 1;
    if (!errorFlag) writerecord(record);
    if (!errorFlag) {
      int64_t end = filelength(drawingHandle, recordsize);
      if (!ioresult(end < 0 ? -1 : fileseek(drawingHandle, recordsize, end))) errorFlag = 1;
    }
    if (!errorFlag) workshow(total, total);
  }
  return errorFlag ? 0 : 1;
}
