/* libtarvo's reading API in C, for other languages to bind to: opaque
 * handles, a step function, typed getters, and errors as codes with a
 * message. It is the C++ Reader of tarvo/records.h underneath.
 *
 *   tarvo_reader *r;
 *   if (tarvo_open("plan.2d", TARVO_GUESS, &r) != TARVO_OK) { puts(tarvo_errmsg(r)); }
 *   while (tarvo_step(r) == TARVO_RECORD)
 *     for (int i = 0; i < tarvo_field_count(r); i++) ... tarvo_field_key(r, i) ...
 *   tarvo_close(r);
 *
 * Strings returned stay valid until the next tarvo_step or tarvo_close of
 * the same handle; keys stay valid for the life of the program. An index
 * out of range gives 0, 0.0 or "" and never fails. */
#ifndef TARVO_TARVO_C_H
#define TARVO_TARVO_C_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tarvo_reader tarvo_reader;

/* Result codes. */
#define TARVO_OK 0
#define TARVO_ERROR 1     /* tarvo_errmsg says why */
#define TARVO_MISUSE 21   /* a null handle or argument */
#define TARVO_RECORD 100  /* tarvo_step: a record is ready */
#define TARVO_DONE 101    /* tarvo_step: no record is left */

/* What an input is (tarvo_open's kind). */
#define TARVO_GUESS 0
#define TARVO_DRAWING 1
#define TARVO_SCENE 2
#define TARVO_SHADE 3
#define TARVO_TEXT 4

/* Value types (tarvo_field_type). */
#define TARVO_INTEGER 1
#define TARVO_REAL 2
#define TARVO_SINGLE 3
#define TARVO_FLAGS 4
#define TARVO_TEXTVALUE 5
#define TARVO_LEVELS 6

/* Opens a file, or `size` bytes at `data` (copied). *reader is set even on
 * failure, so that tarvo_errmsg can tell why; close it in every case. */
int tarvo_open(const char *path, int kind, tarvo_reader **reader);
int tarvo_open_bytes(const void *data, size_t size, int kind, tarvo_reader **reader);
void tarvo_close(tarvo_reader *reader);
const char *tarvo_errmsg(tarvo_reader *reader);

/* The file: TARVO_DRAWING, TARVO_SCENE or TARVO_SHADE, and its version. */
int tarvo_file_kind(tarvo_reader *reader);
int tarvo_version(tarvo_reader *reader);

/* Moves to the next record: TARVO_RECORD, TARVO_DONE or TARVO_ERROR. */
int tarvo_step(tarvo_reader *reader);

int64_t tarvo_record_number(tarvo_reader *reader);
const char *tarvo_record_kind(tarvo_reader *reader);
const char *tarvo_record_class(tarvo_reader *reader);
/* The record's bytes: their number, and a pointer to them. */
int tarvo_record_size(tarvo_reader *reader);
const void *tarvo_record_bytes(tarvo_reader *reader);

int tarvo_field_count(tarvo_reader *reader);
const char *tarvo_field_key(tarvo_reader *reader, int field);
int tarvo_field_index(tarvo_reader *reader, int field);
int tarvo_field_classpart(tarvo_reader *reader, int field);
int tarvo_field_type(tarvo_reader *reader, int field);
int64_t tarvo_field_int(tarvo_reader *reader, int field);
double tarvo_field_real(tarvo_reader *reader, int field);
const char *tarvo_field_text(tarvo_reader *reader, int field);
int tarvo_field_level_count(tarvo_reader *reader, int field);
int tarvo_field_level(tarvo_reader *reader, int field, int n);

/* The record's damage: how many, and each one's kind ("short-record", ...)
 * and sentence. After TARVO_DONE, the file's own damage (a shade file that
 * ends early). */
int tarvo_damage_count(tarvo_reader *reader);
const char *tarvo_damage_kind(tarvo_reader *reader, int n);
const char *tarvo_damage_text(tarvo_reader *reader, int n);

#ifdef __cplusplus
}
#endif

#endif
