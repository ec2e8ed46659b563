// The texts of the system's error numbers, by their classic meaning, that the
// report of a failed file operation shows.
#pragma once

// The text for the system's error number `number`, ending in LF: "Unknown
// error" for a number the table does not know.
const char* errortext(int number);
