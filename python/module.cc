// The Python module tarvo: the records of drawings, scenes and shade files
// as Python objects, and the translations of libtarvo.
//
//   for record in tarvo.records("plan.2d"):
//       print(record.number, record.kind, record.fields.get("NT"))
//   text = tarvo.translate(tarvo.Mode.drawingToText, open("plan.2d", "rb").read())
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>

#include "text/cp437.h"
#include "tarvo/records.h"
#include "tarvo/roundtrip.h"
#include "tarvo/tarvo.h"

namespace py = pybind11;

namespace {

// A file that cannot be read: raised as tarvo.Error.
struct ReadFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Gives a field's value its Python type. real and single both come from f.real as a float; integer
// and flags fall to the default and become an int, so a caller tests flags with bit operations.
// The text goes through py::str, which takes it as UTF-8.
py::object valueof(const tarvo::Field& f) {
  switch (f.type) {
    case tarvo::ValueType::real:
    case tarvo::ValueType::single: return py::float_(f.real);
    case tarvo::ValueType::text: return py::str(f.text);
    case tarvo::ValueType::levels: return py::cast(f.levels);
    default: return py::int_(f.integer);
  }
}

// The underscore keeps the name apart from the C++ keyword. These strings are the last item of
// each layout tuple, so Python code may compare against them: changing one changes the module's
// interface.
const char* typename_(tarvo::ValueType type) {
  switch (type) {
    case tarvo::ValueType::integer: return "integer";
    case tarvo::ValueType::real: return "real";
    case tarvo::ValueType::single: return "single";
    case tarvo::ValueType::flags: return "flags";
    case tarvo::ValueType::text: return "text";
    case tarvo::ValueType::levels: return "levels";
  }
  // Reached only by a value outside the enumerators above. With no default in the switch, a
  // compiler that checks enum switches can point out an enumerator that has no name yet.
  return "";
}

const char* kindname(tarvo::FileKind kind) {
  switch (kind) {
    case tarvo::FileKind::drawing: return "drawing";
    case tarvo::FileKind::scene: return "scene";
    case tarvo::FileKind::shade: return "shade";
  }
  return "";
}

// Matches the names exactly, case included; the empty string, the default of records(), leaves the
// choice to the reader. Any other name becomes a Python ValueError.
tarvo::InputKind inputkind(const std::string& kind) {
  if (kind.empty()) return tarvo::InputKind::guess;
  if (kind == "drawing") return tarvo::InputKind::drawing;
  if (kind == "scene") return tarvo::InputKind::scene;
  if (kind == "shade") return tarvo::InputKind::shade;
  if (kind == "text") return tarvo::InputKind::text;
  throw py::value_error("kind is one of 'drawing', 'scene', 'shade' and 'text', not '" + kind + "'");
}

py::list damagelist(const std::vector<tarvo::Damage>& all) {
  py::list out;
  for (const tarvo::Damage& d : all) {
    py::dict one;
    one["kind"] = tarvo::damagename(d.kind);
    one["what"] = d.what;
    // "key" is there only when the damage names one, so Python code has to ask with get("key") or
    // test for it first.
    if (!d.key.empty()) one["key"] = d.key;
    out.append(one);
  }
  return out;
}

py::tuple pointof(const tarvo::Point& p) { return py::make_tuple(p.x, p.y); }

// A shape as a dict of the members that its kind has.
py::dict shapedict(const tarvo::Shape& s) {
  py::dict d;
  d["kind"] = tarvo::shapename(s.kind);
  d["level"] = s.level;
  d["pen"] = s.pen;
  d["record"] = s.record;
  // An arc is given by its centre and axes and has no "points"; the other kinds have "points" and
  // no "centre". Python code must look at "kind" before it takes either.
  if (s.kind == tarvo::ShapeKind::arc) {
    d["centre"] = pointof(s.centre);
    d["axes"] = py::make_tuple(s.rx, s.ry);
    d["rotation"] = s.rotation;
    d["start"] = s.start;
    d["sweep"] = s.sweep;
  } else {
    py::list points;
    for (const tarvo::Point& p : s.points) points.append(pointof(p));
    d["points"] = points;
  }
  if (s.kind == tarvo::ShapeKind::polyline) d["closed"] = s.closed;
  if (s.kind == tarvo::ShapeKind::text) {
    d["text"] = s.text;
    d["height"] = s.height;
    d["rotation"] = s.rotation;
  }
  if (s.kind == tarvo::ShapeKind::marker) d["class"] = s.objectclass;
  return d;
}

// A record as Python sees it: plain attributes, made once.
struct PyRecord {
  int64_t number;
  std::string kind;
  std::string pictureclass;
  int status;
  // The Python attributes are read-only, but each hands out this very dict or list, not a copy:
  // what Python changes in it stays changed for this record. Making or copying a PyRecord touches
  // Python reference counts and so needs the GIL.
  py::dict fields;
  py::dict classfields;
  py::list layout;
  py::list damage;
  py::list shapes;
  py::bytes bytes;
};

// Copies all it needs out of r, so the Python record stays whole when the reader moves on to its
// next one.
PyRecord pyrecord(const tarvo::Record& r) {
  PyRecord out;
  out.number = r.number;
  out.kind = r.kind;
  out.pictureclass = r.pictureclass;
  out.status = r.status;
  out.damage = damagelist(r.damage);
  out.bytes = py::bytes(r.bytes);
  for (const tarvo::Shape& s : r.shapes) out.shapes.append(shapedict(s));
  // The list of the repeated field being gathered. The dict refers to the same list object, so
  // values appended later show up there without another store.
  py::list many;
  for (const tarvo::Field& f : r.fields) {
    // The two parts have a dict each, so a key that occurs in both keeps both values.
    py::dict& into = f.classpart ? out.classfields : out.fields;
    py::object value = valueof(f);
    if (f.count == 1) {
      into[f.key] = value;
    } else {
      // The values of a repeated field must come one after another, starting with index 0. For a
      // count of 3, index 0 makes the list and stores it under the key, and indexes 0, 1 and 2
      // each append: the dict ends with one key and three values. Assigning a new list rebinds
      // `many` and leaves the list of an earlier key alone.
      if (f.index == 0) {
        many = py::list();
        into[f.key] = many;
      }
      many.append(value);
    }
    // One tuple for each value, not for each key: a field with a count of 3 adds three, with
    // indexes 0, 1 and 2.
    out.layout.append(py::make_tuple(f.key, f.index, f.classpart, f.offset, f.size, typename_(f.type)));
  }
  return out;
}

// The records of one input, read as the iteration asks for them.
class Records {
 public:
  Records(py::object source, const std::string& kind) {
    bool ok;
    // Bytes-like objects are the contents themselves; whatever else comes is taken as a path. A
    // str is therefore always a file name, never interchange text.
    if (py::isinstance<py::bytes>(source) || py::isinstance<py::bytearray>(source) ||
        py::isinstance<py::memoryview>(source)) {
      // The builtin bytes() turns a bytearray or a memoryview into one contiguous bytes object,
      // which the string can then take.
      std::string bytes = py::bytes(py::module_::import("builtins").attr("bytes")(source));
      ok = reader_.openbytes(bytes, inputkind(kind));
    } else {
      // os.fspath accepts str and path objects and raises TypeError for things such as numbers, so
      // that these are not turned into odd file names by py::str.
      std::string path = py::str(py::module_::import("os").attr("fspath")(source));
      ok = reader_.openfile(path, inputkind(kind));
    }
    // Thrown from the constructor, so Python never gets a Records whose input did not open.
    if (!ok) throw ReadFailure(reader_.error());
  }

