#pragma once

#include "platform/display/movie_clip.h"

class Main;

// Tears a display tree down in one call, depth first: stops every clip, lets go of every image an
// image holder shows, and takes every object out of its parent. Pixels are shared by reference, so
// letting go never frees an image that something else (the bitmap cache, another holder) still
// holds. Listeners, tweens and sounds of the tree are the caller's to drop first.
class McInBmpDisposer : public rt::MovieClip {
 public:
  static constexpr int OBJECT_TYPE_SPRITE = 1;
  static constexpr int OBJECT_TYPE_BMP = 2;
  static constexpr int OBJECT_TYPE_MC = 3;
  static constexpr int INFINITE_LOOP_BORDER = 500;

  McInBmpDisposer();

  // parentDelete applies to the object handed in; everything below it always leaves its parent.
  void deleteDisplayObject(const rt::DisplayObjectPtr& obj, bool parentDelete = true);

 private:
  void emptyContainer(rt::DisplayObjectContainer& container);

  Main* main;
};
