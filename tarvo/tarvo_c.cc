/*
 * Wraps the C++ Reader in an opaque handle with plain functions that C can call. Opening makes the
 * handle, each step replaces its current record, and the getters read from that record until the
 * next step. The getters check the handle, the record and the index first and give a neutral value
 * when one is missing, so they can be called before the first step or after the last. Once the
 * records have run out, the damage getters turn from the record to the file.
 */
#include "tarvo/tarvo_c.h"

#include <new>
#include <string>

#include "tarvo/records.h"

// The state behind one handle. The record is borrowed from the reader and is null before the first
// step, after the last and after a failure.
struct tarvo_reader {
  tarvo::Reader reader;
  const tarvo::Record* record = nullptr;
  // Set only when the records end without an error. It stops further reading and makes the damage
  // getters answer for the file.
  bool done = false;
  // The text of a caught exception; tarvo_errmsg prefers it to the reader's own error.
  std::string message;
};

namespace {

// TARVO_GUESS and any number that is not listed both end in guess, so an unknown kind is not an
// error.
tarvo::InputKind inputkind(int kind) {
  switch (kind) {
    case TARVO_DRAWING: return tarvo::InputKind::drawing;
    case TARVO_SCENE: return tarvo::InputKind::scene;
    case TARVO_SHADE: return tarvo::InputKind::shade;
    case TARVO_TEXT: return tarvo::InputKind::text;
    default: return tarvo::InputKind::guess;
  }
}

// The one check behind the field getters: with 3 fields, n may be 0 to 2, and anything else gives
// null, which each getter turns into its neutral value.
const tarvo::Field* fieldof(tarvo_reader* r, int n) {
  if (r == nullptr || r->record == nullptr || n < 0 || static_cast<size_t>(n) >= r->record->fields.size()) {
    return nullptr;
  }
  return &r->record->fields[static_cast<size_t>(n)];
}

// Gives null when there is neither a current record nor a finished file, which the callers count
// as no damage.
const std::vector<tarvo::Damage>* damageof(tarvo_reader* r) {
  if (r == nullptr) return nullptr;
  if (r->done) return &r->reader.filedamage();
  return r->record != nullptr ? &r->record->damage : nullptr;
}

const tarvo::Damage* damageof(tarvo_reader* r, int n) {
  const std::vector<tarvo::Damage>* all = damageof(r);
  if (all == nullptr || n < 0 || static_cast<size_t>(n) >= all->size()) return nullptr;
  return &(*all)[static_cast<size_t>(n)];
}

// Shared by both ways of opening, which differ only in the call they pass in. The handle is stored
// before that call runs, so a failed open still leaves the caller a handle to ask for the message
// and to close. Exceptions are turned into a code here, since a C caller cannot catch them.
template <typename Open>
int opened(tarvo_reader** out, Open open) {
  if (out == nullptr) return TARVO_MISUSE;
  *out = new (std::nothrow) tarvo_reader;
  if (*out == nullptr) return TARVO_ERROR;
  try {
    return open((*out)->reader) ? TARVO_OK : TARVO_ERROR;
  } catch (const std::exception& e) {
    (*out)->message = e.what();
    return TARVO_ERROR;
  }
}

}  // namespace

