// The report of a failed file operation: the error number and its text.
#pragma once

// Takes the result of a file operation. -1 means failure: writes LF, the
// current errno, ": " and the error's text, and returns 0. Any other result
// prints nothing and returns 1.
int ioresult(long result);
