// The report of a failed file operation: the error number and its text.
#pragma once

// The text that ioresult shows for the system's error number `number`, by
// that number's classic meaning, ending in LF: "Unknown error" for a number
// the table does not know.
const char* errortext(int number);

// Takes the result of a file operation. -1 means failure: writes LF, the
// current errno, ": " and the error's text, and returns 0. Any other result
// prints nothing and returns 1.
int ioresult(long result);
