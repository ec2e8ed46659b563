// makecorpus <dir>: writes the seed corpus of every fuzz target into
// <dir>/<target>/, made by the project's own samples and generators and by
// the translators themselves. The inputs of the translator targets begin
// with their option byte (bit 0 long format, bit 1 go on after a bad first
// record).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "draw2d/defaults2d.h"
#include "interchange/fieldtext.h"
#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"
#include "fuzz/fuzzkit.h"
#include "text/bytes.h"
#include "model3d/gen3d.h"
#include "model3d/layout3d.h"
#include "model3d/sample3d.h"
#include "shade/genshade.h"
#include "shade/sampleshade.h"

using namespace fuzzkit;

namespace {

std::filesystem::path top;

void put(const std::string& target, const std::string& name, std::string_view bytes) {
  std::filesystem::create_directories(top / target);
  writefile((top / target / name).string(), bytes);
}

// A translator input: the option byte, then the file.
void putfile(const std::string& target, const std::string& name, uint8_t options, std::string_view file) {
  std::string input(1, static_cast<char>(options));
  input += file;
  put(target, name, input);
}

std::string totext(const Mode& mode, const std::string& file, uint8_t options) {
  Result text = translate(mode, file, switches(options));
  if (!text.ok) {
    std::fprintf(stderr, "makecorpus: a sample did not translate\n");
    std::exit(1);
  }
  return text.output;
}

void store16(std::string& bytes, size_t at, uint16_t value) { std::memcpy(bytes.data() + at, &value, 2); }

// Stores `text` into every text field of the key line `key`, as the bytes
// stand (no lower-casing, cut to the field less its terminator).
void puttexts(uint8_t* record, fields::Table table, const char* key, std::string_view text) {
  for (const fields::Value& v : fields::keyed(table, key).all()) {
    if (v.type != fields::Type::text) continue;
    std::memset(record + v.offset, 0, v.a);
    std::memcpy(record + v.offset, text.data(), std::min<size_t>(text.size(), v.a - 1u));
  }
}

// A drawing whose lines pass 80 characters (a 125-character note, a
// 93-character window name, four reals in exponent form) and whose texts
// hold CR, LF and Ctrl-Z, which the writer turns into blanks.
std::string longlinesdrawing() {
  using namespace draw2d;
  auto settings = [](int status) {
    std::string bytes(recordsize, '\0');
    auto* r = reinterpret_cast<uint8_t*>(bytes.data());
    setstatus(r, status);
    defsettings(r, status);
    return bytes;
  };
  auto withtext = [&](int status, const char* key, std::string_view text) {
    std::string bytes = settings(status);
    puttexts(reinterpret_cast<uint8_t*>(bytes.data()), settingskind(status)->lines, key, text);
    return bytes;
  };
  std::string head = settings(SAV0DATA);
  store16(head, 2, 54);
  std::string sav3 = settings(SAV3DATA);
  const double reals[] = {-1.23456789012345e-300, 9.87654321098765e+250, -4.94065645841247e-324, 1.5e-200};
  std::memcpy(sav3.data() + 96, reals, sizeof reals);
  std::string words(recordsize, '\0');
  auto* w = reinterpret_cast<uint8_t*>(words.data());
  defpic(w);
  setbits(w, classword, 3, 0, WORDS);
  puttexts(w, pictureclass(WORDS)->lines, "NT", "two\r\nlines\x1A");
  return head + withtext(STGDATA, "NT", std::string(125, 'n')) +
         withtext(WINDATA, "SN", "Window" + std::string(87, 'W')) + sav3 +
         withtext(STGDATA, "NT", "first\r\nsecond\rthird\nfourth\x1A" "after the end of the text") + words +
         settings(SAV1DATA);
}

// A scene with a VP line past 80 characters and names holding line ends.
std::string longlinesscene() {
  using namespace model3d;
  auto record = [](Status status, const char* key = nullptr, std::string_view text = {}) {
    std::string bytes(recordsize, '\0');
    auto* r = reinterpret_cast<uint8_t*>(bytes.data());
    newrecord(*kindof(status), r);
    if (key != nullptr) puttexts(r, kindof(status)->lines, key, text);
    return bytes;
  };
  std::string viewport = record(VIEWPORT);
  const float reals[] = {-9.87654321e-05f, -1.23456789e-06f, -4.44444444e-05f, 6.40859013856243e-07f};
  std::memcpy(viewport.data() + 2, reals, sizeof reals);
  return samplescene() + viewport + record(NAMES_DEFS, "GN", "left\r\nright") + record(OBJECT_NAMES, "ON", "cut\x1A") +
         record(DISPLAY, "DS", "a\rb") + samplescene().substr(32);
}

void drawings() {
  struct Sample {
    const char* name;
    std::string drawing;
    uint8_t options;
  };
  std::string badfirst = draw2d::generatedrawing(3, 10);
  store16(badfirst, 0, 2 << 11);  // a SAV1DATA where SAV0DATA belongs
  std::vector<Sample> samples = {
      {"sample", draw2d::sampledrawing(), 0},
      {"sample-long", draw2d::sampledrawing(), 1},
      {"generated-12", draw2d::generatedrawing(1, 12), 0},
      {"generated-30-long", draw2d::generatedrawing(2, 30), 1},
      {"bad-first-override", badfirst, 2},
      {"short-last-record", draw2d::sampledrawing().substr(0, 7 * 128 + 300), 0},
      {"long-lines", longlinesdrawing(), 0},
  };
  for (const Sample& s : samples) {
    putfile("drawingtotext", s.name, s.options, s.drawing);
    putfile("texttodrawing", s.name, 0, totext(drawingtotext(), s.drawing, s.options));
  }
  putfile("drawingtotext", "bad-first", 0, badfirst);
  putfile("drawingtotext", "empty", 0, "");
  putfile("texttodrawing", "eof-only", 0, "EOF\r\n");
  putfile("texttodrawing", "bad-first-label", 0, "VR: 54\r\nEOF\r\n");

  // upgrade: settings blocks of version 50, in order and shuffled.
  std::string block = draw2d::sampledrawing().substr(0, 7 * 128);
  store16(block, 2, 50);
  put("upgrade", "sample-v50", block);
  std::string shuffled;
  for (int record : {6, 2, 0, 4, 1, 5, 3}) shuffled += block.substr(static_cast<size_t>(record) * 128, 128);
  put("upgrade", "shuffled", shuffled);
  std::string generated = draw2d::generatedrawing(7, 7);
  store16(generated, 2, 50);
  store16(generated, 5 * 128 + 118, 0x0C00);  // the SAV5DATA switch words
  store16(generated, 5 * 128 + 120, 0xFFFF);
  put("upgrade", "generated-v50", generated);

  std::string text = totext(drawingtotext(), draw2d::sampledrawing(), 0);
  put("textdump", "drawing-text", text.substr(0, 4096));
  put("spool", "drawing-text", text.substr(0, 4096));
  // textline: the two limits, the forms of the reads (0x66: a label read
  // that measures its line, then a value read as a view, as the translators
  // read), then the text. The text reader loads 4096 bytes at a time: one
  // seed of each text reader's target goes past that.
  std::string longer = totext(drawingtotext(), draw2d::generatedrawing(2, 30), 1).substr(0, 9000);
  put("textline", "drawing-text-3-80", "\xfa\xfb\x66" + longer);
  put("textline", "long-lines-3-255", "\xfa\xfc\x66" + totext(drawingtotext(), longlinesdrawing(), 0) + "NT:" +
                                          std::string(255, 'v') + "\r\nNT:" + std::string(256, 'w') + "\r\nEOF\r\n");
  put("textdump", "long-drawing-text", longer);
  put("spool", "long-drawing-text", longer);
}

void scenes() {
  struct Sample {
    const char* name;
    std::string scene;
    uint8_t options;
  };
  std::string badfirst = model3d::generatescene(4, 12);
  store16(badfirst, 0, 2);  // POINTS where HEADER belongs
  std::vector<Sample> samples = {
      {"sample", model3d::samplescene(), 0},
      {"generated-20", model3d::generatescene(1, 20), 0},
      {"generated-60-cut", model3d::generatescene(2, 60).substr(0, 60 * 32 - 11), 0},
      {"bad-first-override", badfirst, 2},
      {"long-lines", longlinesscene(), 0},
  };
  for (const Sample& s : samples) {
    putfile("scenetotext", s.name, s.options, s.scene);
    putfile("texttoscene", s.name, 0, totext(scenetotext(), s.scene, s.options));
  }
  putfile("texttoscene", "eof-only", 0, "EOF\r\n");
}

void shades() {
  struct Sample {
    const char* name;
    std::string shade;
  };
  std::string negative = shade::generateshade(5, 10, 4);
  store16(negative, negative.size() - 8, 0xFFFD);  // an end record of -3 corners
  std::vector<Sample> samples = {
      {"sample", shade::sampleshade()},
      {"generated-40", shade::generateshade(1, 40, 8)},
      {"generated-12-triangles", shade::generateshade(2, 12, 3)},
      {"ends-early", shade::generateshade(3, 30, 6).substr(0, 100)},
      {"negative-end", negative},
  };
  for (const Sample& s : samples) {
    putfile("shadetotext", s.name, 0, s.shade);
    putfile("shadetodrawing", s.name, 0, s.shade);
    putfile("texttoshade", s.name, 0, totext(shadetotext(), s.shade, 0));
  }
  putfile("shadetotext", "empty", 0, "");
  putfile("texttoshade", "generated-400", 0, totext(shadetotext(), shade::generateshade(4, 400, 8), 0));
  putfile("texttoshade", "long-line", 0, "ST:SHD\r\nSC: 350 640 0\r\nPY: 2 1 0\r\nPT: " + std::string(300, '7') +
                                             " 1\r\nPT: 1 2\r\nPY: 0 0 0\r\nEOF\r\n");
  put("spool", "shade-text", totext(shadetotext(), shade::sampleshade(), 0));
  put("textline", "shade-text-3-255", "\xfa\xfc\x66" + totext(shadetotext(), shade::sampleshade(), 0));
}

// tarvosvg's and tarvodxf's targets: the kind byte (0 a drawing, 1 a shade
// file, 2 a text; bit 7 a small memory budget for the SVG, the markers
// reading for the DXF), then the file.
void pictures() {
  using namespace draw2d;
  std::string hostile = draw2d::sampledrawing().substr(0, 7 * recordsize);
  const char* texts[] = {"<&>\"'", "\x01\x08\x0b\x1f\x7f", "\x80\xff\xfe\xe1\x82", "]]><!--"};
  for (const char* text : texts) {
    uint8_t r[recordsize];
    defpic(r);
    setbits(r, classword, 3, 0, WORDS);
    puttexts(r, pictureclass(WORDS)->lines, "NT", text);
    hostile.append(reinterpret_cast<const char*>(r), recordsize);
  }
  std::string nonfinite = hostile;
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e16};
  for (size_t i = 0; i < 4; ++i) std::memcpy(nonfinite.data() + (7 + i) * recordsize + 28 + (i % 2) * 8, &bad[i], 8);
  // tarvodxf's target reads the same kind byte, bit 7 the markers reading.
  for (const char* target : {"svg", "dxf"}) {
    putfile(target, "sample-drawing", 0x00, sampledrawing());
    putfile(target, "sample-drawing-small-budget", 0x80, sampledrawing());
    putfile(target, "generated-drawing", 0x00, generatedrawing(3, 60));
    putfile(target, "generated-drawing-small-budget", 0x80, generatedrawing(4, 40));
    putfile(target, "hostile-texts", 0x00, hostile);
    putfile(target, "not-finite", 0x00, nonfinite);
    putfile(target, "short-last-record", 0x00, sampledrawing().substr(0, 9 * recordsize + 17));
    putfile(target, "sample-shade", 0x01, shade::sampleshade());
    putfile(target, "shade-ends-early", 0x01, shade::generateshade(3, 30, 6).substr(0, 100));
    putfile(target, "generated-shade", 0x01, shade::generateshade(6, 80, 5));
    putfile(target, "drawing-text", 0x02, totext(drawingtotext(), sampledrawing(), 0));
    putfile(target, "drawing-text-small-budget", 0x82, totext(drawingtotext(), generatedrawing(5, 30), 1));
    putfile(target, "shade-text", 0x02, totext(shadetotext(), shade::sampleshade(), 0));
    putfile(target, "bad-first-label", 0x02, "VR: 54\r\nEOF\r\n");
  }
}

