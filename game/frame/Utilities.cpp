/*
 * Helpers for clip trees, text and random numbers. The clip functions walk a display tree by
 * recursion. The text functions work on UTF-8 bytes but measure length in code points, and both
 * random ranges and xGetRandom draw from Random::uniform().
 */
#include "frame/Utilities.h"

#include <cmath>
#include <random>
#include <vector>

#include "context/GameContext.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/display/movie_clip.h"
#include "save/SaveValue.h"

void Tutility::toEnabled(const rt::DisplayObjectPtr& clip, bool on) {
  if (!clip) return;
  clip->mouseEnabled = on;
  if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(clip.get())) c->mouseChildren = on;
}

namespace {
// Acts on the given object too, not just on what lies below it. Plain containers have no timeline
// but are still walked, so clips nested in them are reached; null or a leaf ends the walk.
void walkClips(const rt::DisplayObjectPtr& obj, bool play) {
  auto* container = dynamic_cast<rt::DisplayObjectContainer*>(obj.get());
  if (!container) return;
  if (auto* mc = dynamic_cast<rt::MovieClip*>(container)) {
    if (play)
      mc->play();
    else
      mc->stop();
  }
  for (int i = 0; i < container->numChildren(); ++i) {
    rt::DisplayObjectPtr child = container->getChildAt(i);
    if (child && child->isContainer()) walkClips(child, play);
  }
}

// Length in bytes of the trim set character at i (blank, tab, LF, FF, CR, "|", U+3000), else 0.
size_t setCharAt(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  switch (s[i]) {
    case ' ': case '\t': case '\n': case '\f': case '\r': case '|': return 1;
    default: break;
  }
  // U+3000 is three bytes in UTF-8. Near the end of the text compare() sees fewer bytes and simply
  // finds no match.
  if (s.compare(i, 3, "\xE3\x80\x80") == 0) return 3;
  return 0;
}

// Counts the bytes that do not continue a character (10xxxxxx), so a three-byte kana followed by
// "1" gives 2, not 4.
size_t codePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

void Tutility::_stopAllMovieClips(const rt::DisplayObjectPtr& container) { walkClips(container, false); }
void Tutility::_playAllMovieClips(const rt::DisplayObjectPtr& container) { walkClips(container, true); }

int32_t MyUtil::xGetRandom(int32_t min, int32_t max) {
  // Worked out in double, so a wide range does not overflow. Both ends are included: for 1 to 6
  // the span is 6, and a draw of 0.99 gives 5.94, cut to 5, plus 1 = 6.
  const double span = static_cast<double>(max) - static_cast<double>(min) + 1;
  return toInt32(std::trunc(Random::uniform() * span)) + min;
}

// Without all, only runs touching a line start or end go. In "a \n b" the blank before the break
// is dropped, the break itself is kept, and the blank after it goes as a line start, giving
// "a\nb".
std::string Str::trim(std::string_view s, bool all) {
  std::string out;
  out.reserve(s.size());
  const size_t n = s.size();
  auto lineStart = [&](size_t i) { return i == 0 || s[i - 1] == '\n'; };
  auto lineEnd = [&](size_t i) { return i == n || s[i] == '\n'; };
  size_t i = 0;
  while (i < n) {
    // The run of set characters from i, as the boundaries after each of them.
    std::vector<size_t> ends;
    for (size_t j = i, len; (len = setCharAt(s, j)) > 0; j += len) ends.push_back(j + len);
    size_t matchEnd = 0;
    if (!ends.empty()) {
      if (all || lineStart(i)) {
        matchEnd = ends.back();
      } else {
        // A run that reaches a line end: the longest such, as a greedy match backtracks.
        for (auto it = ends.rbegin(); it != ends.rend(); ++it)
          if (lineEnd(*it)) {
            matchEnd = *it;
            break;
          }
      }
    }
    if (matchEnd > i) {
      i = matchEnd;
    } else {
      out += s[i];
      ++i;
    }
  }
  return out;
}

std::string Str::padding(std::string text, unsigned digits, std::string_view pad) {
  // An empty pad would never lengthen the text and the loop would not end. A longer pad goes in
  // whole, so the result can exceed digits: "7" to 2 with "ab" gives "ab7".
  if (pad.empty()) return text;
  while (codePoints(text) < digits) text.insert(0, pad);
  return text;
}

std::string Str::zeroPadding(double value, unsigned digits) { return padding(numberToText(value), digits, "0"); }

std::string Str::numberFormat(double value) {
  const std::string text = numberToText(value);
  // The whole part: the digits after an optional sign, up to the first character that is not one.
  size_t begin = (!text.empty() && text[0] == '-') ? 1 : 0;
  size_t end = begin;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  // Exponent forms ("1e+21") are left as they are.
  if (end < text.size() && text[end] != '.') return text;
  std::string out = text.substr(0, begin);
  for (size_t i = begin; i < end; ++i) {
    out += text[i];
    // A comma follows a digit when the count of whole digits after it is a multiple of three: in
    // -1234567.5 the 1 has six and the 4 has three, giving -1,234,567.5.
    const size_t following = end - i - 1;
    if (following > 0 && following % 3 == 0) out += ',';
  }
  out += text.substr(end);
  return out;
}

double Random::uniform() {
  // The running game's own random service comes first; the engine below, seeded once per process,
  // serves only when there is none.
  if (auto* r = GameContext::currentRuntime(); r && r->services().random) return r->services().random->uniform();
  static std::mt19937_64 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

int32_t Random::range(int32_t min, int32_t max) {
  const double span = static_cast<double>(max) - static_cast<double>(min) + 1;
  return toInt32(std::floor(uniform() * span) + min);
}

uint32_t Random::rangeUint(uint32_t min, uint32_t max) {
  const double span = static_cast<double>(max) - static_cast<double>(min) + 1;
  return toUint32(std::floor(uniform() * span) + min);
}