  PyRecord next() {
    const tarvo::Record* r = reader_.next();
    if (r == nullptr) {
      // A null record means the end or a failure, and only the error text tells them apart. It has
      // to be looked at first: otherwise a failed read would end the Python loop like a complete
      // file.
      if (!reader_.error().empty()) throw ReadFailure(reader_.error());
      throw py::stop_iteration();
    }
    return pyrecord(*r);
  }

  std::string kind() const { return kindname(reader_.kind()); }
  bool fromtext() const { return reader_.fromtext(); }
  int version() const { return reader_.version(); }
  // Builds a new list at each access; one taken in the middle of the iteration does not grow with
  // it.
  py::list filedamage() const { return damagelist(reader_.filedamage()); }

 private:
  tarvo::Reader reader_;
};

// Keeps a translation's console bytes.
class Keep final : public tarvo::Sink {
 public:
  // Runs while the GIL is released, so it may touch only C++ data and must make no Python object.
  void write(std::string_view bytes) override { kept.append(bytes); }
  std::string kept;
};

// The console bytes as text: the DOS code page in UTF-8, CR LF as LF, and
// the message on its own: no meter, no bells, no blank lines.
std::pair<std::string, std::string> consoletext(const std::string& bytes) {
  // Converted before it is split: in UTF-8 no byte of a longer character equals an ASCII one, so
  // the byte tests below cannot cut a character in two.
  std::string all = utf8of(bytes);
  std::string text;
  for (char c : all) {
    if (c != '\r') text += c;
  }
  std::string message;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without LF runs to the end of the text; `at` then lies one past it and the loop
    // stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line[0] == '\a' || line[0] == ' ')) line.erase(0, 1);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // From the text LF, bell, "Warning: x", LF only "Warning: x" remains: the first line is empty,
    // and the bell was stripped from the second. Lines with the meter's "Work done" are dropped
    // whole.
    if (line.empty() || line.find("Work done") != std::string::npos) continue;
    if (!message.empty()) message += '\n';
    message += line;
  }
  return {text, message};
}

