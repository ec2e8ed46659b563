// The conversion of the settings records of a version 50 drawing or library
// file into the release 5.4 layout. Pure functions over byte blocks: no file,
// no console, so the rules can be tested and fuzzed on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "draw2d/layout2d.h"

namespace upgrade {

// The version that marks a file of the earlier layout, in the VR word of its
// first record.
inline constexpr int oldversion = 50;

// The settings records that the conversion rewrites: the first seven
// records of the file, 896 bytes.
inline constexpr size_t headrecords = 7;
inline constexpr size_t headsize = headrecords * draw2d::recordsize;

using OldBlock = std::span<const uint8_t, headsize>;
using NewBlock = std::span<uint8_t, headsize>;

// Converts one 128-byte record. `to` is written in full: a converted kind
// gets its 5.4 fields and zeros elsewhere; any other kind is copied whole.
void convertrecord(const uint8_t* from, uint8_t* to);

// Converts the seven records of `from` into `to`, each by its own kind,
// whatever order the kinds come in.
void convertrecords(OldBlock from, NewBlock to);

}  // namespace upgrade
