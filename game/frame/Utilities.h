#pragma once

// The utility members that the game calls, by their classes.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/display_object.h"

class Tutility {
 public:
  // Switches touches of the clip and of everything inside it on or off (its own switch and its
  // children's, together). The children's own switches are left as they are. A null clip does
  // nothing.
  static void toEnabled(const rt::DisplayObjectPtr& clip, bool on);
  // Stops (or plays on from where it stands) the container if it is a clip, and every clip below it,
  // depth first, parents before children.
  static void _stopAllMovieClips(const rt::DisplayObjectPtr& container);
  static void _playAllMovieClips(const rt::DisplayObjectPtr& container);
};

class MyUtil {
 public:
  // int(r x (max - min + 1)) + min, r uniform in [0, 1): min to max, both included.
  static int32_t xGetRandom(int32_t min, int32_t max);
};

class Utility {
 public:
  static double _abs2pt(double a, double b) { return a > b ? a - b : b - a; }
};

class Str {
 public:
  static constexpr std::string_view VERSION = "1.0.0";

  // Without all: every line loses its leading and trailing runs of blanks, tabs, line breaks, form
  // feeds, "|" and U+3000 (line breaks inside such runs go with them). With all: every such run
  // anywhere goes.
  static std::string trim(std::string_view text, bool all = false);
  // Puts pad in front until the text has at least `digits` characters; never shortens.
  static std::string padding(std::string text, unsigned digits, std::string_view pad = " ");
  // The value's decimal text, padded with "0".
  static std::string zeroPadding(double value, unsigned digits);
  // The value's decimal text with its whole part grouped by "," in threes.
  static std::string numberFormat(double value);
};

class Random {
 public:
  static constexpr std::string_view VERSION = "1.0.2";

  // Uniform whole numbers from min to max, both included.
  static int32_t range(int32_t min, int32_t max);
  static uint32_t rangeUint(uint32_t min, uint32_t max);
  // The platform's uniform random fraction in [0, 1), never seeded by the game.
  static double uniform();
};