extern "C" {

int tarvo_open(const char* path, int kind, tarvo_reader** reader) {
  if (path == nullptr) return TARVO_MISUSE;
  return opened(reader, [&](tarvo::Reader& r) { return r.openfile(path, inputkind(kind)); });
}

int tarvo_open_bytes(const void* data, size_t size, int kind, tarvo_reader** reader) {
  // A null pointer with size 0 is accepted as an empty input.
  if (data == nullptr && size > 0) return TARVO_MISUSE;
  return opened(reader, [&](tarvo::Reader& r) {
    return r.openbytes(std::string_view(static_cast<const char*>(data), size), inputkind(kind));
  });
}

// Deleting null does nothing, so closing a null handle is harmless.
void tarvo_close(tarvo_reader* reader) { delete reader; }

const char* tarvo_errmsg(tarvo_reader* reader) {
  if (reader == nullptr) return "no reader";
  if (!reader->message.empty()) return reader->message.c_str();
  return reader->reader.error().c_str();
}

int tarvo_file_kind(tarvo_reader* reader) {
  if (reader == nullptr) return 0;
  switch (reader->reader.kind()) {
    case tarvo::FileKind::drawing: return TARVO_DRAWING;
    case tarvo::FileKind::scene: return TARVO_SCENE;
    case tarvo::FileKind::shade: return TARVO_SHADE;
  }
  return 0;
}

int tarvo_version(tarvo_reader* reader) { return reader == nullptr ? 0 : reader->reader.version(); }

// Once the end was reached, the reader is not asked again and each further call gives TARVO_DONE.
int tarvo_step(tarvo_reader* reader) {
  if (reader == nullptr) return TARVO_MISUSE;
  if (reader->done) return TARVO_DONE;
  try {
    reader->record = reader->reader.next();
  } catch (const std::exception& e) {
    // Drops the earlier record, so that the getters do not go on answering from it after the
    // failure.
    reader->record = nullptr;
    reader->message = e.what();
    return TARVO_ERROR;
  }
  if (reader->record != nullptr) return TARVO_RECORD;
  // A null record means either the end or a failure, and only the reader's error text tells them
  // apart. After a failure done stays false, so the file's damage is not offered.
  if (!reader->reader.error().empty()) return TARVO_ERROR;
  reader->done = true;
  return TARVO_DONE;
}

int64_t tarvo_record_number(tarvo_reader* r) { return r && r->record ? r->record->number : -1; }
const char* tarvo_record_kind(tarvo_reader* r) { return r && r->record ? r->record->kind : ""; }
const char* tarvo_record_class(tarvo_reader* r) { return r && r->record ? r->record->pictureclass : ""; }
int tarvo_record_size(tarvo_reader* r) { return r && r->record ? static_cast<int>(r->record->bytes.size()) : 0; }
const void* tarvo_record_bytes(tarvo_reader* r) { return r && r->record ? r->record->bytes.data() : nullptr; }

int tarvo_field_count(tarvo_reader* r) { return r && r->record ? static_cast<int>(r->record->fields.size()) : 0; }

const char* tarvo_field_key(tarvo_reader* r, int n) {
  const tarvo::Field* f = fieldof(r, n);
  return f ? f->key : "";
}

// Counts from 0. An n out of range also gives 0, the same as a first value, so check n against
// tarvo_field_count.
int tarvo_field_index(tarvo_reader* r, int n) {
  const tarvo::Field* f = fieldof(r, n);
  return f ? f->index : 0;
}

int tarvo_field_classpart(tarvo_reader* r, int n) {
  const tarvo::Field* f = fieldof(r, n);
  return f && f->classpart ? 1 : 0;
}

// The type codes start at 1, so 0 can only mean that there is no such field.
int tarvo_field_type(tarvo_reader* r, int n) {
  const tarvo::Field* f = fieldof(r, n);
  if (f == nullptr) return 0;
  switch (f->type) {
    case tarvo::ValueType::integer: return TARVO_INTEGER;
    case tarvo::ValueType::real: return TARVO_REAL;
    case tarvo::ValueType::single: return TARVO_SINGLE;
    case tarvo::ValueType::flags: return TARVO_FLAGS;
    case tarvo::ValueType::text: return TARVO_TEXTVALUE;
    case tarvo::ValueType::levels: return TARVO_LEVELS;
  }
  return 0;
}

// The value getters do not check the field's type; ask tarvo_field_type first to know which one
// applies.
int64_t tarvo_field_int(tarvo_reader* r, int n) {
  const tarvo::Field* f = fieldof(r, n);
  return f ? f->integer : 0;
}

double tarvo_field_real(tarvo_reader* r, int n) {
  const tarvo::Field* f = fieldof(r, n);
  return f ? f->real : 0.0;
}

const char* tarvo_field_text(tarvo_reader* r, int n) {
  const tarvo::Field* f = fieldof(r, n);
  return f ? f->text.c_str() : "";
}

int tarvo_field_level_count(tarvo_reader* r, int n) {
  const tarvo::Field* f = fieldof(r, n);
  return f ? static_cast<int>(f->levels.size()) : 0;
}

// With levels 1 and 5, i = 1 gives 5 and i = 2 gives 0; tarvo_field_level_count gives the bound.
int tarvo_field_level(tarvo_reader* r, int n, int i) {
  const tarvo::Field* f = fieldof(r, n);
  if (f == nullptr || i < 0 || static_cast<size_t>(i) >= f->levels.size()) return 0;
  return f->levels[static_cast<size_t>(i)];
}

// The count follows the handle's state: the current record's damage while stepping, the file's
// after TARVO_DONE. An n taken from one is not valid for the other.
int tarvo_damage_count(tarvo_reader* r) {
  const std::vector<tarvo::Damage>* all = damageof(r);
  return all ? static_cast<int>(all->size()) : 0;
}

const char* tarvo_damage_kind(tarvo_reader* r, int n) {
  const tarvo::Damage* d = damageof(r, n);
  return d ? tarvo::damagename(d->kind) : "";
}

const char* tarvo_damage_text(tarvo_reader* r, int n) {
  const tarvo::Damage* d = damageof(r, n);
  return d ? d->what.c_str() : "";
}

}  // extern "C"
