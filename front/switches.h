// The program-wide switches of tarvo and its three file handle slots. The
// translators take no arguments: they find their files in the slots and read
// the switches; they report failure by setting errorFlag and returning 0.
#pragma once

extern int longFormat;        // /l: every attribute of every picture object
extern int overrideBadFirst;  // /o: go on after a bad first record
extern int errorFlag;         // set by a failed step; every loop stops on it

extern int textHandle;     // the interchange text file
extern int drawingHandle;  // the 2D drawing or the 3D scene
extern int shadeHandle;    // the shade file

using Translator = int (*)();