// The reading API's target: the kind byte (its value mod 5: 0 told by the
// bytes, 1 a drawing, 2 a scene, 3 a shade file, 4 a text), then the file.
void records() {
  using namespace draw2d;
  std::string damaged = sampledrawing();
  damaged[7 * recordsize + 1] = static_cast<char>(20 << 3);  // an unknown status
  damaged[12 * recordsize + 78] = 12;             // an unknown class
  damaged[13 * recordsize + 2] = 0;               // level 0
  putfile("records", "sample-drawing", 0, sampledrawing());
  putfile("records", "damaged-drawing", 1, damaged.substr(0, damaged.size() - 40));
  putfile("records", "generated-drawing", 1, generatedrawing(7, 50));
  putfile("records", "sample-scene", 0, model3d::samplescene());
  putfile("records", "generated-scene", 2, model3d::generatescene(7, 40));
  putfile("records", "sample-shade", 3, shade::sampleshade());
  putfile("records", "shade-ends-early", 3, shade::generateshade(3, 30, 6).substr(0, 100));
  putfile("records", "drawing-text", 4, totext(drawingtotext(), sampledrawing(), 0));
  putfile("records", "scene-text", 0, totext(scenetotext(), model3d::samplescene(), 0));
  putfile("records", "shade-text", 4, totext(shadetotext(), shade::sampleshade(), 0));
}

