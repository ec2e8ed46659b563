/*
 * Searches and edits byte strings, with positions as signed long so that -1 can report a failed
 * search.
 */
#include "text/strings.h"

long strfindfrom(std::string_view s, std::string_view sub, long start) {
  if (sub.empty() || start < 0 || static_cast<size_t>(start) > s.size()) return -1;
  size_t at = s.find(sub, static_cast<size_t>(start));
  return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

long strfind(std::string_view s, std::string_view sub) { return strfindfrom(s, sub, 0); }

void strdelete(std::string& s, long at, long n) {
  // Checked first because erase would throw for a start past the end and quietly shorten a count
  // that is too large; the casts come after the tests for negative values.
  if (at < 0 || n < 0 || static_cast<size_t>(at) + static_cast<size_t>(n) > s.size()) return;
  s.erase(static_cast<size_t>(at), static_cast<size_t>(n));
}

std::string strcopyn(std::string_view src, size_t n) { return std::string(src.substr(0, n)); }

void strremove(std::string& s, char c) { std::erase(s, c); }

void strlower(std::string& s) {
  for (char& c : s) c = chlower(c);
}

void strupper(std::string& s) {
  for (char& c : s) c = chupper(c);
}