// Makes the exception object itself, since the message alone could not carry .console and .output.
// Needs the GIL, so callers let their release scope end first.
[[noreturn]] void fail(py::object error, const std::string& console, py::object output) {
  auto [text, message] = consoletext(console);
  py::object raised = error(message.empty() ? std::string("the translation failed") : message);
  raised.attr("console") = text;
  raised.attr("output") = output;
  // Must come before the throw: error_already_set picks up the Python error that is pending at
  // that moment.
  PyErr_SetObject(error.ptr(), raised.ptr());
  throw py::error_already_set();
}

}  // namespace

PYBIND11_MODULE(tarvo, m) {
  m.doc() = "Records of 2D drawings, 3D scenes and shade files as data, and their translations";
  m.attr("__version__") = TARVO_VERSION;
  // PyExc_Exception is a borrowed reference; reinterpret_borrow takes one of its own, which the
  // object may later give back.
  py::object error = py::reinterpret_borrow<py::object>(PyExc_Exception);
  // Calling type(name, bases, dict) does what a Python class statement with an empty body would
  // do.
  py::object base = py::module_::import("builtins").attr("type")("Error", py::make_tuple(error), py::dict());
  // Makes tracebacks show the class as tarvo.Error.
  base.attr("__module__") = "tarvo";
  m.attr("Error") = base;
  // Derives from Error, so `except tarvo.Error` catches failed translations as well as unreadable
  // files.
  py::object translationerror =
      py::module_::import("builtins").attr("type")("TranslationError", py::make_tuple(base), py::dict());
  translationerror.attr("__module__") = "tarvo";
  m.attr("TranslationError") = translationerror;
  // A file that cannot be read raises tarvo.Error with the reason.
  static py::object readerror = base;
  // pybind11 takes a plain function pointer here, so the lambda cannot capture the class and
  // reaches it through the static. Exceptions other than ReadFailure leave the lambda again, and
  // pybind11 offers them to its other translators.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const ReadFailure& e) {
      PyErr_SetString(readerror.ptr(), e.what());
    }
  });

  // Registered ahead of the functions that take a Mode, so their generated signatures show the
  // Python name.
  py::enum_<tarvo::Mode>(m, "Mode")
      .value("textToDrawing", tarvo::Mode::textToDrawing)
      .value("drawingToText", tarvo::Mode::drawingToText)
      .value("textToScene", tarvo::Mode::textToScene)
      .value("sceneToText", tarvo::Mode::sceneToText)
      .value("textToShade", tarvo::Mode::textToShade)
      .value("shadeToText", tarvo::Mode::shadeToText)
      .value("shadeToDrawing", tarvo::Mode::shadeToDrawing);

  py::class_<PyRecord>(m, "Record")
      .def_readonly("number", &PyRecord::number)
      .def_readonly("kind", &PyRecord::kind)
      .def_readonly("pictureclass", &PyRecord::pictureclass)
      .def_readonly("status", &PyRecord::status)
      .def_readonly("fields", &PyRecord::fields)
      .def_readonly("classfields", &PyRecord::classfields)
      .def_readonly("layout", &PyRecord::layout,
                    "(key, index, classpart, offset, size, type) of every value, in the layout's order")
      .def_readonly("damage", &PyRecord::damage)
      .def_readonly("shapes", &PyRecord::shapes,
                    "what a picture object or shade polygon is drawn as: dicts of 'kind', 'level', 'pen', ...")
      .def_readonly("bytes", &PyRecord::bytes)
      .def("__repr__", [](const PyRecord& r) {
        // Number 7, kind "A" and class "B" give <tarvo.Record 7 A B>; with an empty class the part
        // and its space are left out.
        return "<tarvo.Record " + std::to_string(r.number) + " " + r.kind +
               (r.pictureclass.empty() ? "" : " " + r.pictureclass) + ">";
      });

  // An iterator over itself: pybind11 finds the Python object that already stands for r and
  // returns that one. All loops share one reader, so a second loop goes on where the first
  // stopped.
  py::class_<Records>(m, "Records")
      .def("__iter__", [](Records& r) -> Records& { return r; })
      .def("__next__", &Records::next)
      .def_property_readonly("kind", &Records::kind)
      .def_property_readonly("fromtext", &Records::fromtext)
      .def_property_readonly("version", &Records::version)
      .def_property_readonly("filedamage", &Records::filedamage,
                             "damage of the file as a whole, complete once the records are read");

  // The unique_ptr passes to the Python object, which then owns the reader; the Records is neither
  // copied nor moved.
  m.def(
      "records", [](py::object source, const std::string& kind) { return std::make_unique<Records>(source, kind); },
      py::arg("source"), py::arg("kind") = "",
      "The records of a file (a path) or of bytes: a drawing, a scene, a shade file or the interchange text of "
      "any of them. kind ('drawing', 'scene', 'shade', 'text') says what it is; by default the name's extension "
      "or the first bytes tell.");

  m.def(
      "translate",
      [translationerror](tarvo::Mode mode, py::bytes input, bool longformat, bool overridebadfirst) {
        // Copied while the GIL is held, so the translation below works on C++ strings alone.
        std::string in = input;
        std::string out;
        Keep console;
        bool ok;
        {
          // Lets other Python threads run during the translation. The inner block ends the
          // release, also when an exception passes, before fail or py::bytes needs Python again.
          py::gil_scoped_release free;
          ok = tarvo::translate(mode, in, out, {longformat, overridebadfirst}, console);
        }
        // fail does not return; the bytes written up to the failure go along as .output.
        if (!ok) fail(translationerror, console.kept, py::bytes(out));
        return py::bytes(out);
      },
      py::arg("mode"), py::arg("input"), py::arg("long_format") = false, py::arg("override_bad_first") = false,
      "Translates the bytes of a file into those of the mode's output; raises tarvo.TranslationError with the "
      "console text (.console) and what was written (.output) on failure.");

  m.def(
      "translatefile",
      [translationerror](tarvo::Mode mode, py::object input, py::object output, bool longformat,
                         bool overridebadfirst) {
        py::object fspath = py::module_::import("os").attr("fspath");
        // Both paths become C++ strings here, before the GIL is released.
        std::string in = py::str(fspath(input));
        std::string out = py::str(fspath(output));
        Keep console;
        bool ok;
        {
          py::gil_scoped_release free;
          ok = tarvo::translatefile(mode, in, out, {longformat, overridebadfirst}, console);
        }
        // .output is None, since this call's output goes to a file.
        if (!ok) fail(translationerror, console.kept, py::none());
      },
      py::arg("mode"), py::arg("input"), py::arg("output"), py::arg("long_format") = false,
      py::arg("override_bad_first") = false,
      "Translates the file input into the file output; a failure leaves an earlier output as it was and raises "
      "tarvo.TranslationError with the console text.");

  m.def(
      "roundtrip",
      [](py::bytes file, const std::string& kind) {
        // Raises ValueError for an unknown name before any work is done.
        tarvo::InputKind as = inputkind(kind);
        tarvo::FileKind k = as == tarvo::InputKind::scene  ? tarvo::FileKind::scene
                            : as == tarvo::InputKind::shade ? tarvo::FileKind::shade
                                                            : tarvo::FileKind::drawing;
        std::string bytes = file;
        tarvo::RoundTrip trip;
        {
          py::gil_scoped_release free;
          trip = tarvo::roundtrip(k, bytes);
        }
        py::list differences;
        for (const tarvo::Difference& d : trip.differences) {
          py::dict one;
          // A negative record number means that the difference belongs to no record and becomes
          // None. Both branches are wrapped in py::object because the conditional needs one common
          // type.
          one["record"] = d.record < 0 ? py::object(py::none()) : py::object(py::int_(d.record));
          one["kind"] = d.kind;
          one["first"] = d.first;
          one["last"] = d.last;
          one["key"] = d.key;
          one["why"] = d.why;
          differences.append(one);
        }
        py::dict out;
        out["survives"] = trip.survives;
        out["failure"] = trip.failure;
        out["bytes"] = trip.bytes;
        out["differences"] = differences;
        return out;
      },
      py::arg("file"), py::arg("kind") = "drawing",
      "Whether the bytes of a file of kind 'drawing', 'scene' or 'shade' come back byte for byte through the "
      "interchange text, and where and why not.");

  // Only binds the function: importing the module installs no handler until Python calls this.
  m.def("removetemporariesonsignal", &tarvo::removetemporariesonsignal,
        "Installs the library's handlers for SIGINT, SIGTERM and SIGHUP (those not ignored), in place of the "
        "host's: each removes the temporary files of the translatefile calls under way, then ends the process "
        "with the signal. Python's own KeyboardInterrupt then no longer comes.");

  // Builds new lists and strings at each call, so a caller may change the result without touching
  // the tables.
  m.def("layoutkeys", [] {
    py::list out;
    for (const tarvo::KindKeys& k : tarvo::layoutkeys()) {
      py::list keys;
      for (const char* key : k.keys) keys.append(key);
      out.append(py::make_tuple(kindname(k.file), k.kind, k.pictureclass, keys));
    }
    return out;
  }, "(file kind, record kind, picture class, keys) for every record kind, walked from the record tables");
}
