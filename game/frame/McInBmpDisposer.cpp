/*
 * Empties a display tree by recursion: deleteDisplayObject picks the treatment by type and hands
 * containers to emptyContainer, which calls it back for the children.
 */
#include "frame/McInBmpDisposer.h"

#include "frame/Main.h"
#include "platform/display/bitmap.h"

McInBmpDisposer::McInBmpDisposer() : main(Main::getInstance()) {
  name = "mcInBmpDisposer";
}

void McInBmpDisposer::deleteDisplayObject(const rt::DisplayObjectPtr& obj, bool parentDelete) {
  if (!obj) return;
  try {
    if (auto* mc = dynamic_cast<rt::MovieClip*>(obj.get())) {
      mc->stop();
      emptyContainer(*mc);
    } else if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(obj.get())) {
      emptyContainer(*c);
    } else if (auto* bmp = dynamic_cast<rt::Bitmap*>(obj.get())) {
      bmp->bitmapData.reset();
    } else {
      if (auto* p = obj->parent()) p->removeChild(obj.get());
      return;
    }
    if (parentDelete)
      if (auto* p = obj->parent()) p->removeChild(obj.get());
  } catch (...) {
    // The object stays where the failure left it; the caller's walk goes on.
  }
}

void McInBmpDisposer::emptyContainer(rt::DisplayObjectContainer& container) {
  int index = 0;
  int passes = 0;
  // index stays put while children leave, since a removal shifts the next one down; it moves only
  // past a null child. A child that a failed teardown leaves in place is tried again, so the pass
  // cap is what ends the loop.
  while (index < container.numChildren()) {
    if (++passes > INFINITE_LOOP_BORDER) break;
    rt::DisplayObjectPtr child = container.getChildAt(index);
    if (!child) {
      ++index;
      continue;
    }
    deleteDisplayObject(child, true);
  }
}
