/*
 * Builds a fixed scene of 20 records in memory, one call of the helper for each. The helper
 * appends a new record of the wanted kind and then overwrites the values named by their text keys,
 * so the offsets stay in the layout tables. Values that are not named keep their new-record state.
 * The level flags are the exception: they are cleared directly in the record's bytes through the
 * pointer that the helper returns.
 */
#include "model3d/sample3d.h"

#include <initializer_list>

#include "interchange/fieldtext.h"
#include "text/bits.h"
#include "model3d/layout3d.h"

namespace model3d {

namespace {

// The values of one key line: its numbers in order, and its text if it has
// one (always its last value).
struct Setting {
  const char* key;
  std::initializer_list<double> numbers;
  const char* text = nullptr;
};

// Appends a new record of `status` with `settings` applied.
uint8_t* add(std::string& scene, int status, std::initializer_list<Setting> settings) {
  // The status must name a kind, since the null that kindof gives for others would be dereferenced
  // here.
  const Kind& kind = *kindof(status);
  scene.resize(scene.size() + recordsize);
  // Taken after the resize, which may move the bytes. For the same reason the returned pointer
  // holds only until the next record is added.
  uint8_t* record = reinterpret_cast<uint8_t*>(scene.data()) + scene.size() - recordsize;
  newrecord(kind, record);
  for (const Setting& s : settings) {
    const fields::Line& line = fields::keyed(kind.lines, s.key);
    size_t i = 0;
    // Numbers fill the line's values from the first on, and there may be no more of them than the
    // line has values.
    for (double n : s.numbers) fields::setnumber(record, line.values[i++], n);
    // For "NN" with 0, 1 and "PLAN", the numbers go to values 0 and 1 and the text to value 2.
    if (s.text != nullptr) fields::settext(record, line.values[line.count - 1], s.text);
  }
  return record;
}

}  // namespace

std::string samplescene() {
  std::string scene;
  add(scene, HEADER, {{"DP", {0, 1}}, {"WN", {0, 13}}, {"FF", {220}}});
  add(scene, POINTS, {{"PT", {1.5, -2.25, 10}}});
  add(scene, OBJECT, {{"OT", {1}}, {"PO", {1, 4}}, {"SD", {-1}}, {"OS", {0}}});
  add(scene, OBJECT_NAMES, {{"ON", {}, "cube"}, {"GN", {}, "solids"}, {"ID", {3}}});
  add(scene, POLYGONS,
      {{"NL", {4}}, {"HL", {0}}, {"NP", {4}}, {"PC", {1}}, {"PS", {1}}, {"PT", {1}}, {"RT", {1, 0, 1}}, {"IL", {1}}});
  add(scene, LINES,
      {{"L1", {1, 2}}, {"H1", {5}}, {"D1", {1}}, {"L2", {2, 3}}, {"H2", {5}}, {"L3", {3, 4}}, {"H3", {6}},
       {"D3", {1}}, {"L4", {4, 1}}, {"H4", {6}}, {"L5", {0, 0}}});
  uint8_t* levels = add(scene, LEVELS, {{"AL", {1}}});
  // The flags begin after the status word, hence the + 2. Clearing flag 60 puts a 0 in the tenth
  // place of L2, which starts at flag 51.
  for (int flag : {2, 3, 60, 125}) bitset(levels + 2, static_cast<size_t>(flag), 0);
  add(scene, OBJ_DEFS, {{"LV", {2}}, {"SC", {1}}, {"SH", {0}}, {"DN", {0.5}}});
  add(scene, SYS_DEFS, {{"CS", {2}}, {"OG", {1}}, {"AK", {1}}});
  add(scene, GRIDSNAP, {{"GS", {0.5, 0.5, 0.25}}});
  // The text carries 15 significant digits: pi / 2 reads back as this.
  add(scene, UNITS, {{"IR", {1.5707963267949}}, {"UN", {}, "in"}});
  add(scene, HEADER2, {{"OD", {1, 2, 0}}});
  add(scene, HEADER3, {{"SD", {0, 3, 0}}});
  add(scene, WINDOW, {{"WN", {1, 1.0471975511966}}, {"NN", {0, 1}, "PLAN"}});
  add(scene, OBJ_ATT,
      {{"PT", {8}}, {"PL", {6}}, {"OC", {3}}, {"OL", {1}}, {"OG", {1, 0, 0, 0, 0, 0, 0, 1}}, {"CO", {1}}});
  add(scene, SYM_HEADER, {{"LB", {}, "door"}, {"SN", {1}}, {"PD", {9, 14}}, {"NO", {1}}, {"PT", {8}}, {"PL", {6}}});
  add(scene, VIEWPORT, {{"VP", {0, 0, 0.5, 0.5}}});
  add(scene, NAMES_DEFS, {{"GN", {}, "scene"}});
  add(scene, DISPLAY, {{"DS", {1, 2, 3}, "front"}});
  add(scene, FREE, {});
  return scene;
}

}  // namespace model3d