void texts() {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  put("textdump", "every-byte", all);
  std::string blank;
  for (int i = 0; i < 100; ++i) blank += "\r\n";
  put("textdump", "blank-lines", blank + "\n\n\r\r" + std::string(300, 'x') + "\t<9>\x1a" + "end");

  put("textline", "odd-lines-7-2", "\x07\x02\xe4" "ab\rX\nlonger line\r\n\r\n\tVR:\t54\r\n" + std::string(90, 'z') +
                                        "\r\nEOF\x1a" "after");
  put("spool", "plot-crlf", "IN;SP1;PU0,0;\r\nPD100,0,100,100,0,100,0,0;\r\nPU;SP0;\r\n");
  put("spool", "bare-lf-and-cr", "PU0,0;\nPD10,10;\n\rPA5,5;\r\r\nEND\n\r\n");
  put("spool", "long-line", std::string(200, 'A') + "\r" + std::string(79, 'B') + "\r\n" + std::string(81, 'C'));

  put("scan", "numbers", " 54 -0.5 1e+20 +7 .5 1e 1e+ 0x1p-3 inf -INF nan nan(12) 99999999999999999999 -32769");
  put("scan", "edges", "\t4.9e-324 2.4703282292062327e-324 3.4028236e38 1e400 -1e400 1.0000000000000002 70000");
  static const char words[] = "ST:S0   {0}\x01" "abcdefghijklmnop x\0 9 10";
  put("scan", "words", std::string_view(words, sizeof words - 1));
  put("scan", "cut", "12abc 5,3 1.5.2 1e5e5 --1 +-1 0000.000 9223372036854775808 -9223372036854775809");

  std::string reals;
  auto addreal = [&reals](double x) { reals.append(reinterpret_cast<const char*>(&x), 8); };
  for (double x : {0.1, 100.3, 1e15, 999999999999999.0, 1e-5, 1e-4, 0.0001234, -0.0, 5e-324, 1.7976931348623157e308,
                   std::numeric_limits<double>::infinity(), std::nan(""), 123456789012345678.0, 2.5, 0.5e-310}) {
    addreal(x);
  }
  put("numtext", "reals", reals);
  std::string singles;
  for (float f : {0.1f, 100.3f, 1e-40f, 3.4028235e38f, -1.5f, 16777217.0f, 1e15f, 1e-5f}) {
    double pad = 0;
    std::memcpy(&pad, &f, 4);
    singles.append(reinterpret_cast<const char*>(&pad), 8);
  }
  put("numtext", "singles", singles);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makecorpus <dir>\n");
    return 2;
  }
  top = argv[1];
  quietconsole();
  drawings();
  scenes();
  shades();
  pictures();
  records();
  texts();
  return 0;
}
