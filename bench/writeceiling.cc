// The ceiling of the translations to text: the same text as `tarvo /t`
// (2d), `/t /l` (2dlong) and `/t /s` (shade) of a well-formed file, made in
// one pass with the same line formatter (fields::putline) and comparison
// of held values (fields::SameValues) straight into one
// output buffer that goes out with write(2), and nothing else: no sections,
// no meter, no checks of the input beyond what the loop needs, no temporary
// name. With "sync" the output is brought to disk (fsync(2)) before it
// closes, as every output of the translations is before it takes its name.
// What a translation takes over this is the cost of its own structure.
//
//   writeceiling 2d|2dlong|shade INPUT OUTPUT [sync]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "draw2d/layout2d.h"
#include "interchange/fieldtext.h"
#include "interchange/linewriter.h"
#include "text/bytes.h"
#include "text/numtext.h"
#include "shade/shadelayout.h"

namespace {

// Buffered input of whole records and output of text, both plain system calls.
class Files {
 public:
  Files(int in, int out) : in_(in), out_(out) {}
  ~Files() { flush(); }
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // The next `size` bytes of input, or null at its end (a short tail is dropped).
  const uint8_t* next(size_t size) {
    if (end_ - at_ < size) {
      std::memmove(input_, input_ + at_, end_ - at_);
      end_ -= at_;
      at_ = 0;
      while (end_ < size) {
        ssize_t got = ::read(in_, input_ + end_, sizeof input_ - end_);
        if (got <= 0) return nullptr;
        end_ += static_cast<size_t>(got);
      }
    }
    const uint8_t* record = input_ + at_;
    at_ += size;
    return record;
  }
  // Room for one line of text at the end of the output.
  char* room() {
    if (used_ + fields::maxline + 64 > sizeof output_) flush();
    return output_ + used_;
  }
  // Ends the line that room gave, at `end`.
  void endline(char* end) {
    end[0] = '\r';
    end[1] = '\n';
    used_ = static_cast<size_t>(end + 2 - output_);
  }
  void text(std::string_view text) {
    char* at = room();
    std::memcpy(at, text.data(), text.size());
    endline(at + text.size());
  }
  void line(const fields::Line& line, const uint8_t* record, int version) {
    endline(fields::putline(room(), line, record, version));
  }
  void line(const fields::LineWriter& writer, size_t i, const uint8_t* record, int version) {
    endline(writer.put(room(), i, record, version));
  }
  void lines(const fields::LineWriter& writer, const uint8_t* record, int version) {
    for (size_t i = 0; i < writer.size(); ++i) line(writer, i, record, version);
  }
  void start(const char* kind, int64_t number) {
    char* at = room();
    std::memcpy(at, "ST:", 3);
    size_t length = std::strlen(kind);
    std::memcpy(at + 3, kind, length);
    std::memcpy(at + 3 + length, "   {", 4);
    char* end = putint(at + 7 + length, number);
    *end = '}';
    endline(end + 1);
  }
  void flush() {
    for (size_t done = 0; done < used_;) {
      ssize_t put = ::write(out_, output_ + done, used_ - done);
      if (put <= 0) {
        std::perror("writeceiling: write");
        _exit(1);
      }
      done += static_cast<size_t>(put);
    }
    used_ = 0;
  }

 private:
  int in_, out_;
  uint8_t input_[65536];
  size_t at_ = 0, end_ = 0;
  char output_[65536];
  size_t used_ = 0;
};

void drawing(Files& files, bool longformat) {
  using namespace draw2d;
  static const fields::LineWriter attributewriter(pictureattributes(), recordsize);
  std::vector<fields::LineWriter> settingswriters, classwriters;
  for (int s = SAV0DATA; s <= SYMDATA; ++s) settingswriters.emplace_back(settingskind(s)->lines, recordsize);
  for (int c = LINEO; c <= ANGDIM; ++c) classwriters.emplace_back(pictureclass(c)->lines, recordsize);
  uint8_t first[recordsize];
  const uint8_t* record = files.next(recordsize);
  if (record == nullptr) return;
  std::memcpy(first, record, recordsize);
  int version = load<int16_t>(first, 2);
  setstatus(first, SAV0DATA);
  uint8_t previous[recordsize] = {};
  bool writeall = true;
  record = first;
  for (int64_t number = 0; record != nullptr; ++number, record = files.next(recordsize)) {
    int status = statusof(record);
    if (status == NULDATA) {
      files.start("ND", number);
    } else if (status == PICDATA) {
      static const fields::SameValues same(pictureattributes(), recordsize);
      files.start("PD", number);
      fields::Table attributes = pictureattributes();
      for (size_t i = 0; i < attributes.size(); ++i) {
        const fields::Line& line = attributes[i];
        if (line.has(fields::always)) {
          files.line(attributewriter, i, record, version);
        } else if (writeall || !same(i, record, previous)) {
          if (!longformat) fields::copyvalues(line, previous, record);
          files.line(attributewriter, i, record, version);
        }
      }
      writeall = longformat;
      const PictureClass* kind = pictureclass(classof(record));
      if (kind == nullptr) continue;
      char cl[8] = "CL:";
      std::memcpy(cl + 3, kind->section, 2);
      files.text(std::string_view(cl, 5));
      files.lines(classwriters[static_cast<size_t>(kind->code - LINEO)], record, version);
    } else if (const Kind* kind = settingskind(status)) {
      files.start(kind->section, number);
      files.lines(settingswriters[static_cast<size_t>(status - SAV0DATA)], record, version);
    }
  }
  files.text("EOF");
}

void shadefile(Files& files) {
  files.text("ST:SHD");
  const uint8_t* record = files.next(shade::recordsize);
  if (record == nullptr) return;
  files.line(shade::lines[shade::headerrecord], record, 0);
  for (int64_t running = 1; running > 0;) {
    if ((record = files.next(shade::recordsize)) == nullptr) return;
    running = shade::pointcount(record);
    files.line(shade::lines[shade::polygonrecord], record, 0);
    for (int64_t i = 0; i < running; ++i) {
      if ((record = files.next(shade::recordsize)) == nullptr) return;
      files.line(shade::lines[shade::pointrecord], record, 0);
    }
  }
  files.text("EOF");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::string_view(argv[4]) == "sync")) {
    std::fprintf(stderr, "usage: writeceiling 2d|2dlong|shade INPUT OUTPUT [sync]\n");
    return 2;
  }
  std::string_view kind = argv[1];
  bool sync = argc == 5;
  int in = ::open(argv[2], O_RDONLY);
  int out = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) {
    std::perror("writeceiling: open");
    return 1;
  }
  {
    Files files(in, out);
    if (kind == "shade") {
      shadefile(files);
    } else {
      drawing(files, kind == "2dlong");
    }
  }
  if (sync && ::fsync(out) != 0) {
    std::perror("writeceiling: fsync");
    return 1;
  }
  return ::close(out) == 0 ? 0 : 1;
}
