// Small string and character routines. Positions count from 0.
#pragma once

#include <string>
#include <string_view>

// Position of the first `sub` in `s` at `start` or later; -1 if none or if
// `sub` is empty.
long strfind(std::string_view s, std::string_view sub);
long strfindfrom(std::string_view s, std::string_view sub, long start);

// Removes `n` characters at `at`; nothing happens if they reach past the end.
void strdelete(std::string& s, long at, long n);

// At most `n` characters of `src`.
std::string strcopyn(std::string_view src, size_t n);

// Removes every `c` from `s`.
void strremove(std::string& s, char c);

// Only A to Z and a to z change.
void strlower(std::string& s);
void strupper(std::string& s);
inline char chlower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char chupper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// 1 if the byte, taken unsigned, is 32 or more.
inline int chvisible(char c) { return static_cast<unsigned char>(c) >= 32 ? 1 : 0; }
