// Handle-based file I/O. Every open is binary; failures come back as -1 (for
// handles, counts and positions) or 0 (for yes/no operations) with errno set.
// Reads and writes are buffered per handle, so callers may move a few bytes at
// a time without a system call each; the buffer is flushed before any seek,
// length query, read after write, commit and close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int notopen = -1;

// 1 if `path` is not empty and can be opened for reading, else 0.
int fileexists(const std::string& path);

// Opens an existing file: mode 0 read, 1 write, 2 read and write. Returns the
// handle, positioned at byte 0, or -1.
int fileopen(const std::string& path, int mode);

// Creates `path` (or truncates it) with `blocks` 512-byte blocks of zeros.
// Returns 1 or 0; a failed create leaves no file behind.
int filecreate(const std::string& path, int blocks);

// Closes the handle if it is above 2 and sets it to -1. Pending output is
// written first; use fileflush to learn whether that succeeded.
void fileclose(int& handle);

// Writes pending output and asks the system to bring the file's entry up to
// date while the handle stays open. 1 on success, else 0.
int filecommit(int handle);

// Writes pending output of the handle. Returns 0 on success, -1 on failure.
int fileflush(int handle);

// The error number of the first read or write of the handle that failed, or
// 0. A reader that takes a failed read for the end of the file (as the file
// layer's callers do) can be told apart from one that reached the end.
int fileerror(int handle);

// Deletes the file. 1 on success, else 0.
int filedelete(const std::string& path);

// Renames `from` over `to`. 1 on success, else 0.
int filerename(const std::string& from, const std::string& to);

// Creates a new empty file with a unique name that begins with "." in the
// directory of `target`, and returns its name ("" and errno on failure).
std::string filetemp(const std::string& target);

// Length in units of `unit` bytes (truncated), or -1. The position is left at
// (old position / unit) * unit bytes.
int64_t filelength(int handle, int unit);

// Current position in units of `unit` bytes, or -1.
int64_t filepos(int handle, int unit);

// Moves to byte n * unit and returns the new position in units, or -1.
int64_t fileseek(int handle, int unit, int64_t n);

// Transfer up to `count` bytes at the current position. Return the number
// moved, or -1 when nothing was moved (end of file or failure).
long fileread(int handle, void* buffer, long count);
long filewrite(int handle, const void* buffer, long count);

// Positions at byte block * 512 and writes count * 512 bytes from `buffer`;
// returns the number of whole blocks written or -1.
long blockwrite(int handle, int64_t block, const void* buffer, long count);
