/*
 * Gives the switches and handle slots their storage: off, and notopen.
 */
#include "front/switches.h"

#include "lib/file.h"

int longFormat = 0;
int overrideBadFirst = 0;
int errorFlag = 0;

int textHandle = notopen;
int drawingHandle = notopen;
int shadeHandle = notopen;
