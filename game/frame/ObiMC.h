#pragma once

#include "platform/display/movie_clip.h"

// The band overlay kept above every scene (art only). It takes no touches: taps pass through it to
// the scene below.
class ObiMC : public rt::MovieClip {
 public:
  ObiMC();
};

// Editor guides that take themselves out of the running app on their first frame: the positioning
// guide hides itself; the size dummy hides itself and leaves its parent, so it no longer counts in
// the parent's size.
class PositionGuideClip : public rt::MovieClip {
 public:
  explicit PositionGuideClip(std::string_view symbol = "600x500位置合わせ用");
};

class SizeDummyClip : public rt::MovieClip {
 public:
  explicit SizeDummyClip(std::string_view symbol = "背景サイズダミー");
};
