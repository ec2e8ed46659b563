// Drive answers. There are no drives here: a path's "drive" is the directory
// that holds it, and a colon in a name is part of the name ("b:plan" is a
// file of the current directory). Asking never prompts and never creates a
// probe file.
#pragma once

#include <string>

// The current drive as a number, 0 for A: (the first letter of the current
// directory, lower-cased, minus 'a'); -1 if it cannot be told.
int curdrive();

// 1 when the directory that holds `path` exists and can be searched, else 0.
int driveready(const std::string& path);

// 1 when the directory that holds `path` is on a file system mounted
// read-only, else 0.
int driveprotected(const std::string& path);

// The same for a path in the system's form (hostpath, hostjoin): its
// directory is what lies before its last slash.
int hostready(const std::string& host);
int hostprotected(const std::string& host);
