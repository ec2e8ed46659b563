#include "draw2d/sectionwriter.h"

#include "draw2d/layout2d.h"
#include "interchange/fieldtext.h"

namespace draw2d {

int64_t writesettings(interchange::TextSection& section, const uint8_t* record, int64_t number, int version) {
  const Kind& kind = *settingskind(statusof(record));
  section.begin(kind.section, number);
  for (const fields::Line& line : kind.lines) section.addline(line, record, version);
  section.end(kind.record, number);
  return kind.status == SAV0DATA ? recordtotal(record) : -1;
}

void writepicture(interchange::TextSection& section, const uint8_t* record, int64_t number, uint8_t* previous,
                  bool writeall, bool longformat, int version) {
  static const fields::SameValues same(pictureattributes(), recordsize);
  section.begin("PD", number);
  fields::Table attributes = pictureattributes();
  for (size_t i = 0; i < attributes.size(); ++i) {
    const fields::Line& line = attributes[i];
    if (line.has(fields::always)) {
      section.addline(line, record, version);
    } else if (writeall || !same(i, record, previous)) {
      // The held values matter only to the short format.
      if (!longformat) fields::copyvalues(line, previous, record);
      section.addline(line, record, version);
    }
  }
  const PictureClass* kind = pictureclass(classof(record));
  if (kind == nullptr) {
    section.flush();
    interchange::unknownstatus(section.context(), statusof(record), number);
    return;
  }
  section.addtext("CL:", kind->section);
  for (const fields::Line& line : kind->lines) section.addline(line, record, version);
  section.end(kind->name, number);
}

}  // namespace draw2d
