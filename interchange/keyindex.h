// The key lines of one record table found by a direct index of the two key
// characters: one step per key line read, where a walk through the table
// compares key after key.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "interchange/fieldtable.h"
#include "interchange/fieldtext.h"

namespace fields {

class KeyIndex {
 public:
  constexpr KeyIndex() = default;

  // Indexes the lines of `table`, which must outlive the index.
  constexpr explicit KeyIndex(Table table) : table_(table) {
    if (table.size() >= several) {
      slots_.fill(several);
      return;
    }
    for (size_t n = 0; n < table.size(); ++n) {
      const Line& line = table[n];
      uint8_t& slot = slots_[slotof(line.key[0], line.key[1])];
      if (slot == 0) {
        slot = static_cast<uint8_t>(n + 1);
      } else if (slot != several) {
        const Line& held = table[slot - 1u];
        // The first line of a key is the one a label finds; two keys in
        // one slot leave that slot to the walk.
        if (held.key[0] != line.key[0] || held.key[1] != line.key[1]) slot = several;
      }
    }
  }

  // The line that `label` names, exactly as findline finds it in the table.
  const Line* find(std::string_view label) const {
    if (label.size() < 2) return nullptr;
    uint8_t slot = slots_[slotof(label[0], label[1])];
    if (slot == 0) return nullptr;
    if (slot == several) return findline(table_, label);
    const Line& line = table_[slot - 1u];
    if (line.key[0] != label[0] || line.key[1] != label[1]) return nullptr;
    if (line.has(wholelabel) && (label.size() < 3 || label[2] != ':')) return nullptr;
    return &line;
  }

  Table table() const { return table_; }

 private:
  // Keys are made of capital letters and digits, each a class of its own;
  // every other character shares class 0, and the key comparison tells them
  // apart.
  static constexpr int classes = 1 + 26 + 10;
  static constexpr uint8_t several = 255;

  static constexpr std::array<uint8_t, 256> classtable = [] {
    std::array<uint8_t, 256> made{};
    for (int c = 'A'; c <= 'Z'; ++c) made[static_cast<size_t>(c)] = static_cast<uint8_t>(1 + (c - 'A'));
    for (int c = '0'; c <= '9'; ++c) made[static_cast<size_t>(c)] = static_cast<uint8_t>(27 + (c - '0'));
    return made;
  }();
  static constexpr size_t slotof(char first, char second) {
    return classtable[static_cast<unsigned char>(first)] * size_t{classes} +
           classtable[static_cast<unsigned char>(second)];
  }

  Table table_;
  // Per pair of key characters: 0 for no line, the line's number + 1, or
  // `several` when different keys share the slot.
  std::array<uint8_t, classes * classes> slots_{};
};

}  // namespace fields
