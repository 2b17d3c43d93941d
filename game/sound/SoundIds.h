#pragma once

#include <string_view>
#include <vector>

// The game's sound ids, each also the name of its library sound, with its default volume: the one
// list the sound front registers and the asset checks and tests read.
struct SoundIds {
  struct Entry {
    std::string_view id;
    double volume;
  };
  // In registration order.
  static const std::vector<Entry>& effects();
  static const std::vector<Entry>& music();
};
