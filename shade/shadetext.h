// The shade file and its interchange text: the one section "ST:SHD" with an
// SC line for the header, a PY line for each polygon record (the end record
// included), a PT line for each point record, and "EOF".
#pragma once

// Shade file (shadeHandle) to text (textHandle). 1 on success, else 0.
int shadeToText();

// Text (textHandle) to shade file (shadeHandle). 1 on success, else 0.
int textToShade();
