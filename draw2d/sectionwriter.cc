#include "draw2d/sectionwriter.h"

#include <vector>

#include "draw2d/layout2d.h"
#include "interchange/fieldtext.h"
#include "interchange/linewriter.h"

namespace draw2d {

namespace {

// The writers of the record kinds numbered `first` to `last`, one for each
// kind's table.
template <typename TableOf>
std::vector<fields::LineWriter> writersof(int first, int last, TableOf tableof) {
  std::vector<fields::LineWriter> made;
  for (int n = first; n <= last; ++n) made.emplace_back(tableof(n), recordsize);
  return made;
}

// The writers of the settings kinds, by status, made once from the tables.
const fields::LineWriter& settingswriter(int status) {
  static const auto writers = writersof(SAV0DATA, SYMDATA, [](int s) { return settingskind(s)->lines; });
  return writers[static_cast<size_t>(status - SAV0DATA)];
}

// The writers of the picture classes, by code.
const fields::LineWriter& classwriter(int code) {
  static const auto writers = writersof(LINEO, ANGDIM, [](int c) { return pictureclass(c)->lines; });
  return writers[static_cast<size_t>(code - LINEO)];
}

}  // namespace

int64_t writesettings(interchange::TextSection& section, const uint8_t* record, int64_t number, int version) {
  const Kind& kind = *settingskind(statusof(record));
  section.begin(kind.section, number);
  section.addlines(settingswriter(kind.status), record, version);
  section.end(kind.record, number);
  return kind.status == SAV0DATA ? recordtotal(record) : -1;
}

void writepicture(interchange::TextSection& section, const uint8_t* record, int64_t number, uint8_t* previous,
                  bool writeall, bool longformat, int version) {
  static const fields::SameValues same(pictureattributes(), recordsize);
  static const fields::LineWriter writer(pictureattributes(), recordsize);
  section.begin("PD", number);
  if (longformat) {
    // Every attribute of every object; nothing is held.
    section.addlines(writer, record, version);
  } else {
    fields::Table attributes = pictureattributes();
    for (size_t i = 0; i < attributes.size(); ++i) {
      const fields::Line& line = attributes[i];
      if (line.has(fields::always)) {
        section.addline(writer, i, record, version);
      } else if (writeall || !same(i, record, previous)) {
        fields::copyvalues(line, previous, record);
        section.addline(writer, i, record, version);
      }
    }
  }
  const PictureClass* kind = pictureclass(classof(record));
  if (kind == nullptr) {
    section.flush();
    interchange::unknownstatus(section.context(), statusof(record), number);
    return;
  }
  section.addtext("CL:", kind->section);
  section.addlines(classwriter(kind->code), record, version);
  section.end(kind->name, number);
}

}  // namespace draw2d
